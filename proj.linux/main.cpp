// The `tulsk` executable: reads the command line into the engine's launch options, points the
// file utilities at the resource and writable directories, and runs the application delegate.
#include <cstdio>
#include <memory>
#include <string>

#include "cocos2d.h"
#include "launch_options.h"

#if __has_include("AppDelegate.h")
#include "AppDelegate.h"
#define TULSK_HAVE_APP_DELEGATE 1
#else
#include "placeholder_app.h"
#endif

int main(int argc, char** argv)
{
    cocos2d::LaunchOptions options;
    std::string err;
    int status = parseLaunchOptions(argc, argv, &options, &err);
    if (status < 0) {
        fputs(launchUsage().c_str(), stdout);
        return 0;
    }
    if (status > 0) {
        fputs(err.c_str(), stderr);
        return status;
    }
    cocos2d::FileUtils::setResourceRoot(options.resourceDir);
    cocos2d::FileUtils::setWritableRoot(options.writableDir);
    cocos2d::Application::setLaunchOptions(options);

    // The game's delegate may already exist as a global object; otherwise one is made here.
    std::unique_ptr<cocos2d::Application> app;
    if (!cocos2d::Application::getInstance()) {
#ifdef TULSK_HAVE_APP_DELEGATE
        app.reset(new AppDelegate());
#else
        app.reset(new PlaceholderAppDelegate());
#endif
    }
    return cocos2d::Application::getInstance()->run();
}
