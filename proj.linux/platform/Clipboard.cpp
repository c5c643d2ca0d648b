/*
 * Lazily creates and then holds the single clipboard the game uses. The choice between the
 * recording clipboard and SDL's is made on the first call only. platform_set_clipboard can replace
 * it at any time.
 */
#include "Clipboard.h"

#include <SDL.h>

#include "base/CCConsole.h"
#include "platform/CCApplication.h"

namespace {
std::unique_ptr<Clipboard>& current()
{
    static std::unique_ptr<Clipboard> clipboard;
    return clipboard;
}
} // namespace

bool SdlClipboard::setText(const std::string& text)
{
    // SDL's clipboard takes a C string: a text is copied up to its first NUL.
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        cocos2d::log("clipboard: %s", SDL_GetError());
        return false;
    }
    return true;
}

std::string SdlClipboard::text()
{
    char* text = SDL_GetClipboardText();
    // A null result gives an empty text; SDL's buffer is freed either way.
    std::string out = text ? text : "";
    SDL_free(text);
    return out;
}

Clipboard* platform_clipboard()
{
    if (!current()) {
        // With no display there is no SDL video, so copied texts are only recorded.
        if (cocos2d::Application::getLaunchOptions().display == cocos2d::DisplayMode::NONE) {
            current().reset(new RecordingClipboard());
        } else {
            current().reset(new SdlClipboard());
        }
    }
    return current().get();
}

void platform_set_clipboard(std::unique_ptr<Clipboard> clipboard)
{
    // Setting null makes the next platform_clipboard call pick the default again.
    current() = std::move(clipboard);
}
