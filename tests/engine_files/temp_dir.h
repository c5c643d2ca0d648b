// The old name of the shared temporary folder (tests/support/temp_folder.h) and of its reader
// (tests/support/read_file.h), kept for code that still spells them so; new code uses
// TempFolder and readFile.
#pragma once

#include <string>

#include "read_file.h"
#include "temp_folder.h"

struct TempDir : TempFolder {
    using TempFolder::TempFolder;
    static std::string read(const std::string& path) { return readFile(path); }
};
