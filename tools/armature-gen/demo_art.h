// The art of the demo tree's battle: unit bodies, skins, mounts, weapons, unit banners, the
// kings' banner and its pieces, the gauge images and the number sheet.
#pragma once

#include <string>

namespace armature_gen {

// Writes every file under resDir (the demo's "res" folder), making folders as needed. False with a
// message when a file cannot be written.
bool writeDemoArt(const std::string& resDir, std::string* error);

}  // namespace armature_gen
