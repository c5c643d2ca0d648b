// The `tulsk` command line, and the executable run end to end offscreen and headless.
#include <sys/wait.h>

#include "../../proj.linux/launch_options.h"
#include "render_fixture.h"

using namespace cocos2d;

namespace {

int parse(std::vector<std::string> args, LaunchOptions* out, std::string* err)
{
    args.insert(args.begin(), "tulsk");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(&a[0]);
    return parseLaunchOptions(int(argv.size()), argv.data(), out, err);
}

int runTulsk(const std::string& args)
{
    std::string cmd = std::string(TULSK_BINARY_DIR) + "/bin/tulsk " + args + " >/dev/null 2>&1";
    int status = system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST(LaunchOptions, ReadsEveryOption)
{
    TempFolder res, wr;
    LaunchOptions o;
    std::string err;
    ASSERT_EQ(parse({"--resources", res.path(), "--writable", wr.path(), "--display", "none", "--frames", "12",
                     "--screenshot", "/tmp/x.png"}, &o, &err), 0) << err;
    EXPECT_EQ(o.resourceDir, res.path());
    EXPECT_EQ(o.writableDir, wr.path());
    EXPECT_EQ(o.display, DisplayMode::NONE);
    EXPECT_EQ(o.frames, 12);
    EXPECT_EQ(o.screenshot, "/tmp/x.png");
}

TEST(LaunchOptions, DefaultsAndErrors)
{
    TempFolder res;
    LaunchOptions o;
    std::string err;
    ASSERT_EQ(parse({"--resources", res.path()}, &o, &err), 0);
    EXPECT_EQ(o.frames, 0);
    EXPECT_FALSE(o.writableDir.empty());
    EXPECT_EQ(o.display, hasDesktopDisplay() ? DisplayMode::WINDOW : DisplayMode::OFFSCREEN);
    const std::vector<std::vector<std::string>> bad = {
        {"--display", "tv"},
        {"--frames", "0"},
        {"--frames", "-3"},
        {"--frames", "12abc"},
        {"--frames"},
        {"--unknown"},
        {"--resources", res.path() + "nothere"},
        {"--screenshot", "/tmp/x.png"},  // needs --frames
    };
    for (const auto& args : bad) {
        err.clear();
        EXPECT_EQ(parse(args, &o, &err), 2) << args[0];
        EXPECT_FALSE(err.empty());
    }
    EXPECT_LT(parse({"--help"}, &o, &err), 0);
}

TEST(TulskExecutable, RunsFramesOffscreenAndWritesTheScreenshot)
{
    TempFolder dir;
    std::string shot = dir.path() + "shot.png";
    ASSERT_EQ(runTulsk("--resources " + dir.path() + " --writable " + dir.path() + "w --display offscreen --frames 3 "
                       "--screenshot " + shot), 0);
    auto* image = new Image();
    ASSERT_TRUE(image->initWithImageFile(shot));
    EXPECT_EQ(image->getWidth(), 1280);
    EXPECT_EQ(image->getHeight(), 768);
    image->release();
    EXPECT_EQ(runTulsk("--resources " + dir.path() + " --writable " + dir.path() + "w --display none --frames 3"), 0);
    EXPECT_EQ(runTulsk("--display sideways"), 2);
}
