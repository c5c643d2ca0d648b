// The `tulsk` executable: reads the command line into the engine's launch options, points the
// file utilities at the resource and writable directories, and runs the application delegate.
#include <cstdio>
#include <memory>
#include <string>

#include "startup/AppDelegate.h"
#include "AppController.h"
#include "cocos2d.h"
#include "launch_options.h"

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
    app_controller_launch();

    // The game's delegate is a global object; naming it here also links it in. Should it not
    // exist, one is made here.
    std::unique_ptr<cocos2d::Application> app;
    if (!cocos2d::Application::getInstance()) app.reset(new AppDelegate());
    const int result = cocos2d::Application::getInstance()->run();
    app_controller_will_terminate();
    // The scripts' last calls came with the end of the run (the scene's exit and cleanup); their
    // state is closed now, while everything the objects it holds refer to is still there, so that
    // what the scripts kept (packets, engine objects) is given back.
    cocos2d::ScriptEngineManager::destroyInstance();
    return result;
}
