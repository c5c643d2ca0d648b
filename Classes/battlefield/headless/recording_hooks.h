// Hooks that write one line per call ("roleEnter 1", "roleSetHP 3 900 1000", ...) and then
// forward to an inner table (for out-values and files), for tests that check what the core
// reports and in which order.
#pragma once

#include <string>
#include <vector>

#include "hooks.h"

// Installs the recording table in front of inner (NULL: the quiet defaults) and clears the lines.
void recording_hooks_install(const battle_hooks* inner);
const battle_hooks* recording_hooks();
const std::vector<std::string>& recording_hooks_lines();
void recording_hooks_clear();
// Lines that start with the given hook name followed by a space (or equal it).
std::vector<std::string> recording_hooks_lines_of(const char* hook);
