#include "UrlOpener.h"

#include <SDL.h>
#include <strings.h>

#include "base/CCConsole.h"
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

bool url_may_open(const std::string& url)
{
    const char* text = url.c_str();
    return strncasecmp(text, "http://", 7) == 0 || strncasecmp(text, "https://", 8) == 0
           || strncasecmp(text, "mailto:", 7) == 0;
}

bool platform_open_url_checked(const std::string& url)
{
    if (!url_may_open(url)) {
        cocos2d::log("url opening: refused \"%.200s\" (only http, https and mailto URLs are opened)", url.c_str());
        return false;
    }
    return platform_url_opener()->open(url);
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
