#pragma once
// The text clipboard of the engine's text fields: SDL's (the desktop's, in a window) while SDL's
// video runs, otherwise a text kept in the process, so that copy and paste work headless too.
// Tests may install their own pair of functions.
#include <functional>
#include <string>

namespace cocos2d {

std::string getClipboardText();
void setClipboardText(const std::string& text);

// Replaces where the text goes and comes from; empty functions restore the default.
void setClipboardFunctions(std::function<std::string()> get, std::function<void(const std::string&)> set);

} // namespace cocos2d
