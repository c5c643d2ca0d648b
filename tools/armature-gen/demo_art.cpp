// The looks the demo art provides (every file lies under res/battlefield/):
//
// Unit looks (Appearance: body_id, mounts_id + mounts_type, weapon_id + weapon_type, flag):
//   body 101001 red swordsman     weapon 301 "dao" (sword and shield)  -> role/mode/Bones_dao
//   body 101002 green archer      weapon 311 "gong" (bow and arrow)    -> role/mode/Bones_gong
//   body 101003 blue spearman     weapon 321 "qiang"                   -> role/mode/Bones_qiang
//   body 101004 purple rider      weapon 322 "qiang", mount 201001 "ma" -> role/mode/Bones_qiang_ma
//   body 101005 grey militia      no weapon (weapon_id 0)              -> role/mode/Bones_kongshou
//   weapon 302 "dao" (a broad blade) lives in the numbered sheet weapon_dao001; any "dao" look may
//   use it, and any look may carry the mount 201001 "ma" with its weapon type: Bones_dao_ma,
//   Bones_gong_ma and Bones_kongshou_ma exist too.
//   Skins: role/skin/101001 .. 101005 (bodies), role/skin/201001 (the horse).
//   Weapons: role/weapon/weapon_dao (301), weapon_dao001 (302), weapon_gong (311),
//            weapon_qiang (321, 322).
//   Unit banners (flag): 401 (red pennant), 402 (blue pennant) in role/flag/sp_flag_001.
//   Random hero looks: skins for every hero body they pick (101006 .. 104037, one shape in many
//   colours); frames Bones_<shuangshou|gongjian|faqiu|changbing> bare, each of them and
//   Bones_kongshou with "_horse", and Bones_faqiu_cat; mounts 1201001 .. 1201010 "horse" and
//   1202001 .. 1202010 "cat" (skins); weapons 1102001.. "shuangshou", 1103001.. "gongjian",
//   1104001.. "faqiu", 1101001.. "changbing" (twenty each) in role/weapon/weapon_<type>.
//   Named bodies (no skin, mount or weapon): 105901 and 105902, the two kings (drawn at full
//   size), and 106001 and 106002, two ogres (drawn at half size like every other body; their
//   art is not doubled, since battles enlarge them several times over).
//   Every unit armature has the bones body, head, headpoint, effectpoint, weapon1, weapon2, flag
//   and floor and the movements idle1, run1, attack1 (event at frame 12), skill1 (event at
//   frame 15), hit1, dead1, win1 and vertigo1.
//
// King banners (KingFlag: id, head, surface, bottom, pend1, pend2, pend3), flag/mode/btflag:
//   pieces flag/piece/btflag_head_0001, btflag_surface_0001 (red), btflag_surface_0002 (blue),
//   btflag_bottom_0001, btflag_pend1_0001, btflag_pend2_0001, btflag_pend3_0001; e.g.
//   {1, 1, 1, 1, 1, 1, 1} and {2, 1, 2, 1, 1, 1, 1}. Movements idle1 and win1.
//
// Gauges: bar/gui_common_bg_hp_06.png (frame), _07 (red, side 1), _08 (green, side 0),
// _09 (power). Numbers: number.plist with the frames number/<hurt|crit|block|health>/<c>.png for
// the digits and "+" and "-".
#include "demo_art.h"

#include <algorithm>
#include <initializer_list>

#include "armature_writer.h"

namespace armature_gen {

namespace {

struct Rgb {
    unsigned char r, g, b;
};

Frame frame(const std::string& name, int w, int h, Rgb c)
{
    Frame f;
    f.name = name;
    f.w = w;
    f.h = h;
    f.r = c.r;
    f.g = c.g;
    f.b = c.b;
    return f;
}

Frame clearFrame(const std::string& name)
{
    Frame f = frame(name, 4, 4, {0, 0, 0});
    f.a = 0;
    return f;
}

BoneDef* findBone(ArmatureDef& def, const std::string& name)
{
    for (BoneDef& b : def.bones)
        if (b.name == name) return &b;
    return nullptr;
}

void setDisplays(ArmatureDef& def, const std::string& bone, std::initializer_list<std::string> displays)
{
    if (BoneDef* b = findBone(def, bone)) b->displays = displays;
}

// Units are drawn at half size (the kings at full size): their art is made twice as large.
ArmatureDef doubled(ArmatureDef def)
{
    for (Frame& f : def.frames) {
        f.w *= 2;
        f.h *= 2;
    }
    for (BoneDef& b : def.bones) {
        b.x *= 2;
        b.y *= 2;
    }
    for (MovementDef& m : def.movements)
        for (auto& entry : m.keys)
            for (KeyFrame& k : entry.second) {
                k.x *= 2;
                k.y *= 2;
            }
    return def;
}

class Writer {
public:
    Writer(std::string res, std::string* error) : _res(std::move(res)), _error(error) {}

    bool armature(const std::string& folder, const ArmatureDef& def)
    {
        const std::string dir = _res + "/battlefield/" + folder + "/" + def.name;
        if (!makeFolders(dir)) return fail("cannot make " + dir);
        return writeArmature(dir, def, _error);
    }

    bool image(const std::string& name, int w, int h, Rgb c)
    {
        const std::string path = _res + "/battlefield/" + name;
        if (!makeFolders(path.substr(0, path.rfind('/')))) return fail("cannot make the folder of " + path);
        return writeImage(path, w, h, c.r, c.g, c.b, _error);
    }

    bool sheet(const std::string& folder, const std::string& name, const std::vector<Frame>& frames)
    {
        const std::string dir = _res + "/battlefield" + (folder.empty() ? "" : "/" + folder);
        if (!makeFolders(dir)) return fail("cannot make " + dir);
        return writeSheet(dir, name, frames, _error);
    }

private:
    bool fail(const std::string& why)
    {
        if (_error) *_error = why;
        return false;
    }

    std::string _res;
    std::string* _error;
};

// A unit's bare frame: grey placeholders for body and head (a skin replaces them), invisible
// weapon and banner slots, and with a mount the horse's bones under the rider.
ArmatureDef unitMode(const std::string& name, bool mounted)
{
    Options options;
    options.name = name;
    options.framePrefix = name + "_";
    ArmatureDef def = unitArmature(options);
    def.frames = {frame(name + "_body.png", 40, 60, {150, 150, 150}), frame(name + "_head.png", 30, 30, {180, 180, 180}),
                  clearFrame(name + "_none.png")};
    setDisplays(def, "weapon1", {name + "_none.png"});
    setDisplays(def, "weapon2", {name + "_none.png"});
    setDisplays(def, "flag", {name + "_none.png"});
    if (mounted) {
        def.frames.push_back(frame(name + "_mount_body.png", 80, 36, {120, 120, 120}));
        def.frames.push_back(frame(name + "_mount_head.png", 22, 34, {140, 140, 140}));
        // The rider sits on the horse's back.
        findBone(def, "body")->y = 78;
        BoneDef horse;
        horse.name = "mount_body";
        horse.y = 30;
        horse.z = -3;
        horse.displays = {name + "_mount_body.png"};
        BoneDef horseHead;
        horseHead.name = "mount_head";
        horseHead.parent = "mount_body";
        horseHead.x = 44;
        horseHead.y = 20;
        horseHead.z = -4;
        horseHead.displays = {name + "_mount_head.png"};
        def.bones.insert(def.bones.begin(), horseHead);
        def.bones.insert(def.bones.begin(), horse);
        for (MovementDef& m : def.movements) {
            if (m.name != "run1") continue;
            KeyFrame a, b, c;
            a.fi = 0;
            b.fi = 10;
            b.y = 5;
            b.rot = 0.05f;
            c.fi = 20;
            m.keys.push_back({"mount_body", {a, b, c}});
        }
    }
    return def;
}

// A skin: displays for bones of the same names.
ArmatureDef skin(const std::string& name, const std::vector<std::pair<std::string, Frame>>& bones)
{
    ArmatureDef def;
    def.name = name;
    for (const auto& entry : bones) {
        def.frames.push_back(entry.second);
        BoneDef bone;
        bone.name = entry.first;
        bone.displays = {entry.second.name};
        def.bones.push_back(bone);
    }
    return def;
}

// The bodies random hero looks draw from: one shape, a colour each.
const int kRandomBodies[] = {
    101006, 101007, 101008, 101009, 101010, 101011, 101012, 101013, 101015, 101020, 101021, 101022, 101023,
    101024, 101025, 102001, 102002, 102003, 102004, 102005, 102006, 102007, 102008, 102009, 102012, 102020,
    103001, 103002, 103003, 103004, 103006, 103007, 103008, 103010, 103011, 103016, 103023, 104001, 104002,
    104003, 104004, 104005, 104006, 104009, 104010, 104011, 104012, 104013, 104014, 104015, 104016, 104017,
    104018, 104020, 104021, 104022, 104023, 104024, 104025, 104026, 104028, 104029, 104031, 104032, 104033,
    104036, 104037,
};

// A strong colour from a fixed wheel of twelve hues and three brightnesses.
Rgb shade(int i)
{
    static const Rgb hues[] = {{200, 50, 45},  {220, 120, 40}, {210, 180, 40}, {130, 170, 50},
                               {60, 160, 70},  {40, 160, 140}, {50, 140, 200}, {50, 90, 200},
                               {100, 70, 190}, {150, 60, 170}, {190, 60, 130}, {120, 110, 100}};
    const Rgb h = hues[i % 12];
    const int level[] = {100, 75, 120};
    auto scale = [&](unsigned char v) { return static_cast<unsigned char>(std::min(255, v * level[(i / 12) % 3] / 100)); };
    return {scale(h.r), scale(h.g), scale(h.b)};
}

Rgb skinTone(int i)
{
    static const Rgb tones[] = {{245, 205, 160}, {235, 195, 150}, {225, 185, 140}, {205, 160, 120}};
    return tones[i % 4];
}

// A mount's colours for the mount bones of a mounted frame.
ArmatureDef mountSkin(int id, std::pair<int, int> body, std::pair<int, int> head, Rgb c)
{
    const std::string n = std::to_string(id);
    const Rgb darker = {static_cast<unsigned char>(c.r * 4 / 5), static_cast<unsigned char>(c.g * 4 / 5),
                        static_cast<unsigned char>(c.b * 4 / 5)};
    return skin(n, {{"mount_body", frame(n + "_body.png", body.first, body.second, c)},
                    {"mount_head", frame(n + "_head.png", head.first, head.second, darker)}});
}

ArmatureDef bodySkin(int id, Rgb body, Rgb head)
{
    const std::string n = std::to_string(id);
    return skin(n, {{"body", frame(n + "_body.png", 40, 60, body)}, {"head", frame(n + "_head.png", 30, 30, head)}});
}

// A weapon sheet: bone weapon1 lists the main pieces "<id>.png", weapon2 the second pieces.
ArmatureDef weaponSheet(const std::string& name, const std::vector<Frame>& first, const std::vector<Frame>& second)
{
    ArmatureDef def;
    def.name = name;
    BoneDef a, b;
    a.name = "weapon1";
    b.name = "weapon2";
    b.z = -1;
    for (const Frame& f : first) {
        def.frames.push_back(f);
        a.displays.push_back(f.name);
    }
    for (const Frame& f : second) {
        def.frames.push_back(f);
        b.displays.push_back(f.name);
    }
    def.bones = {a, b};
    return def;
}

// A named body: a whole figure with its own frames and the unit's bones and movements.
ArmatureDef namedBody(int id, int bodyW, int bodyH, Rgb body, int headW, Rgb head, const Frame* cape)
{
    const std::string n = std::to_string(id);
    Options options;
    options.name = n;
    ArmatureDef def = unitArmature(options);
    def.frames = {frame(n + "_body.png", bodyW, bodyH, body), frame(n + "_head.png", headW, headW, head),
                  clearFrame(n + "_none.png")};
    setDisplays(def, "body", {n + "_body.png"});
    setDisplays(def, "head", {n + "_head.png"});
    setDisplays(def, "weapon1", {n + "_none.png"});
    setDisplays(def, "weapon2", {n + "_none.png"});
    if (cape) {
        def.frames.push_back(*cape);
        setDisplays(def, "flag", {cape->name});
    } else {
        setDisplays(def, "flag", {n + "_none.png"});
    }
    findBone(def, "body")->y = float(bodyH) * 0.6f;
    findBone(def, "head")->y = float(bodyH) * 0.5f + float(headW) * 0.5f;
    findBone(def, "headpoint")->y = float(headW) * 0.8f;
    findBone(def, "effectpoint")->x = float(bodyW) * 0.7f;
    return def;
}

// The kings' banner: a pole and six piece bones with plain displays of their own.
ArmatureDef bannerBody()
{
    ArmatureDef def;
    def.name = "btflag";
    def.frames = {frame("btflag_pole.png", 8, 170, {110, 80, 50}),   frame("btflag_head.png", 20, 20, {200, 200, 200}),
                  frame("btflag_surface.png", 70, 90, {170, 170, 170}), frame("btflag_bottom.png", 70, 14, {150, 150, 150}),
                  frame("btflag_pend.png", 10, 26, {160, 160, 160})};
    auto bone = [](const char* name, const char* parent, float x, float y, int z, const char* display) {
        BoneDef b;
        b.name = name;
        b.parent = parent;
        b.x = x;
        b.y = y;
        b.z = z;
        b.displays = {display};
        return b;
    };
    def.bones = {bone("pole", "", 0, 85, 0, "btflag_pole.png"),
                 bone("head", "pole", 0, 92, 2, "btflag_head.png"),
                 bone("surface", "pole", 40, 35, 1, "btflag_surface.png"),
                 bone("bottom", "surface", 0, -50, 2, "btflag_bottom.png"),
                 bone("pend1", "bottom", -22, -18, 3, "btflag_pend.png"),
                 bone("pend2", "bottom", 0, -18, 3, "btflag_pend.png"),
                 bone("pend3", "bottom", 22, -18, 3, "btflag_pend.png")};
    KeyFrame a, b, c;
    a.fi = 0;
    b.fi = 20;
    b.rot = 0.06f;
    c.fi = 40;
    KeyFrame w0, w1, w2;
    w0.fi = 0;
    w1.fi = 10;
    w1.y = 12;
    w2.fi = 20;
    def.movements = {{"idle1", 40, true, {{"surface", {a, b, c}}}},
                     {"win1", 20, true, {{"pole", {w0, w1, w2}}}}};
    return def;
}

// One banner piece: an armature of one bone "piece" that sways in idle1 and win1.
ArmatureDef bannerPiece(const std::string& part, int id, int w, int h, Rgb c, float sway)
{
    char name[64];
    std::snprintf(name, sizeof name, "btflag_%s_%04d", part.c_str(), id);
    ArmatureDef def;
    def.name = name;
    def.frames = {frame(std::string(name) + ".png", w, h, c)};
    BoneDef bone;
    bone.name = "piece";
    bone.displays = {def.frames[0].name};
    def.bones = {bone};
    KeyFrame a, b, e;
    a.fi = 0;
    b.fi = 20;
    b.rot = sway;
    e.fi = 40;
    def.movements = {{"idle1", 40, true, {{"piece", {a, b, e}}}}, {"win1", 40, true, {{"piece", {a, b, e}}}}};
    return def;
}

// The number sheet: for every kind, the digits and signs in the kind's colour.
std::vector<Frame> numberFrames()
{
    const struct {
        const char* kind;
        Rgb colour;
    } kinds[] = {{"hurt", {240, 240, 240}}, {"crit", {255, 214, 23}}, {"block", {200, 200, 200}}, {"health", {0, 255, 60}}};
    std::vector<Frame> frames;
    for (const auto& k : kinds)
        for (char c : std::string("0123456789+-"))
            frames.push_back(frame(std::string("number/") + k.kind + "/" + c + ".png", 30, 42, k.colour));
    return frames;
}

}  // namespace

bool writeDemoArt(const std::string& resDir, std::string* error)
{
    Writer out(resDir, error);

    // Bare unit frames, one per weapon type, each with and without the horse.
    for (const char* weapon : {"dao", "gong", "qiang", "kongshou"}) {
        const std::string plain = std::string("Bones_") + weapon;
        if (!out.armature("role/mode", doubled(unitMode(plain, false)))) return false;
        if (!out.armature("role/mode", doubled(unitMode(plain + "_ma", true)))) return false;
    }
    // The random looks' frames: every weapon type bare and on a horse; the cat carries the orb.
    for (const char* weapon : {"shuangshou", "gongjian", "faqiu", "changbing"})
        if (!out.armature("role/mode", doubled(unitMode(std::string("Bones_") + weapon, false)))) return false;
    for (const char* weapon : {"shuangshou", "gongjian", "faqiu", "changbing", "kongshou"})
        if (!out.armature("role/mode", doubled(unitMode(std::string("Bones_") + weapon + "_horse", true)))) return false;
    if (!out.armature("role/mode", doubled(unitMode("Bones_faqiu_cat", true)))) return false;

    const struct {
        int id;
        Rgb body, head;
    } bodies[] = {// Helmets in the body's colour: the heads are the units' portraits too (the
                  // statistics panel shows a portrait, not a name, on each row).
                  {101001, {200, 50, 45}, {240, 120, 100}},
                  {101002, {60, 160, 70}, {130, 220, 120}},
                  {101003, {50, 90, 200}, {120, 160, 245}},
                  {101004, {140, 60, 170}, {205, 140, 235}},
                  {101005, {120, 110, 100}, {190, 180, 165}}};
    for (const auto& b : bodies)
        if (!out.armature("role/skin", doubled(bodySkin(b.id, b.body, b.head)))) return false;
    for (int i = 0; i < int(sizeof kRandomBodies / sizeof kRandomBodies[0]); ++i)
        if (!out.armature("role/skin", doubled(bodySkin(kRandomBodies[i], shade(i), skinTone(i))))) return false;
    for (int i = 0; i < 10; ++i) {
        if (!out.armature("role/skin", doubled(mountSkin(1201001 + i, {80, 36}, {22, 34}, shade(i * 7 + 3)))))
            return false;
        if (!out.armature("role/skin", doubled(mountSkin(1202001 + i, {60, 30}, {30, 30}, shade(i * 7 + 5)))))
            return false;
    }
    if (!out.armature("role/skin", doubled(skin("201001", {{"mount_body", frame("201001_body.png", 80, 36, {150, 100, 60})},
                                                            {"mount_head", frame("201001_head.png", 22, 34, {130, 85, 50})}}))))
        return false;

    if (!out.armature("role/weapon", doubled(weaponSheet("weapon_dao", {frame("301.png", 8, 54, {210, 210, 225})},
                                                 {frame("301_0.png", 24, 30, {160, 110, 40})}))))
        return false;
    if (!out.armature("role/weapon", doubled(weaponSheet("weapon_dao001", {frame("302.png", 14, 58, {230, 180, 60})},
                                                 {frame("302_0.png", 24, 30, {90, 90, 110})}))))
        return false;
    if (!out.armature("role/weapon", doubled(weaponSheet("weapon_gong", {frame("311.png", 10, 64, {140, 90, 40})},
                                                 {frame("311_0.png", 4, 40, {230, 230, 230})}))))
        return false;
    if (!out.armature("role/weapon", doubled(weaponSheet("weapon_qiang", {frame("321.png", 6, 90, {180, 150, 100}),
                                                                  frame("322.png", 6, 100, {220, 220, 120})}, {}))))
        return false;

    // The random looks' weapons: twenty of each type, one sheet per type.
    {
        std::vector<Frame> blades, guards, bows, arrows, orbs, poles;
        for (int i = 0; i < 20; ++i) {
            blades.push_back(frame(std::to_string(1102001 + i) + ".png", 16, 70, shade(i * 5 + 1)));
            guards.push_back(frame(std::to_string(1102001 + i) + "_0.png", 24, 8, {110, 80, 40}));
            bows.push_back(frame(std::to_string(1103001 + i) + ".png", 10, 64, shade(i * 5 + 2)));
            arrows.push_back(frame(std::to_string(1103001 + i) + "_0.png", 4, 40, {230, 230, 230}));
            orbs.push_back(frame(std::to_string(1104001 + i) + ".png", 22, 22, shade(i * 5 + 3)));
            poles.push_back(frame(std::to_string(1101001 + i) + ".png", 6, 96, shade(i * 5 + 4)));
        }
        if (!out.armature("role/weapon", doubled(weaponSheet("weapon_shuangshou", blades, guards)))) return false;
        if (!out.armature("role/weapon", doubled(weaponSheet("weapon_gongjian", bows, arrows)))) return false;
        if (!out.armature("role/weapon", doubled(weaponSheet("weapon_faqiu", orbs, {})))) return false;
        if (!out.armature("role/weapon", doubled(weaponSheet("weapon_changbing", poles, {})))) return false;
    }

    {
        ArmatureDef flags;
        flags.name = "sp_flag_001";
        flags.frames = {frame("401.png", 26, 20, {220, 40, 40}), frame("402.png", 26, 20, {40, 80, 220})};
        BoneDef bone;
        bone.name = "flag";
        bone.displays = {"401.png", "402.png"};
        flags.bones = {bone};
        if (!out.armature("role/flag", doubled(flags))) return false;
    }

    const Frame cape = frame("105901_cape.png", 34, 50, {190, 30, 40});
    const Frame cape2 = frame("105902_cape.png", 34, 50, {30, 60, 190});
    if (!out.armature("role/mode", namedBody(105901, 56, 76, {210, 170, 40}, 36, {245, 210, 170}, &cape))) return false;
    if (!out.armature("role/mode", namedBody(105902, 56, 76, {60, 70, 90}, 36, {235, 200, 160}, &cape2))) return false;
    // The ogres are drawn at half size like every other body, and battles enlarge them further.
    if (!out.armature("role/mode", namedBody(106001, 44, 40, {90, 120, 60}, 22, {120, 150, 80}, nullptr))) return false;
    if (!out.armature("role/mode", namedBody(106002, 44, 40, {120, 70, 60}, 22, {160, 110, 90}, nullptr))) return false;

    if (!out.armature("flag/mode", bannerBody())) return false;
    const struct {
        const char* part;
        int id, w, h;
        Rgb c;
        float sway;
    } pieces[] = {{"head", 1, 24, 24, {240, 200, 40}, 0.1f},     {"surface", 1, 70, 90, {200, 40, 40}, 0.05f},
                  {"surface", 2, 70, 90, {40, 70, 200}, 0.05f},  {"bottom", 1, 70, 14, {230, 190, 60}, 0.03f},
                  {"pend1", 1, 10, 26, {240, 200, 60}, 0.25f},   {"pend2", 1, 10, 30, {240, 200, 60}, -0.25f},
                  {"pend3", 1, 10, 26, {240, 200, 60}, 0.25f}};
    for (const auto& p : pieces)
        if (!out.armature("flag/piece", bannerPiece(p.part, p.id, p.w, p.h, p.c, p.sway))) return false;

    if (!out.image("bar/gui_common_bg_hp_06.png", 44, 10, {30, 24, 20})) return false;
    if (!out.image("bar/gui_common_bg_hp_07.png", 44, 10, {220, 50, 40})) return false;
    if (!out.image("bar/gui_common_bg_hp_08.png", 44, 10, {70, 200, 60})) return false;
    if (!out.image("bar/gui_common_bg_hp_09.png", 44, 10, {240, 190, 40})) return false;
    return out.sheet("", "number", numberFrames());
}

}  // namespace armature_gen
