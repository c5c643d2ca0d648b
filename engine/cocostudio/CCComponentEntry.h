#pragma once
#include <rapidjson/document.h>

namespace cocostudio {

// What a scene file's component entry names before its own options: its class, the file it reads
// and where that file comes from (0: a file of its own, 1: a frame of a sprite sheet).
struct ComponentEntry {
    const rapidjson::Value* json = nullptr;  // the whole entry
    const char* className = nullptr;
    const char* file = nullptr;       // never empty
    const char* plistFile = nullptr;  // the sheet of a frame, or null
    int resourceType = -1;
    const char* name = nullptr;       // the component's own name, else its class
};

// Reads the entry `r` points at (a rapidjson value, as the scene reader hands it to `serialize`);
// false when it is missing, has no class or names no file.
bool readComponentEntry(const void* r, ComponentEntry& out);

} // namespace cocostudio
