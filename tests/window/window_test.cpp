// Window mode on a real X server. There is no display on the build machines, so every test runs
// under `xvfb-run -a` (a virtual X server) and is skipped where xvfb-run is not installed.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <SDL.h>

#include "cocos2d.h"
#include "platform/CCGLViewSDL.h"
#include "read_file.h"
#include "sdl_mouse_events.h"
#include "temp_folder.h"

using namespace cocos2d;

namespace {

bool haveXvfbRun() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

// xvfb-run -a picks a free display number, but two started at the same moment can pick the same
// one: the tests, which CTest may run in parallel (and other checkouts' test runs on the same
// machine), start their servers one at a time, under one machine-wide lock.
std::string xvfbRun()
{
    return "flock /tmp/tulsk-xvfb-run.lock xvfb-run -a ";
}

// Runs a shell command; its exit status, or -1 when it did not exit.
int run(const std::string& command)
{
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string selfPath()
{
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    return n > 0 ? std::string(buf, size_t(n)) : std::string();
}

// Set in the copy of this program that runs inside the virtual X server.
const char* const kInsideXvfb = "TULSK_WINDOW_TEST_INSIDE_XVFB";

// Runs one test of this program again under xvfb-run and expects it to pass (its log on failure).
void runInsideXvfb(const std::string& testName)
{
    TempFolder dir;
    ASSERT_FALSE(dir.path().empty());
    const std::string log = dir.path() + "log";
    const int rc = run(std::string(kInsideXvfb) + "=1 SDL_AUDIODRIVER=dummy timeout 120 " + xvfbRun() + "'" + selfPath() +
                       "' --gtest_filter=" + testName + " >'" + log + "' 2>&1");
    EXPECT_EQ(rc, 0) << readFile(log);
}

} // namespace

TEST(WindowMode, TheDemoRunsInAWindowAndWritesItsScreenshot)
{
    if (!haveXvfbRun()) GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb)";
    TempFolder dir;
    ASSERT_FALSE(dir.path().empty());
    const std::string shot = dir.path() + "shot.png";
    const std::string log = dir.path() + "log";
    const std::string command = "SDL_AUDIODRIVER=dummy timeout 120 " + xvfbRun() + "'" + std::string(TULSK_BINARY_DIR) +
                                "/bin/tulsk' --resources '" + std::string(TULSK_SOURCE_DIR) +
                                "/examples/demo' --writable '" + dir.path() + "w' --display window --frames 120 "
                                "--screenshot '" + shot + "' >'" + log + "' 2>&1";
    ASSERT_EQ(run(command), 0) << readFile(log);
    // A window it was, not the fallback to offscreen.
    EXPECT_NE(readFile(log).find("display: window"), std::string::npos) << readFile(log);

    auto* image = new Image();
    ASSERT_TRUE(image->initWithImageFile(shot)) << readFile(log);
    EXPECT_EQ(image->getWidth(), 1280);
    EXPECT_EQ(image->getHeight(), 768);
    const int bytesPerPixel = image->hasAlpha() ? 4 : 3;
    ASSERT_EQ(image->getDataLen(), ssize_t(image->getWidth()) * image->getHeight() * bytesPerPixel);
    const unsigned char* px = image->getData();
    auto pixel = [&](int x, int y) {
        const unsigned char* p = px + (size_t(y) * image->getWidth() + x) * bytesPerPixel;
        return (int(p[0]) << 16) | (int(p[1]) << 8) | int(p[2]);
    };
    auto brightness = [&](int x, int y) {
        int c = pixel(x, y);
        return ((c >> 16) & 255) + ((c >> 8) & 255) + (c & 255);
    };
    std::set<int> colours;
    for (int y = 0; y < image->getHeight(); y += 4)
        for (int x = 0; x < image->getWidth(); x += 4) colours.insert(pixel(x, y));
    // Window frames follow the wall clock, so which scene frame 120 shows depends on the machine's
    // load: the patch check's loading scene, or the demo's title screen once its main script ran.
    if (readFile(log).find("main script running") == std::string::npos) {
        // The loading scene: a background running from dark at the top to light at the bottom, a
        // progress bar and its text.
        EXPECT_GT(colours.size(), 100u);
        EXPECT_LT(brightness(20, 10) + 100, brightness(20, image->getHeight() - 10));
    } else {
        // The title screen, possibly in its first frames before its buttons slide in: the title
        // band stands out from the background above it, and there is text on it.
        EXPECT_NE(pixel(20, 10), pixel(20, 150));
        EXPECT_GT(colours.size(), 3u);
    }
    image->release();
}

// Inside the virtual X server: the window's mouse is a single touch.
TEST(WindowMode, TheMouseIsASingleTouch)
{
    if (!std::getenv(kInsideXvfb)) {
        if (!haveXvfbRun()) GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb)";
        runInsideXvfb("WindowMode.TheMouseIsASingleTouch");
        return;
    }
    Director::destroyInstance();
    auto* director = Director::getInstance();
    auto* view = GLViewSDL::create(DisplayMode::WINDOW, "touch", Rect(0, 0, 1136, 640));
    ASSERT_NE(view, nullptr) << "no window on the virtual X server";
    ASSERT_EQ(view->getDisplayMode(), DisplayMode::WINDOW);
    director->setOpenGLView(view);
    view->setDesignResolutionSize(Size(1280, 768), Rect(160, 64, 960, 640));

    std::vector<std::string> seen;
    auto record = [&seen](const char* what, Touch* touch) {
        char line[96];
        snprintf(line, sizeof(line), "%s %d %.0f,%.0f", what, touch->getID(), touch->getLocation().x,
                 touch->getLocation().y);
        seen.push_back(line);
    };
    auto* scene = Scene::create();
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch* t, Event*) {
        record("began", t);
        return true;
    };
    listener->onTouchMoved = [&](Touch* t, Event*) { record("moved", t); };
    listener->onTouchEnded = [&](Touch* t, Event*) { record("ended", t); };
    listener->onTouchCancelled = [&](Touch* t, Event*) { record("cancelled", t); };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, scene);
    director->runWithScene(scene);
    director->mainLoop(1.0f / 60);  // no elapsed time yet: skipped
    director->mainLoop(1.0f / 60);
    view->pollEvents();  // whatever the X server sent on its own
    seen.clear();

    auto push = [](Uint32 type, int x, int y, Uint8 button) {
        SDL_Event e = sdl_events::mouse(type, x, y, button);
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    };
    // The window's centre is the scene's centre; y grows downwards in the window, upwards in the
    // scene. Moves without the button, and other buttons, are no touches.
    push(SDL_MOUSEMOTION, 100, 100, 0);
    push(SDL_MOUSEBUTTONDOWN, 100, 100, SDL_BUTTON_RIGHT);
    push(SDL_MOUSEBUTTONUP, 100, 100, SDL_BUTTON_RIGHT);
    push(SDL_MOUSEBUTTONDOWN, 568, 320, SDL_BUTTON_LEFT);
    push(SDL_MOUSEBUTTONDOWN, 568, 320, SDL_BUTTON_LEFT);  // a second press while held: still one touch
    push(SDL_MOUSEMOTION, 568, 220, SDL_BUTTON_LEFT);
    push(SDL_MOUSEBUTTONUP, 568, 220, SDL_BUTTON_LEFT);
    push(SDL_MOUSEMOTION, 600, 300, 0);
    view->pollEvents();
    const float perPixel = 1.0f / view->getScaleY();
    char moved[64];
    snprintf(moved, sizeof(moved), "%.0f,%.0f", 640.0f, 384.0f + 100 * perPixel);
    const std::vector<std::string> expected = {"began 0 640,384", std::string("moved 0 ") + moved,
                                               std::string("ended 0 ") + moved};
    EXPECT_EQ(seen, expected);

    // The next press is a new touch again.
    seen.clear();
    push(SDL_MOUSEBUTTONDOWN, 568, 320, SDL_BUTTON_LEFT);
    push(SDL_MOUSEBUTTONUP, 568, 320, SDL_BUTTON_LEFT);
    view->pollEvents();
    EXPECT_EQ(seen, (std::vector<std::string>{"began 0 640,384", "ended 0 640,384"}));
    Director::destroyInstance();
}
