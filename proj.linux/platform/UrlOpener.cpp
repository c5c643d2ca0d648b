#include "UrlOpener.h"

#include <SDL.h>

#include "platform/CCApplication.h"

namespace {
std::unique_ptr<UrlOpener>& current()
{
    static std::unique_ptr<UrlOpener> opener;
    return opener;
}
}

bool DesktopUrlOpener::open(const std::string& url)
{
    // SDL hands the URL to the desktop's opener as one argument, without a shell.
    return SDL_OpenURL(url.c_str()) == 0;
}

UrlOpener* platform_url_opener()
{
    if (!current()) {
        // Headless runs have no desktop to hand a URL to: they only record it.
        if (cocos2d::Application::getLaunchOptions().display == cocos2d::DisplayMode::NONE) {
            current().reset(new RecordingUrlOpener());
        } else {
            current().reset(new DesktopUrlOpener());
        }
    }
    return current().get();
}

void platform_set_url_opener(std::unique_ptr<UrlOpener> opener)
{
    current() = std::move(opener);
}
