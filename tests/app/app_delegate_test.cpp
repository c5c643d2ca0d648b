#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "AppDelegate.h"
#include "ArchivesCheckScene.h"
#include "CCLuaStack.h"
#include "DeviceInfo.h"
#include "Cocos2dxLuaLoader.h"
#include "FileUtilsAppleWithArchives.h"
#include "PatchManager.h"
#include "archive_fixture.h"
#include "lcode_writer.h"
#include "temp_dir.h"

using namespace cocos2d;

namespace {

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
    FileUtils::destroyInstance();
    EXPECT_NE(dynamic_cast<FileUtilsAppleWithArchives*>(FileUtils::getInstance()), nullptr);
    EXPECT_GT(thirdparty_get_memory_size(), 16ull * 1024 * 1024);
}

TEST(AppDelegate, StartUpMountsTheShippedArchivesInOrder)
{
    TempDir res;
    res.write("archives.data", packed({{"src/ad_main.lcode", "main"}, {"res/ad_both.txt", "first"},
                                       {"res/ad_first.txt", "only first"}}));
    res.write("patch/loading.data", packed({{"res/ad_both.txt", "second"}}));
    FileUtils::destroyInstance();
    FileUtils::setResourceRoot(res.path());
    FileUtils::setWritableRoot(res.path() + "writable");
    UserDefault::destroyInstance();
    ArchivesCheckScene::setStartsThread(false);

    Application* app = Application::getInstance();
    ASSERT_NE(app, nullptr);
    ASSERT_TRUE(app->applicationDidFinishLaunching());

    FileUtils* files = FileUtils::getInstance();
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
    TempDir res;
    std::string broken = packed({{"res/ad_broken.txt", "never"}});
    res.write("archives.data", broken + "trailing bytes"); // length disagrees with the header
    FileUtils::destroyInstance();
    FileUtils::setResourceRoot(res.path());
    FileUtils::setWritableRoot(res.path() + "writable");
    ArchivesCheckScene::setStartsThread(false);
    std::vector<std::string> logged;
    setLogSink([&logged](const std::string& line) { logged.push_back(line); });
    const bool launched = Application::getInstance()->applicationDidFinishLaunching();
    setLogSink(nullptr);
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

TEST(AppDelegate, ExecutableStartsFromAPackedResourceDirectory)
{
    TempDir res;
    std::string encoded;
    const std::string dict = lcode::makeDict({"print('tulsk')\n", "print('tulsk')\n"});
    ASSERT_TRUE(lcode::encode(dict, "print('tulsk')\n", encoded, nullptr));
    res.write("code.dic", dict);
    res.write("archives.data", packed({{"src/tulsk.lcode", encoded}}));
    const std::string exe = binaryDir() + "/bin/tulsk";
    const std::string command = "'" + exe + "' --display none --frames 20 --resources '" + res.path() +
                                "' --writable '" + res.path() + "writable' >'" + res.path() + "out.txt' 2>&1";
    const int status = system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << TempDir::read(res.path() + "out.txt");
    const std::string out = TempDir::read(res.path() + "out.txt");
    EXPECT_EQ(WEXITSTATUS(status), 0) << out;
    // The patch check scene came up: it asked for its splash art, which this tree does not have.
    EXPECT_NE(out.find("loading/"), std::string::npos) << out;
}

} // namespace
