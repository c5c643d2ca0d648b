/*
 * Routes clipboard text through installed functions when there are any. Otherwise it uses SDL's
 * clipboard while video runs, and falls back to a string kept in one static record.
 */
#include "platform/CCClipboard.h"

#include <SDL2/SDL.h>

namespace cocos2d {

namespace {
// The display starts SDL's video with SDL_VideoInit, which SDL_WasInit does not count.
bool videoRunning() { return SDL_GetCurrentVideoDriver() != nullptr; }

// Shared by the three functions below. The getter and setter are checked separately, so installing
// only one leaves the other on the default path.
struct ClipboardFunctions {
    std::function<std::string()> get;
    std::function<void(const std::string&)> set;
    std::string kept;
};

ClipboardFunctions& functions()
{
    static ClipboardFunctions f;
    return f;
}
} // namespace

std::string getClipboardText()
{
    auto& f = functions();
    // An installed getter takes precedence even while SDL video is running.
    if (f.get) return f.get();
    if (videoRunning()) {
        char* text = SDL_GetClipboardText();
        // SDL may answer null. That becomes an empty string, and the SDL copy is always freed.
        std::string out = text ? text : "";
        SDL_free(text);
        return out;
    }
    return f.kept;
}

void setClipboardText(const std::string& text)
{
    auto& f = functions();
    if (f.set) return f.set(text);
    if (videoRunning()) {
        SDL_SetClipboardText(text.c_str());
        return;
    }
    f.kept = text;
}

void setClipboardFunctions(std::function<std::string()> get, std::function<void(const std::string&)> set)
{
    functions().get = std::move(get);
    functions().set = std::move(set);
}

} // namespace cocos2d
