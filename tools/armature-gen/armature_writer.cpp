/*
 * Builds the standard unit armature from Options, renders any ArmatureDef as export document text,
 * and writes its files. unitArmature turns the fixed kBoxes and kBones tables and unitMovements
 * into frames, bones and movements. Frames and bone displays share their names through
 * options.framePrefix. writeSheet packs the frames into one PNG with a matching property list.
 * writeArmature calls writeSheet first, then writes the text, the binary twin made by
 * jsonbin::convertJsonText, or both, and stops at the first failure.
 */
#include "armature_writer.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <vector>

#include <png.h>
#include <sys/stat.h>

#include "jsonbin_writer.h"

namespace armature_gen {

// Same order as kBones and as the movements unitMovements returns.
const char* const kBoneNames[8] = {"body", "head", "headpoint", "effectpoint", "weapon1", "weapon2", "flag", "floor"};
const char* const kMovementNames[8] = {"idle1", "run1", "attack1", "skill1", "hit1", "dead1", "win1", "vertigo1"};

namespace {

// One coloured frame of the standard unit; its name, after the prefix and with ".png", becomes the
// frame name.
struct Box {
    const char* name;
    int w, h;
    unsigned char r, g, b;
};

// Bones: name, parent, rest x and y (in the parent's space), z, box (or none).
struct BoneSpec {
    const char* name;
    const char* parent;
    float x, y;
    int z;
    int box;  // index into boxes, -1 for none
};

// BoneSpec.box indexes this table, so reordering it changes which bone shows which box;
// unitArmature shifts the colours by the palette.
const Box kBoxes[] = {
    {"body", 40, 60, 200, 40, 40},
    {"head", 30, 30, 240, 200, 60},
    {"weapon1", 10, 50, 170, 170, 180},
    {"weapon2", 10, 40, 60, 90, 220},
    {"flag", 20, 30, 50, 180, 80},
};

// Parents come before children, as ArmatureDef.bones expects; body and floor have no parent, and
// headpoint, effectpoint and floor show nothing.
const BoneSpec kBones[] = {
    {"body", "", 0, 40, 0, 0},
    {"head", "body", 0, 45, 1, 1},
    {"headpoint", "head", 0, 25, 0, -1},
    {"effectpoint", "body", 30, 10, 0, -1},
    {"weapon1", "body", 25, 0, 2, 2},
    {"weapon2", "body", -25, 0, -1, 3},
    {"flag", "body", -15, 40, -2, 4},
    {"floor", "", 0, 0, -10, -1},
};

// One scale sets both axes; alpha and displayIndex keep their defaults, so the key has no colour
// and shows the bone's rest display.
KeyFrame key(int fi, float x = 0, float y = 0, float rot = 0, float s = 1)
{
    KeyFrame k;
    k.fi = fi;
    k.x = x;
    k.y = y;
    k.rot = rot;
    k.sx = k.sy = s;
    return k;
}

KeyFrame withEvent(KeyFrame k, const char* event)
{
    k.event = event;
    return k;
}

KeyFrame withAlpha(KeyFrame k, int alpha)
{
    k.alpha = alpha;
    return k;
}

// Every key list runs from frame 0 to the movement's duration, and the events sit on the middle
// key (attack at 12, skill at 15, hit at 6); exportJson gives bones not listed one rest key.
std::vector<MovementDef> unitMovements()
{
    return {
        {"idle1", 30, true, {{"body", {key(0), key(15, 0, 3), key(30)}}, {"head", {key(0), key(15, 0, 1), key(30)}}}},
        {"run1", 20, true,
         {{"body", {key(0, 0, 0, -0.1f), key(10, 0, 4, 0.1f), key(20, 0, 0, -0.1f)}},
          {"weapon1", {key(0, 0, 0, 0.4f), key(10, 0, 0, -0.4f), key(20, 0, 0, 0.4f)}}}},
        {"attack1", 24, false,
         {{"body", {key(0), withEvent(key(12, 6), "attack"), key(24)}},
          {"weapon1", {key(0), key(12, 0, 0, 1.2f), key(24)}}}},
        {"skill1", 30, false,
         {{"body", {key(0), withEvent(key(15, 0, 8), "skill"), key(30)}},
          {"head", {key(0), key(15, 0, 0, 0, 1.5f), key(30)}}}},
        {"hit1", 12, false, {{"body", {key(0), withEvent(withAlpha(key(6, -6), 160), "hit"), withAlpha(key(12), 255)}}}},
        {"dead1", 30, false, {{"body", {withAlpha(key(0), 255), withAlpha(key(30, 0, -20, 1.57f), 80)}}}},
        {"win1", 20, true, {{"body", {key(0), key(10, 0, 10), key(20)}}, {"flag", {key(0), key(10, 0, 0, -0.3f), key(20)}}}},
        {"vertigo1", 40, true, {{"head", {key(0, 0, 0, -0.2f), key(20, 0, 0, 0.2f), key(40, 0, 0, -0.2f)}}}},
    };
}

// Palette 0 leaves a colour as it is; otherwise the shift grows with i and wraps at 256. With
// palette 1 the body box gets r = (200 + 53) % 256 = 253, g = (40 + 106) % 256 = 146 and b = (40 +
// 159) % 256 = 199, since unitArmature passes i, i + 1 and i + 2.
unsigned char shift(unsigned char c, int palette, int i)
{
    return (unsigned char)((c + palette * 53 * (i + 1)) % 256);
}

std::string num(float v)
{
    char buf[32];
    // %g drops trailing zeros, so 1.0f prints as 1 and 0.1f as 0.1, with at most six significant
    // digits.
    std::snprintf(buf, sizeof buf, "%g", double(v));
    return buf;
}

std::string frameJson(const KeyFrame& k, int displayIndex, int z)
{
    std::string s = "{\"fi\": " + std::to_string(k.fi) + ", \"x\": " + num(k.x) + ", \"y\": " + num(k.y) +
                    ", \"cX\": " + num(k.sx) + ", \"cY\": " + num(k.sy) + ", \"kX\": " + num(k.rot) +
                    ", \"kY\": " + num(-k.rot) + ", \"dI\": " + std::to_string(displayIndex) +
                    ", \"z\": " + std::to_string(z) + ", \"twE\": 0, \"tweenFrame\": true";
    // Colour and event appear only when set: alpha -1 and an empty event are left out of the key,
    // and the event text is inserted as it stands.
    if (k.alpha >= 0) s += ", \"color\": {\"a\": " + std::to_string(k.alpha) + ", \"r\": 255, \"g\": 255, \"b\": 255}";
    if (!k.event.empty()) s += ", \"evt\": \"" + k.event + "\"";
    return s + "}";
}

// The texture name of a frame name: without its extension.
std::string textureName(const std::string& frame)
{
    // Only the last dot counts: "a.b.png" gives "a.b", and a name with no dot stays whole.
    const size_t dot = frame.rfind('.');
    return dot == std::string::npos ? frame : frame.substr(0, dot);
}
bool writeFile(const std::string& path, const void* data, size_t size, std::string* error)
{
    // Open, write and close failures all leave the stream failed, so one check after close catches
    // each of them.
    std::ofstream o(path, std::ios::binary | std::ios::trunc);
    o.write(static_cast<const char*>(data), std::streamsize(size));
    o.close();
    if (!o) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    return true;
}

bool writePng(const std::string& path, int w, int h, const std::vector<unsigned char>& rgba, std::string* error)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports later errors by jumping back to this setjmp, so any failure in the calls
    // below lands here, frees the structures and closes the file.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        if (error) *error = "cannot encode " + path;
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // rgba holds w * h * 4 bytes row by row, so row y starts at byte y * w * 4.
    for (int y = 0; y < h; ++y) png_write_row(png, const_cast<png_bytep>(&rgba[size_t(y) * w * 4]));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // A failed close still sets the message; the comma expression then yields false.
    return std::fclose(f) == 0 || (error && (*error = "cannot write " + path, false));
}

}  // namespace

ArmatureDef unitArmature(const Options& options)
{
    ArmatureDef def;
    def.name = options.name;
    def.twin = options.twin;
    def.keepPixelFormat = options.keepPixelFormat;
    def.contentScale = options.contentScale;
    def.movementScale = options.movementScale;
    int i = 0;
    for (const Box& box : kBoxes) {
        Frame f;
        f.name = options.framePrefix + box.name + ".png";
        f.w = box.w;
        f.h = box.h;
        f.r = shift(box.r, options.palette, i);
        f.g = shift(box.g, options.palette, i + 1);
        f.b = shift(box.b, options.palette, i + 2);
        def.frames.push_back(f);
        ++i;
    }
    for (const BoneSpec& b : kBones) {
        BoneDef bone;
        bone.name = b.name;
        bone.parent = b.parent;
        bone.x = b.x;
        bone.y = b.y;
        bone.z = b.z;
        // The display name is built the same way as the frame name above, so it names one of the
        // armature's own frames; box -1 gives no display.
        if (b.box >= 0) bone.displays.push_back(options.framePrefix + kBoxes[b.box].name + ".png");
        def.bones.push_back(bone);
    }
    def.movements = unitMovements();
    return def;
}

std::string exportJson(const Options& options) { return exportJson(unitArmature(options)); }

std::string exportJson(const ArmatureDef& def)
{
    std::string bones;
    for (const BoneDef& b : def.bones) {
        if (!bones.empty()) bones += ",\n";
        bones += "      {\"name\": \"" + b.name + "\", \"parent\": \"" + b.parent + "\", \"x\": " + num(b.x) +
                 ", \"y\": " + num(b.y) + ", \"z\": " + std::to_string(b.z) +
                 ", \"cX\": 1, \"cY\": 1, \"kX\": 0, \"kY\": 0, \"dI\": " + std::to_string(b.displays.empty() ? -1 : 0) +
                 ", \"display_data\": [";
        bool firstDisplay = true;
        for (const std::string& display : b.displays) {
            if (!firstDisplay) bones += ", ";
            firstDisplay = false;
            bones += "{\"name\": \"" + display +
                     "\", \"displayType\": 0, \"skin_data\": [{\"x\": 0, \"y\": 0, \"cX\": 1, \"cY\": 1, \"kX\": 0, \"kY\": 0}]}";
        }
        bones += "]}";
    }

    std::string movs;
    for (const MovementDef& m : def.movements) {
        if (!movs.empty()) movs += ",\n";
        // dr and drTW both take the duration, and every movement gets the armature's movementScale
        // as sc.
        movs += "      {\"name\": \"" + m.name + "\", \"dr\": " + std::to_string(m.duration) +
                ", \"lp\": " + (m.loop ? "true" : "false") + ", \"to\": 4, \"drTW\": " + std::to_string(m.duration) +
                ", \"twE\": 0, \"sc\": " + num(def.movementScale) + ", \"mov_bone_data\": [";
        bool first = true;
        for (const BoneDef& b : def.bones) {
            // A bone with no keys in the movement keeps one rest key at frame 0; if a bone is
            // listed twice, the later list wins.
            std::vector<KeyFrame> keys{key(0)};
            for (const auto& entry : m.keys)
                if (entry.first == b.name) keys = entry.second;
            if (!first) movs += ", ";
            first = false;
            movs += "{\"name\": \"" + b.name + "\", \"dl\": 0, \"frame_data\": [";
            // Keys with displayIndex -2 show the rest display: 0 when the bone has displays, -1
            // otherwise.
            const int rest = b.displays.empty() ? -1 : 0;
            for (size_t i = 0; i < keys.size(); ++i) {
                if (i) movs += ", ";
                movs += frameJson(keys[i], keys[i].displayIndex == -2 ? rest : keys[i].displayIndex, 0);
            }
            movs += "]}";
        }
        movs += "]}";
    }

    std::string textures;
    for (const Frame& f : def.frames) {
        if (!textures.empty()) textures += ",\n";
        // Textures are named without ".png" and centred, with pivot 0.5 on both axes.
        textures += "    {\"name\": \"" + textureName(f.name) + "\", \"width\": " + std::to_string(f.w) +
                    ", \"height\": " + std::to_string(f.h) + ", \"pX\": 0.5, \"pY\": 0.5, \"plistFile\": \"\"}";
    }

    // writeArmature writes the sheet under the same name plus "0", so these paths match the files
    // it writes.
    std::string sheet = def.name + "0";
    std::string doc = "{\n  \"content_scale\": " + num(def.contentScale) + ",\n";
    // keep_pix_format is written only when set; otherwise the document leaves it out.
    if (def.keepPixelFormat) doc += "  \"keep_pix_format\": true,\n";
    doc += "  \"armature_data\": [\n    {\"name\": \"" + def.name + "\", \"strVersion\": \"1.6.0.0\", \"version\": 1.6,\n" +
           "     \"bone_data\": [\n" + bones + "\n     ]}\n  ],\n";
    doc += "  \"animation_data\": [\n    {\"name\": \"" + def.name + "\", \"mov_data\": [\n" + movs + "\n    ]}\n  ],\n";
    doc += "  \"texture_data\": [\n" + textures + "\n  ],\n";
    doc += "  \"config_file_path\": [\"" + sheet + ".plist\"],\n  \"config_png_path\": [\"" + sheet + ".png\"]\n}\n";
    return doc;
}

bool writeSheet(const std::string& dir, const std::string& sheet, const std::vector<Frame>& frames, std::string* error)
{
    // Frames sit side by side with 2 pixels after each: a 40x60 and a 30x30 frame give a 74x60
    // sheet, with the second frame at x = 42.
    int width = 0, height = 0;
    for (const Frame& f : frames) {
        width += f.w + 2;
        if (f.h > height) height = f.h;
    }
    // With no frames the sheet is still 1x1 and fully transparent, so the PNG keeps at least one
    // pixel.
    if (width < 1) width = 1;
    if (height < 1) height = 1;
    std::vector<unsigned char> rgba(size_t(width) * height * 4, 0);
    std::string entries;
    int x = 0;
    for (const Frame& f : frames) {
        for (int yy = 0; yy < f.h; ++yy)
            for (int xx = 0; xx < f.w; ++xx) {
                // The outer 2 pixels of each frame are drawn at half brightness.
                bool border = xx < 2 || yy < 2 || xx >= f.w - 2 || yy >= f.h - 2;
                unsigned char* p = &rgba[(size_t(yy) * width + x + xx) * 4];
                // A frame with alpha 0 leaves its pixels at zero, border included, so it is fully
                // transparent.
                if (f.a == 0) continue;
                p[0] = border ? f.r / 2 : f.r;
                p[1] = border ? f.g / 2 : f.g;
                p[2] = border ? f.b / 2 : f.b;
                p[3] = f.a;
            }
        char rect[128];
        // Each plist entry places the frame at its x on the top row, unrotated and untrimmed.
        std::snprintf(rect, sizeof rect, "{{%d,%d},{%d,%d}}", x, 0, f.w, f.h);
        char size[64];
        std::snprintf(size, sizeof size, "{%d,%d}", f.w, f.h);
        entries += "<key>" + f.name + "</key><dict><key>frame</key><string>" + rect +
                   "</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
                   "<key>sourceColorRect</key><string>{{0,0}," + size + "}</string><key>sourceSize</key><string>" +
                   size + "</string></dict>";
        x += f.w + 2;
    }
    if (!writePng(dir + "/" + sheet + ".png", width, height, rgba, error)) return false;
    std::string plist =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\"><dict><key>frames</key><dict>" + entries +
        "</dict><key>metadata</key><dict><key>format</key><integer>2</integer><key>textureFileName</key><string>" +
        sheet + ".png</string><key>size</key><string>{" + std::to_string(width) + "," + std::to_string(height) +
        "}</string></dict></dict></plist>\n";
    return writeFile(dir + "/" + sheet + ".plist", plist.data(), plist.size(), error);
}

bool writeImage(const std::string& path, int w, int h, unsigned char r, unsigned char g, unsigned char b,
                std::string* error)
{
    if (w < 1 || h < 1) {
        if (error) *error = "empty image " + path;
        return false;
    }
    std::vector<unsigned char> rgba(size_t(w) * h * 4);
    // Unlike in the sheet frames, the border here is 1 pixel and is drawn only when both sides
    // exceed 4: a 3x3 image is one plain colour.
    const bool framed = w > 4 && h > 4;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            bool border = framed && (x < 1 || y < 1 || x >= w - 1 || y >= h - 1);
            unsigned char* p = &rgba[(size_t(y) * w + x) * 4];
            p[0] = border ? r / 2 : r;
            p[1] = border ? g / 2 : g;
            p[2] = border ? b / 2 : b;
            p[3] = 255;
        }
    return writePng(path, w, h, rgba, error);
}

bool makeFolders(const std::string& path)
{
    // The search starts at index 1, so a leading "/" does not yield an empty prefix. For example,
    // "a/b/c" creates "a", "a/b" and then "a/b/c", and folders that already exist are passed over.
    for (size_t slash = path.find('/', 1); ; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (!part.empty() && mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
    }
    return true;
}

bool writeArmature(const std::string& dir, const Options& options, std::string* error)
{
    return writeArmature(dir, unitArmature(options), error);
}

bool writeArmature(const std::string& dir, const ArmatureDef& def, std::string* error)
{
    const std::string base = dir + "/" + def.name;
    // The sheet comes first. The text is written unless Twin is BinaryOnly and the binary twin
    // unless it is TextOnly, so Both writes both, converted from the same document text.
    if (!writeSheet(dir, def.name + "0", def.frames, error)) return false;
    const std::string doc = exportJson(def);
    if (def.twin != Twin::BinaryOnly && !writeFile(base + ".ExportJson", doc.data(), doc.size(), error)) return false;
    if (def.twin != Twin::TextOnly) {
        std::vector<unsigned char> bytes;
        std::string why;
        if (!jsonbin::convertJsonText(doc, bytes, why)) {
            // The converter's message replaces error when conversion fails.
            if (error) *error = why;
            return false;
        }
        if (!writeFile(base + ".ExportJsonBin", bytes.data(), bytes.size(), error)) return false;
    }
    return true;
}

}  // namespace armature_gen
