/*
 * Tests the Linux application delegate. It checks that the delegate is the engine's application
 * and installs the archive-aware file layer and the script loader, and that launching mounts the
 * shipped and patch archives in order, skipping a broken one with a log line. It also checks that
 * life-cycle events reach the engine before the SDK manager and tracker observers. Finally, the
 * built executable is run in a child shell to show it boots from packed resources and closes the
 * scripts' state at exit. Engine singletons outlive each test, so tests destroy and reconfigure
 * the ones they depend on.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "AppController.h"
#include "startup/AppDelegate.h"
#include "AppNotifications.h"
#include "LocalNotifier.h"
#include "device_services/ThirdpartySdk.h"
#include "startup/ArchivesCheckScene.h"
#include "CCLuaStack.h"
#include "device_services/DeviceInfo.h"
#include "Cocos2dxLuaLoader.h"
#include "FileUtilsAppleWithArchives.h"
#include "PatchManager.h"
#include "archive_fixture.h"
#include "lcode_writer.h"
#include "temp_folder.h"
#include "ui/UIButton.h"
#include "ui/UICheckBox.h"
#include "read_file.h"
#include "log_capture.h"

using namespace cocos2d;

namespace {

// The TULSK_BINARY_DIR variable wins; otherwise the test's own path loses three components. For
// example, "/build/tests/app/app_test" gives "/build", and a failed readlink falls back to
// "./x/x/x", giving ".". The readlink result is not NUL-terminated, so its length n is used.
std::string binaryDir()
{
    const char* bin = getenv("TULSK_BINARY_DIR");
    if (bin && *bin) return bin;
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
    std::string dir = n > 0 ? std::string(self, static_cast<size_t>(n)) : std::string("./x/x/x");
    for (int up = 0; up < 3; ++up) dir = dir.substr(0, dir.find_last_of('/'));
    return dir;
}

TEST(AppDelegate, IsTheEngineApplicationAndInstallsTheProgramsFileLayerAndLoader)
{
    // The global delegate exists before any test code runs.
    ASSERT_NE(dynamic_cast<AppDelegate*>(Application::getInstance()), nullptr);
    EXPECT_EQ(LuaStack::getDefaultLuaLoader(), &cocos2dx_lua_loader);
    // Destroying the file utilities first proves the next getInstance builds the archive-aware
    // kind anew rather than returning an old instance.
    FileUtils::destroyInstance();
    EXPECT_NE(dynamic_cast<FileUtilsAppleWithArchives*>(FileUtils::getInstance()), nullptr);
    EXPECT_GT(thirdparty_get_memory_size(), 16ull * 1024 * 1024);
}

TEST(AppDelegate, StartUpMountsTheShippedArchivesInOrder)
{
    TempFolder res;
    // The main archive holds ad_both.txt as "first"; the patch archive below overrides it with
    // "second", while ad_first.txt exists only in the main archive.
    res.write("archives.data", packed({{"src/ad_main.lcode", "main"}, {"res/ad_both.txt", "first"},
                                       {"res/ad_first.txt", "only first"}}));
    res.write("patch/loading.data", packed({{"res/ad_both.txt", "second"}}));
    FileUtils::destroyInstance();
    FileUtils::setResourceRoot(res.path());
    FileUtils::setWritableRoot(res.path() + "writable");
    UserDefault::destroyInstance();
    // Keeps the archive check scene on the calling thread, so launching and the main-loop steps
    // below are deterministic.
    ArchivesCheckScene::setStartsThread(false);

    Application* app = Application::getInstance();
    ASSERT_NE(app, nullptr);
    ASSERT_TRUE(app->applicationDidFinishLaunching());

    FileUtils* files = FileUtils::getInstance();
    // The empty entry comes first, so full paths such as "src/ad_main.lcode" resolve, and then
    // bare names are searched under src/ and res/.
    EXPECT_EQ(files->getSearchPaths(), (std::vector<std::string>{"", "src/", "res/"}));
    EXPECT_TRUE(files->isFileExist("src/ad_main.lcode"));
    EXPECT_EQ(files->getStringFromFile("ad_both.txt"), "second"); // the later archive wins
    EXPECT_EQ(files->getStringFromFile("ad_first.txt"), "only first");
    EXPECT_NE(Director::getInstance()->getOpenGLView(), nullptr);
    EXPECT_DOUBLE_EQ(Director::getInstance()->getAnimationInterval(), 1.0 / 60);
    Director::getInstance()->mainLoop(1.0f / 60);  // no elapsed time yet: skipped
    Director::getInstance()->mainLoop(1.0f / 60);
    EXPECT_NE(Director::getInstance()->getRunningScene(), nullptr);
}

TEST(AppDelegate, InvalidOrMissingArchivesAreSkipped)
{
    TempFolder res;
    std::string broken = packed({{"res/ad_broken.txt", "never"}});
    res.write("archives.data", broken + "trailing bytes"); // length disagrees with the header
    FileUtils::destroyInstance();
    FileUtils::setResourceRoot(res.path());
    FileUtils::setWritableRoot(res.path() + "writable");
    ArchivesCheckScene::setStartsThread(false);
    std::vector<std::string> logged;
    bool launched = false;
    {
        // The capture is scoped so that logging returns to normal before the assertions run; only
        // the launch's lines are kept.
        LogCapture log;
        launched = Application::getInstance()->applicationDidFinishLaunching();
        logged = log.lines();
    }
    ASSERT_TRUE(launched);
    EXPECT_FALSE(PatchManager::getInstance()->isFileExist("res/ad_broken.txt"));
    // The refusal is in the log, so a headless run tells why its archive is missing.
    bool told = false;
    for (const std::string& line : logged) told = told || line.find("archives.data\" is not a valid") != std::string::npos;
    EXPECT_TRUE(told);
    Director::getInstance()->mainLoop(1.0f / 60);  // no elapsed time yet: skipped
    Director::getInstance()->mainLoop(1.0f / 60);
    EXPECT_NE(Director::getInstance()->getRunningScene(), nullptr);
}

TEST(AppDelegate, LifeCycleForwardsRunTheEngineFirstThenTheSdk)
{
    Director::destroyInstance();
    // A fresh director with a null view of 960 by 640 gives the pause checks below a director no
    // earlier test has touched.
    Director::getInstance()->setOpenGLView(GLView::createNull("life", Size(960, 640)));
    auto* notifications = new RecordingNotificationService();
    // The service takes ownership of the recorder, and the test keeps a raw pointer to read the
    // badge; platform_set_notifications(nullptr) at the end releases it.
    platform_set_notifications(std::unique_ptr<NotificationService>(notifications));
    plughub::AgentManager::reset();
    plughub::Config config;
    // Analytics is enabled so session start and stop appear in the call log, and hideToolBar is
    // listed among the user functions because backgrounding calls it.
    config.hasAnalytics = true;
    config.userFunctions = {"showToolBar", "hideToolBar"};
    plughub::AgentManager::getInstance()->configure(config);
    thirdparty_init(nullptr);
    auto* manager = plughub::AgentManager::getInstance();
    // Each SDK call is made after the engine's part: the tracker's notification (the last step)
    // sees the director already as the event leaves it.
    std::vector<std::string> seen;
    auto observeActive = platform::AppNotifications::addObserver(platform::AppNotification::DidBecomeActive,
        [&seen] { seen.push_back(Director::getInstance()->isPaused() ? "active:paused" : "active:running"); });
    auto observeBackground = platform::AppNotifications::addObserver(platform::AppNotification::DidEnterBackground,
        [&seen] { seen.push_back("background"); });

    // The log is cleared before each event, so each expectation covers exactly that event's SDK
    // calls.
    manager->clearCalls();
    app_controller_life_cycle(AppLifeCycleEvent::WillResignActive); // focus lost
    EXPECT_TRUE(Director::getInstance()->isPaused());
    EXPECT_TRUE(manager->calls().empty());

    app_controller_life_cycle(AppLifeCycleEvent::DidBecomeActive); // focus gained
    EXPECT_FALSE(Director::getInstance()->isPaused());
    EXPECT_EQ((std::vector<std::string>{"analytics.startSession"}), manager->calls());

    manager->clearCalls();
    // A nonzero badge shows that returning to the foreground resets it to 0.
    notifications->setBadge(5);
    app_controller_life_cycle(AppLifeCycleEvent::DidEnterBackground); // minimised
    EXPECT_EQ((std::vector<std::string>{"user.call hideToolBar", "analytics.stopSession"}), manager->calls());

    manager->clearCalls();
    app_controller_life_cycle(AppLifeCycleEvent::WillEnterForeground); // restored
    EXPECT_EQ(0, notifications->badge());
    EXPECT_TRUE(manager->calls().empty()) << "the SDK hears the return with the focus";
    EXPECT_EQ((std::vector<std::string>{"active:running", "background"}), seen);

    // The window's events reach these forwards once the shell has launched.
    GLViewSDL::setLifeCycleHandler(app_controller_life_cycle);
    manager->clearCalls();
    GLViewSDL::dispatchLifeCycleEvent(AppLifeCycleEvent::WillResignActive);
    GLViewSDL::dispatchLifeCycleEvent(AppLifeCycleEvent::DidBecomeActive);
    EXPECT_EQ((std::vector<std::string>{"analytics.startSession"}), manager->calls());
    GLViewSDL::setLifeCycleHandler(nullptr);

    platform::AppNotifications::removeObserver(observeActive);
    platform::AppNotifications::removeObserver(observeBackground);
    plughub::AgentManager::reset();
    platform_set_notifications(nullptr);
    Director::destroyInstance();
}

TEST(AppDelegate, ExecutableStartsFromAPackedResourceDirectoryAndRunsItsScript)
{
    TempFolder res;
    // The encoded main script, in the shipped archive, leaves a mark in the writable directory.
    const std::string script =
        "local out = io.open(cc.FileUtils:getInstance():getWritablePath() .. 'booted.txt', 'w')\n"
        "out:write('tulsk ', GAME_VERSION) out:close()\n";
    std::string encoded;
    // The dictionary is built from the script itself, repeated twice, so the encoder has matching
    // text to compress against.
    const std::string dict = lcode::makeDict({script, script});
    ASSERT_TRUE(lcode::encode(dict, script, encoded, nullptr));
    res.write("code.dic", dict);
    res.write("archives.data", packed({{"src/tulsk.lcode", encoded}}));
    // No patch server answers: the check fails at once and the client goes on to its scripts.
    res.write("writable/UserDefault.xml", "<userDefaultRoot><patch_server>http://127.0.0.1:1/v.php</patch_server>"
                                          "</userDefaultRoot>");
    const std::string exe = binaryDir() + "/bin/tulsk";
    // Headless with a fixed frame count, so the run ends by itself. Paths are single-quoted for
    // the shell, and stdout and stderr go to out.txt to be shown on failure.
    const std::string command = "'" + exe + "' --display none --frames 240 --resources '" + res.path() +
                                "' --writable '" + res.path() + "writable' >'" + res.path() + "out.txt' 2>&1";
    const int status = system(command.c_str());
    // Checks that the child exited normally before WEXITSTATUS, whose value is meaningful only in
    // that case.
    ASSERT_TRUE(WIFEXITED(status)) << readFile(res.path() + "out.txt");
    const std::string out = readFile(res.path() + "out.txt");
    EXPECT_EQ(WEXITSTATUS(status), 0) << out;
    EXPECT_EQ("tulsk 1.3.1", readFile(res.path() + "writable/booted.txt")) << out;
}

// At exit the scripts' state is closed: what they still hold is collected (a packet among it), so
// nothing they kept is left behind. Both ways of ending are covered: the scripts ending the
// director, and the run's frame limit.
TEST(AppDelegate, TheScriptsStateIsClosedAtExit)
{
    // ending is appended to the script and frames to the command line. In the first case no frame
    // limit is given, so only the script's endToLua call ends the run.
    struct Case {
        const char* name;
        const char* ending;
        const char* frames;
    } cases[] = {
        {"director ended", "cc.Director:getInstance():endToLua()\n", ""},
        {"frame limit", "", " --frames 240"},
    };
    for (const Case& c : cases) {
        TempFolder res;
        const std::string script =
            std::string("local writable = cc.FileUtils:getInstance():getWritablePath()\n"
                        "local path = writable .. 'collected.txt'\n"
                        "local ran = io.open(writable .. 'ran.txt', 'w') ran:write('ran') ran:close()\n"
                        "held_packet = pkg_interface.DataCacheWrapper.create()\n"
                        "held_packet:beginWrite(7)\n"
                        "held_packet:writeString(string.rep('x', 4096))\n"
                        "held_packet:endWrite()\n"
                        "held_marker = newproxy(true)\n"
                        "getmetatable(held_marker).__gc = function()\n"
                        "  local out = io.open(path, 'w') out:write('collected') out:close()\n"
                        "end\n") +
            c.ending;
        res.write("src/tulsk.lua", script);
        res.write("writable/UserDefault.xml", "<userDefaultRoot><patch_server>http://127.0.0.1:1/v.php</patch_server>"
                                              "</userDefaultRoot>");
        const std::string command = "'" + binaryDir() + "/bin/tulsk' --display none" + c.frames + " --resources '" +
                                    res.path() + "' --writable '" + res.path() + "writable' >'" + res.path() +
                                    "out.txt' 2>&1";
        const int status = system(command.c_str());
        const std::string out = readFile(res.path() + "out.txt");
        ASSERT_TRUE(WIFEXITED(status)) << c.name << out;
        EXPECT_EQ(WEXITSTATUS(status), 0) << c.name << out;
        // ran.txt is asserted first, so a script that never ran is reported separately from state
        // that was not closed.
        ASSERT_EQ("ran", readFile(res.path() + "writable/ran.txt")) << c.name << out;
        EXPECT_EQ("collected", readFile(res.path() + "writable/collected.txt")) << c.name << out;
    }
}

} // namespace

namespace {
// Reads the click sounds the widget classes hold.
struct SoundOfButtons : ui::Button {
    // The struct derives from the widget class so this static function can return the class's
    // g_sound_cb from inside its scope.
    static void (*installed())() { return g_sound_cb; }
};
struct SoundOfCheckBoxes : ui::CheckBox {
    static void (*installed())() { return g_sound_cb; }
};
} // namespace

TEST(AppDelegate, RegisterUiEffectInstallsTheClickAndTabSounds)
{
    // Clearing both callbacks first proves register_ui_effect installs them, rather than an
    // earlier test having left them in place.
    ui::Button::addSoundCallback(nullptr);
    ui::CheckBox::addSoundCallback(nullptr);
    register_ui_effect();
    EXPECT_EQ(&button_sound_cb, SoundOfButtons::installed());
    EXPECT_EQ(&checkbox_sound_cb, SoundOfCheckBoxes::installed());
    // Playing them is harmless without an audio device.
    button_sound_cb();
    checkbox_sound_cb();
    // Clears both callbacks again, so later tests that click widgets do not play these sounds.
    ui::Button::addSoundCallback(nullptr);
    ui::CheckBox::addSoundCallback(nullptr);
}
