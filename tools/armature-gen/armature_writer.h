// Writes small armatures for tests and the demo tree: coloured boxes packed in one sheet (PNG and
// property list) and an armature export document (text, binary twin, or both). The standard unit
// has the bones and movements of a battle unit; any other shape can be described with ArmatureDef.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace armature_gen {

enum class Twin { TextOnly, Both, BinaryOnly };

struct Options {
    std::string name = "hero";
    // Shifts the box colours, so armatures made with different palettes look different.
    int palette = 0;
    Twin twin = Twin::TextOnly;
    bool keepPixelFormat = false;
    float contentScale = 1.0f;
    // Movement speed: every movement's "sc".
    float movementScale = 1.0f;
    // Put before the frame and texture names ("body.png" becomes "<prefix>body.png"), so that the
    // sheets of several armatures do not share frame names.
    std::string framePrefix;
};

// One frame of a sheet: a box of one colour with a darker 2-pixel border. `name` is the frame
// name with its ".png".
struct Frame {
    std::string name;
    int w = 0, h = 0;
    unsigned char r = 0, g = 0, b = 0;
    unsigned char a = 255;     // 0 gives an invisible frame (no border either)
};

// A key frame of one bone: offsets from the rest pose (scale 1 = unchanged).
struct KeyFrame {
    int fi = 0;
    float x = 0, y = 0, sx = 1, sy = 1, rot = 0;
    int alpha = -1;            // -1: no colour
    int displayIndex = -2;     // -2: the bone's rest display (0, or -1 without displays)
    std::string event;
};

struct BoneDef {
    std::string name;
    std::string parent;
    float x = 0, y = 0;        // rest position in the parent's space
    int z = 0;
    std::vector<std::string> displays;  // frame names; the first is shown at rest
};

struct MovementDef {
    std::string name;
    int duration = 0;
    bool loop = false;
    // Keys per bone name; bones not listed keep one rest frame.
    std::vector<std::pair<std::string, std::vector<KeyFrame>>> keys;
};

struct ArmatureDef {
    std::string name;
    std::vector<Frame> frames;
    std::vector<BoneDef> bones;        // parents first
    std::vector<MovementDef> movements;
    Twin twin = Twin::TextOnly;
    bool keepPixelFormat = false;
    float contentScale = 1.0f;
    float movementScale = 1.0f;
};

// The bones, parents first: body, head, headpoint, effectpoint, weapon1, weapon2, flag, floor.
extern const char* const kBoneNames[8];
// The movements: idle1, run1, win1 and vertigo1 loop; attack1, skill1, hit1 and dead1 play once.
extern const char* const kMovementNames[8];

// The standard unit described by the options.
ArmatureDef unitArmature(const Options& options);

// The export document's text.
std::string exportJson(const Options& options);
std::string exportJson(const ArmatureDef& def);

// Writes <dir>/<name>.ExportJson (and/or its twin <name>.ExportJsonBin), <dir>/<name>0.png and
// <dir>/<name>0.plist; `dir` must exist. False with a message when a file cannot be written.
bool writeArmature(const std::string& dir, const Options& options, std::string* error);
bool writeArmature(const std::string& dir, const ArmatureDef& def, std::string* error);

// Writes the sheet <dir>/<sheet>.png with its property list <dir>/<sheet>.plist: the frames side
// by side, 2 pixels apart.
bool writeSheet(const std::string& dir, const std::string& sheet, const std::vector<Frame>& frames,
                std::string* error);

// Writes a PNG of one colour with a darker border (the border only when both sides exceed 4).
bool writeImage(const std::string& path, int w, int h, unsigned char r, unsigned char g, unsigned char b,
                std::string* error);

// Creates a folder and its parents; false when one cannot be made.
bool makeFolders(const std::string& path);

}  // namespace armature_gen
