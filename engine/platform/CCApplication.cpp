/*
 * Keeps the shared Application and the launch options, maps LANG to a language, and drives the
 * frame loop. run installs the view factory and lets applicationDidFinishLaunching build the
 * director's view. It then polls events and calls Director::mainLoop once per frame until the
 * window closes or options.frames frames have run, paced by the wall clock in a window and
 * stepping a fixed 1/60 s otherwise. A pending screenshot gets a few extra frames; the exit code
 * is 0, 1 for a failed start, or 2 for an unwritten screenshot.
 */
#include "platform/CCApplication.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include "base/CCDirector.h"
#include "base/ccMacros.h"
#include "platform/CCFileUtils.h"
#include "platform/CCGLView.h"
#include "platform/CCGLViewSDL.h"
#include "renderer/CCTextureCache.h"

namespace cocos2d {

// Each constructor sets this, so the last Application built is the shared one; a destructor clears
// it only while it still points at itself.
Application* Application::sm_pSharedApplication = nullptr;

namespace {
// A function-local static built on first use, so options can be set before any Application exists.
LaunchOptions& launchOptions()
{
    static LaunchOptions options;
    return options;
}
} // namespace

void Application::setLaunchOptions(const LaunchOptions& options) { launchOptions() = options; }
const LaunchOptions& Application::getLaunchOptions() { return launchOptions(); }

Application::Application() : _animationInterval(1.0 / 60), _framesRun(0)
{
    sm_pSharedApplication = this;
}

Application::~Application()
{
    if (sm_pSharedApplication == this) sm_pSharedApplication = nullptr;
}

Application* Application::getInstance() { return sm_pSharedApplication; }

void Application::setAnimationInterval(double interval)
{
    // Zero or negative intervals are ignored and the previous interval is kept.
    if (interval > 0) _animationInterval = interval;
}

void Application::setResourceRootPath(const std::string& rootResDir)
{
    _resourceRootPath = rootResDir;
    // res becomes res/; an empty path stays empty.
    if (!_resourceRootPath.empty() && _resourceRootPath.back() != '/') _resourceRootPath += '/';
    FileUtils::setResourceRoot(_resourceRootPath);
}

LanguageType Application::getCurrentLanguage()
{
    const char* lang = getenv("LANG");
    // Only the first two characters count: LANG=de_DE.UTF-8 gives de and GERMAN, while an unset or
    // unlisted code gives ENGLISH.
    std::string code = lang ? std::string(lang).substr(0, 2) : "en";
    if (code == "zh") return LanguageType::CHINESE;
    if (code == "fr") return LanguageType::FRENCH;
    if (code == "it") return LanguageType::ITALIAN;
    if (code == "de") return LanguageType::GERMAN;
    if (code == "es") return LanguageType::SPANISH;
    if (code == "nl") return LanguageType::DUTCH;
    if (code == "ru") return LanguageType::RUSSIAN;
    if (code == "ko") return LanguageType::KOREAN;
    if (code == "ja") return LanguageType::JAPANESE;
    if (code == "hu") return LanguageType::HUNGARIAN;
    if (code == "pt") return LanguageType::PORTUGUESE;
    if (code == "ar") return LanguageType::ARABIC;
    if (code == "nb") return LanguageType::NORWEGIAN;
    if (code == "pl") return LanguageType::POLISH;
    return LanguageType::ENGLISH;
}

const char* Application::getCurrentLanguageCode()
{
    // The static string keeps the returned pointer valid until the next call. A LANG shorter than
    // two characters gives en, and C.UTF-8 or POSIX give C. or PO, which also become en.
    static std::string code;
    const char* lang = getenv("LANG");
    code = lang && lang[0] && lang[1] ? std::string(lang).substr(0, 2) : "en";
    if (code == "C." || code == "C" || code == "PO") code = "en";
    return code.c_str();
}

bool Application::openURL(const std::string& url)
{
    log("Application::openURL: not opened by the engine on Linux: %s", url.c_str());
    return false;
}

namespace {
// Frames run past --frames at most while a screenshot waits for a drawn frame.
const int kScreenshotExtraFrames = 3;
} // namespace

int Application::run()
{
    const LaunchOptions& options = getLaunchOptions();
    GLViewSDL::installFactory(options.display);
    Director::getInstance()->setTextureCache(TextureCache::getInstance());
    _framesRun = 0;
    if (!applicationDidFinishLaunching()) return 1;

    Director* director = Director::getInstance();
    GLView* view = director->getOpenGLView();
    if (!view) {
        log("Application: the application set no GL view; nothing to run");
        return 1;
    }
    // Held for the whole loop and released just before returning, so the view stays valid while
    // the loop uses it.
    view->retain();
    auto* sdlView = dynamic_cast<GLViewSDL*>(view);
    // A desktop window runs on the wall clock; offscreen and headless runs step exactly 1/60 s per
    // frame, so they are repeatable.
    const bool fixedStep = !sdlView || sdlView->getDisplayMode() != DisplayMode::WINDOW;
    if (!options.screenshot.empty() && !sdlView) log("Application: no GL display, so no screenshot is written");

    using clock = std::chrono::steady_clock;
    auto next = clock::now();
    while (!view->windowShouldClose()) {
        // A frames value of 0 or less sets no limit.
        if (options.frames > 0 && _framesRun >= unsigned(options.frames)) break;
        view->pollEvents();
        if (view->windowShouldClose()) break;
        // With frames = 10, the frame run when _framesRun is 9 is the last, and the screenshot is
        // requested before that frame is drawn.
        const bool last = options.frames > 0 && _framesRun + 1 == unsigned(options.frames);
        if (last && sdlView && !options.screenshot.empty()) sdlView->requestScreenshot(options.screenshot);
        director = Director::getInstance();
        if (fixedStep) director->mainLoop(1.0f / 60);
        else director->mainLoop();
        ++_framesRun;
        // Director::end() ends the view, which ends this loop.
        if (view->windowShouldClose()) break;
        // The director's interval wins when it is positive. next advances by one interval per
        // frame; a late frame resets it to now, so the loop does not rush to catch up.
        const double interval = director->getAnimationInterval() > 0 ? director->getAnimationInterval() : _animationInterval;
        next += std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(interval));
        auto now = clock::now();
        if (next > now) std::this_thread::sleep_until(next);
        else next = now;
    }
    // A frame without elapsed time (the first after start-up) is skipped whole and draws nothing,
    // so a screenshot asked of it is taken from the next frame that is drawn.
    for (int extra = 0; sdlView && sdlView->isScreenshotPending() && extra < kScreenshotExtraFrames &&
                        !view->windowShouldClose();
         ++extra) {
        // These extra frames are not counted in _framesRun.
        view->pollEvents();
        director = Director::getInstance();
        if (fixedStep) director->mainLoop(1.0f / 60);
        else director->mainLoop();
    }
    if (sdlView && sdlView->isScreenshotPending()) {
        log("screenshot: \"%s\" not written: no frame was drawn (the director is stopped or ended)",
            options.screenshot.c_str());
        sdlView->requestScreenshot("");
    }
    // Success when no screenshot was asked for or there is no SDL view, so exit code 2 comes only
    // from an SDL view whose screenshot was not written.
    bool screenshotOk = options.screenshot.empty() || !sdlView || sdlView->lastScreenshotWritten();
    view->release();
    return screenshotOk ? 0 : 2;
}

} // namespace cocos2d
