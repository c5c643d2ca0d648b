#pragma once
#include <string>

#include "platform/CCApplicationProtocol.h"
#include "platform/CCSDLDisplay.h"

namespace cocos2d {

// What the process was started with; the executable fills it from its command line before the
// application runs, and start-up code may read it.
struct LaunchOptions {
    std::string resourceDir;   // the package root FileUtils searches
    std::string writableDir;   // user settings, patches, downloads
    DisplayMode display = DisplayMode::OFFSCREEN;
    int frames = 0;            // run this many frames and stop; 0 runs until the window closes
    std::string screenshot;    // PNG of the last frame (with `frames`)
};

// The engine application for Linux. The game's application delegate derives from it; run()
// calls applicationDidFinishLaunching and then drives the director at the animation interval.
class Application : public ApplicationProtocol {
public:
    Application();
    virtual ~Application();

    static Application* getInstance();

    static void setLaunchOptions(const LaunchOptions& options);
    static const LaunchOptions& getLaunchOptions();

    // The main loop; returns the process exit status.
    int run();

    virtual void setAnimationInterval(double interval) override;
    double getAnimationInterval() const { return _animationInterval; }
    virtual LanguageType getCurrentLanguage() override;
    virtual const char* getCurrentLanguageCode() override;
    virtual Platform getTargetPlatform() override { return Platform::OS_LINUX; }

    // Linux leaves opening a URL to the platform layer of the program (which knows whether a
    // browser may be started): the engine logs the request and answers false.
    bool openURL(const std::string& url);

    void setResourceRootPath(const std::string& rootResDir);
    const std::string& getResourceRootPath() const { return _resourceRootPath; }

    // Frames run by the last run().
    unsigned int getFramesRun() const { return _framesRun; }

protected:
    double _animationInterval;
    std::string _resourceRootPath;
    unsigned int _framesRun;
    static Application* sm_pSharedApplication;
};

} // namespace cocos2d
