/*
 * Fills a DeviceFacts from the Linux machine and hands it back by value. The screen size comes
 * from SDL's desktop mode, or else from the engine's GL view. The model is the DMI product name,
 * the system version is the kernel release from uname, and the advertising identifier is made once
 * and kept in the engine's user settings. carrierName is never set here, and screenScale keeps its
 * initial value of 1.
 */
#include "DeviceFacts.h"

#include <SDL2/SDL.h>
#include <sys/utsname.h>

#include <fstream>

#include "Uuid.h"
#include "base/CCDirector.h"
#include "base/CCUserDefault.h"
#include "platform/CCGLView.h"

namespace platform {

const char* const kAdvertisingIdKey = "tracker_advertising_id";

namespace {

// Strips leading and trailing spaces, tabs and line ends: " ab \n" gives "ab", and a text of
// blanks only gives the empty text.
std::string trimmed(std::string text)
{
    const char* const space = " \t\r\n";
    size_t first = text.find_first_not_of(space);
    if (first == std::string::npos) return std::string();
    size_t last = text.find_last_not_of(space);
    return text.substr(first, last - first + 1);
}

std::string productName()
{
    // Only the first line is used; a missing or unreadable file, or a blank first line, gives
    // "unknown".
    std::ifstream in("/sys/class/dmi/id/product_name");
    std::string line;
    if (in && std::getline(in, line)) {
        line = trimmed(line);
        if (!line.empty()) return line;
    }
    return "unknown";
}

void readScreen(DeviceFacts* facts)
{
    // The desktop's display when a display is open; otherwise the game's own view.
    SDL_DisplayMode mode;
    // SDL is asked only once its video part is initialised, and a zero width or height counts as
    // no answer, so the engine's view is used instead.
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0) {
        facts->screenWidth = mode.w;
        facts->screenHeight = mode.h;
        return;
    }
    cocos2d::GLView* view = cocos2d::Director::getInstance()->getOpenGLView();
    // With neither a display nor a view, width and height keep their initial 0.
    if (view) {
        facts->screenWidth = static_cast<int>(view->getFrameSize().width);
        facts->screenHeight = static_cast<int>(view->getFrameSize().height);
    }
}

std::string advertisingId()
{
    cocos2d::UserDefault* settings = cocos2d::UserDefault::getInstance();
    std::string id = settings->getStringForKey(kAdvertisingIdKey, "");
    // On the first call of an installation the setting is empty: a new identifier is stored and
    // flushed at once, so later runs return the same one.
    if (id.empty()) {
        id = new_uuid_text();
        settings->setStringForKey(kAdvertisingIdKey, id);
        settings->flush();
    }
    return id;
}

} // namespace

DeviceFacts device_facts()
{
    DeviceFacts facts;
    readScreen(&facts);
    facts.hardwareModel = productName();
    utsname names;
    // When uname fails, systemVersion stays empty.
    if (uname(&names) == 0) facts.systemVersion = names.release;
    facts.advertisingId = advertisingId();
    return facts;
}

} // namespace platform
