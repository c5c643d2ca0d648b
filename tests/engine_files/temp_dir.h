// The old name of the shared temporary folder (tests/support/temp_folder.h), kept for code that
// still spells it so; new code uses TempFolder.
#pragma once

#include "temp_folder.h"

using TempDir = TempFolder;
