/*
 * Declares the interface that the Linux Application implements and the game's application delegate
 * completes. It covers the launch, background and foreground callbacks, the frame interval, the
 * language queries and the platform identifier, which Application answers as OS_LINUX.
 */
#pragma once
#include <string>

#include "platform/CCCommon.h"

namespace cocos2d {

// What the application shell offers and what the game's application delegate implements.
class ApplicationProtocol {
public:
    enum class Platform {
        OS_WINDOWS,
        OS_LINUX,
        OS_MAC,
        OS_ANDROID,
        OS_IPHONE,
        OS_IPAD,
        OS_BLACKBERRY,
        OS_NACL,
        OS_EMSCRIPTEN,
        OS_TIZEN,
        OS_WINRT,
        OS_WP8
    };

    // Virtual, so that deleting an application through this interface also runs the destructors of
    // its derived classes.
    virtual ~ApplicationProtocol() {}

    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
    virtual void setAnimationInterval(double interval) = 0;
    virtual LanguageType getCurrentLanguage() = 0;
    virtual const char* getCurrentLanguageCode() = 0;
    virtual Platform getTargetPlatform() = 0;
};

} // namespace cocos2d
