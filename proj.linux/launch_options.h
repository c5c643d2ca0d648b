#pragma once
#include <string>

#include "platform/CCApplication.h"

// Reads the command line of `tulsk` into the engine's launch options.
// Answers 0 when the program should run, otherwise the exit status (after printing the usage or
// the error to `err`, or the usage to standard output for --help).
int parseLaunchOptions(int argc, char** argv, cocos2d::LaunchOptions* options, std::string* err);

// The usage text.
std::string launchUsage();

// Defaults: the demo tree next to the build, a per-user writable directory, and a window when a
// display is reachable (offscreen otherwise).
std::string defaultResourceDir();
std::string defaultWritableDir();
