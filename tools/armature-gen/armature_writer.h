// Writes small armatures for tests and the demo tree: coloured boxes packed in one sheet (PNG and
// property list) and an armature export document (text, binary twin, or both) with the bones and
// movements of a battle unit.
#pragma once

#include <string>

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

// The bones, parents first: body, head, headpoint, effectpoint, weapon1, weapon2, flag, floor.
extern const char* const kBoneNames[8];
// The movements: idle1, run1, win1 and vertigo1 loop; attack1, skill1, hit1 and dead1 play once.
extern const char* const kMovementNames[8];

// The export document's text.
std::string exportJson(const Options& options);

// Writes <dir>/<name>.ExportJson (and/or its twin <name>.ExportJsonBin), <dir>/<name>0.png and
// <dir>/<name>0.plist; `dir` must exist. False with a message when a file cannot be written.
bool writeArmature(const std::string& dir, const Options& options, std::string* error);

}  // namespace armature_gen
