// The edit box in a real window on a virtual X server: the mouse opens it, SDL's text input and
// input-method events type into it, SDL's key presses edit it and the desktop clipboard copies and
// pastes. Skipped where xvfb-run is not installed.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include <SDL.h>

#include "temp_folder.h"
#include "edit_box_fixture.h"
#include "platform/CCGLViewSDL.h"
#include "read_file.h"
#include "sdl_mouse_events.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

const char* const kInsideXvfb = "TULSK_EDITBOX_WINDOW_TEST_INSIDE_XVFB";

std::string selfPath()
{
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    return n > 0 ? std::string(buf, size_t(n)) : std::string();
}

// Runs one test of this program again under xvfb-run (one server start at a time on the machine,
// as the other window tests do) and expects it to pass.
void runInsideXvfb(const std::string& testName)
{
    TempFolder dir;
    const std::string log = dir.path() + "log";
    const std::string command = std::string(kInsideXvfb) +
                                "=1 SDL_AUDIODRIVER=dummy timeout 120 flock /tmp/tulsk-xvfb-run.lock xvfb-run -a '" +
                                selfPath() + "' --gtest_filter=" + testName + " >'" + log + "' 2>&1";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << readFile(log);
}

void push(const SDL_Event& e) { ASSERT_EQ(SDL_PushEvent(const_cast<SDL_Event*>(&e)), 1) << SDL_GetError(); }

void mouse(Uint32 type, int x, int y) { push(sdl_events::mouse(type, x, y)); }

void text(const char* utf8)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_TEXTINPUT;
    strncpy(e.text.text, utf8, sizeof(e.text.text) - 1);
    push(e);
}

void composing(const char* utf8, int cursor)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_TEXTEDITING;
    strncpy(e.edit.text, utf8, sizeof(e.edit.text) - 1);
    e.edit.start = cursor;
    push(e);
}

void press(SDL_Keycode sym, Uint16 mod = KMOD_NONE, bool repeat = false)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    push(e);
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    push(e);
}

} // namespace

TEST(EditBoxWindow, TypingIntoAFieldThroughSdl)
{
    if (!std::getenv(kInsideXvfb)) {
        if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb)";
        runInsideXvfb("EditBoxWindow.TypingIntoAFieldThroughSdl");
        return;
    }
    TempFolder dir;
    Director::destroyInstance();
    auto* director = Director::getInstance();
    director->setTextureCache(TextureCache::getInstance());
    auto* view = GLViewSDL::create(DisplayMode::WINDOW, "edit box", Rect(0, 0, 960, 640));
    ASSERT_NE(view, nullptr) << "no window on the virtual X server";
    ASSERT_EQ(view->getDisplayMode(), DisplayMode::WINDOW);
    director->setOpenGLView(view);
    view->setDesignResolutionSize(960, 640, ResolutionPolicy::EXACT_FIT);
    FileUtils::setResourceRoot(dir.path());
    fixture::solidPng(dir, "box.png", 30, 30, {240, 240, 240, 255});
    auto* scene = Scene::create();
    Journal j;
    JournalDelegate delegate(&j);
    auto* box = EditBox::create(Size(400, 50), Scale9Sprite::create("box.png"));
    box->setPosition(Vec2(480, 320));
    box->setDelegate(&delegate);
    scene->addChild(box);
    director->runWithScene(scene);
    director->mainLoop(1.0f / 60);
    director->mainLoop(1.0f / 60);
    view->pollEvents();  // whatever the X server sent on its own
    EXPECT_FALSE(SDL_IsTextInputActive());

    // A click on the box (window y grows downwards) opens it and starts SDL's text input.
    mouse(SDL_MOUSEBUTTONDOWN, 480, 320);
    mouse(SDL_MOUSEBUTTONUP, 480, 320);
    view->pollEvents();
    ASSERT_TRUE(box->isEditing());
    EXPECT_TRUE(SDL_IsTextInputActive());

    text("h\xC3\xA9llo");
    composing("zhong", 5);
    view->pollEvents();
    EXPECT_TRUE(box->getImpl()->getField()->getState().isComposing());
    EXPECT_STREQ(box->getText(), "h\xC3\xA9llo");
    text("\xE4\xB8\xAD");  // committed
    composing("", 0);
    // Backspace, held: the repeats delete too.
    press(SDLK_BACKSPACE);
    press(SDLK_BACKSPACE, KMOD_NONE, true);
    view->pollEvents();
    EXPECT_STREQ(box->getText(), "h\xC3\xA9ll");

    // Shift+Home selects everything, Ctrl+C copies it to the desktop's clipboard, End and
    // Ctrl+V paste it after itself.
    press(SDLK_HOME, KMOD_LSHIFT);
    press(SDLK_c, KMOD_LCTRL);
    view->pollEvents();
    char* copied = SDL_GetClipboardText();
    EXPECT_STREQ(copied, "h\xC3\xA9ll");
    SDL_free(copied);
    press(SDLK_END);
    press(SDLK_v, KMOD_LCTRL);
    press(SDLK_LEFT, KMOD_LSHIFT);
    press(SDLK_DELETE);
    press(SDLK_RETURN);
    director->mainLoop(1.0f / 60);
    view->pollEvents();
    EXPECT_FALSE(box->isEditing());
    EXPECT_FALSE(SDL_IsTextInputActive());
    EXPECT_STREQ(box->getText(), "h\xC3\xA9llh\xC3\xA9l");
    EXPECT_EQ(j.joined(), "began,changed:h\xC3\xA9llo,changed:h\xC3\xA9llo\xE4\xB8\xAD,changed:h\xC3\xA9llo,"
                          "changed:h\xC3\xA9ll,changed:h\xC3\xA9llh\xC3\xA9ll,changed:h\xC3\xA9llh\xC3\xA9l,"
                          "ended,return");
    EXPECT_EQ(box->getImpl()->getLabel()->getString(), "h\xC3\xA9llh\xC3\xA9l");
    Director::destroyInstance();
    TextureCache::getInstance()->removeAllTextures();
}
