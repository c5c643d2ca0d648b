// The `tulsk` command line, and the executable run end to end offscreen and headless.
#include <sys/wait.h>

#include "../../proj.linux/launch_options.h"
#include "render_fixture.h"
#include "read_file.h"

using namespace cocos2d;

namespace {

// Puts the program name in front as argv[0] and points a char* array into the strings. Taking args
// by value keeps them alive for the call. The tests expect 0 on success, 2 on an error and a
// negative value for --help.
int parse(std::vector<std::string> args, LaunchOptions* out, std::string* err)
{
    args.insert(args.begin(), "tulsk");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(&a[0]);
    return parseLaunchOptions(int(argv.size()), argv.data(), out, err);
}

// Runs the executable (env: variable assignments for `env`, e.g. "-u DISPLAY X=1"); its output
// and errors go to outFile.
int runTulsk(const std::string& args, const std::string& env = "", const std::string& outFile = "/dev/null")
{
    // Only the binary path and the output file are quoted here. args and env are pasted in as they
    // are, so callers quote their own paths. 2>&1 sends errors to the same file.
    std::string cmd = "env " + env + " '" + std::string(TULSK_BINARY_DIR) + "/bin/tulsk' " + args + " >'" + outFile +
                      "' 2>&1";
    int status = system(cmd.c_str());
    // A run ended by a signal maps to -1, which keeps it apart from the exit codes 0 and 2.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Sets (or, with null, removes) an environment variable for its lifetime.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : _name(name)
    {
        const char* old = getenv(name);
        _had = old != nullptr;
        // The old value is copied because the pointer from getenv may not stay valid after the
        // setenv below.
        if (old) _old = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    // Puts back the earlier value, or removes the variable if it had none.
    ~ScopedEnv()
    {
        if (_had) setenv(_name, _old.c_str(), 1);
        else unsetenv(_name);
    }

private:
    // The name is kept as a pointer, not copied, so the caller's string must outlive the object;
    // the literals passed here do.
    const char* _name;
    bool _had = false;
    std::string _old;
};

// Counts the lines, separated by '\n', that begin with prefix. A final line without a newline is
// still checked, and empty text gives 0.
int countLinesStartingWith(const std::string& text, const std::string& prefix)
{
    int n = 0;
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find('\n', at);
        // When fewer characters than the prefix remain, compare uses the shorter rest, which
        // cannot match.
        if (text.compare(at, prefix.size(), prefix) == 0) ++n;
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return n;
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
    // The default display follows whether a desktop display is present.
    EXPECT_EQ(o.display, hasDesktopDisplay() ? DisplayMode::WINDOW : DisplayMode::OFFSCREEN);
    // Each list must make parsing return 2 with a message. --frames must be a positive whole
    // number with nothing after it.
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
    // --help returns a negative value, apart from both success and error.
    EXPECT_LT(parse({"--help"}, &o, &err), 0);
}

TEST(TulskExecutable, RunsFramesOffscreenAndWritesTheScreenshot)
{
    TempFolder dir;
    std::string shot = dir.path() + "shot.png";
    // Three offscreen frames, then the screenshot, which is expected to be 1280×768.
    ASSERT_EQ(runTulsk("--resources " + dir.path() + " --writable " + dir.path() + "w --display offscreen --frames 3 "
                       "--screenshot " + shot), 0);
    auto* image = new Image();
    ASSERT_TRUE(image->initWithImageFile(shot));
    EXPECT_EQ(image->getWidth(), 1280);
    EXPECT_EQ(image->getHeight(), 768);
    // The image came from new, so it is released by hand.
    image->release();
    EXPECT_EQ(runTulsk("--resources " + dir.path() + " --writable " + dir.path() + "w --display none --frames 3"), 0);
    // The executable rejects a bad --display value with the same code 2 that parsing returns.
    EXPECT_EQ(runTulsk("--display sideways"), 2);
}

TEST(LaunchOptions, WindowNeedsADisplay)
{
    TempFolder res;
    LaunchOptions o;
    std::string err;
    {
        // Both variables are removed only inside this block; the destructors restore them before
        // the next pair is made.
        ScopedEnv x("DISPLAY", nullptr), w("WAYLAND_DISPLAY", nullptr);
        EXPECT_EQ(parse({"--resources", res.path(), "--display", "window"}, &o, &err), 2);
        EXPECT_NE(err.find("--display window needs a display"), std::string::npos) << err;
        // When no display is given, the default falls back to offscreen rather than failing.
        EXPECT_EQ(parse({"--resources", res.path()}, &o, &err), 0);
        EXPECT_EQ(o.display, DisplayMode::OFFSCREEN);
    }
    ScopedEnv x("DISPLAY", ":0"), w("WAYLAND_DISPLAY", nullptr);
    // Parsing accepts window as long as a display is named, whether or not it can be reached, as
    // the :9999 run below shows.
    ASSERT_EQ(parse({"--resources", res.path(), "--display", "window"}, &o, &err), 0) << err;
    EXPECT_EQ(o.display, DisplayMode::WINDOW);
}

TEST(TulskExecutable, WindowWithoutAReachableDisplayIsNoWindow)
{
    TempFolder dir;
    const std::string out = dir.path() + "out.txt";
    // The paths are quoted here because runTulsk pastes args in unquoted.
    const std::string common = "--resources '" + dir.path() + "' --writable '" + dir.path() + "w' --display window --frames 3";
    // No display named at all: refused before anything starts.
    EXPECT_EQ(runTulsk(common, "-u DISPLAY -u WAYLAND_DISPLAY", out), 2);
    EXPECT_NE(readFile(out).find("--display window needs a display"), std::string::npos) << readFile(out);
    // A display named but not there: drawn offscreen, and the log says so.
    const std::string shot = dir.path() + "shot.png";
    // DISPLAY names a server that is not there; the run still exits 0 and draws offscreen.
    ASSERT_EQ(runTulsk(common + " --screenshot '" + shot + "'", "-u WAYLAND_DISPLAY DISPLAY=:9999", out), 0)
        << readFile(out);
    const std::string log = readFile(out);
    EXPECT_NE(log.find("display: no window; drawing offscreen instead"), std::string::npos) << log;
    EXPECT_EQ(log.find("display: window"), std::string::npos) << log;
    EXPECT_NE(log.find("display: offscreen 1280x768"), std::string::npos) << log;
    auto* image = new Image();
    EXPECT_TRUE(image->initWithImageFile(shot)) << log;
    image->release();
}

// A machine without sound: a start that opens the audio prints none of ALSA's own errors and one
// line about the audio.
TEST(TulskExecutable, StartsQuietlyWithoutASoundDevice)
{
    TempFolder dir;
    // The empty file is passed as ALSA_CONFIG_PATH below.
    dir.write("alsa.conf", "");  // ALSA knowing no device at all, whatever the machine has
    // The main script opens the audio with the demo's click sound and quits.
    dir.write("res/src/tulsk.lua", "cc.SimpleAudioEngine:getInstance():preloadEffect('" + std::string(TULSK_SOURCE_DIR) +
                                       "/examples/demo/res/sound/click.wav')\n"
                                       "print('sound preloaded')\n"
                                       "cc.Director:getInstance():endToLua()\n");
    const std::string out = dir.path() + "out.txt";
    // 6000 frames is only an upper bound, since the script quits itself. The environment forces
    // SDL onto ALSA with the empty configuration.
    ASSERT_EQ(runTulsk("--resources '" + dir.path() + "res' --writable '" + dir.path() + "w' --display none --frames 6000",
                       "SDL_AUDIODRIVER=alsa ALSA_CONFIG_PATH='" + dir.path() + "alsa.conf'", out),
              0)
        << readFile(out);
    const std::string log = readFile(out);
    ASSERT_NE(log.find("sound preloaded"), std::string::npos) << log;
    // None of ALSA's own messages appear, and exactly one line starts with "audio:".
    EXPECT_EQ(log.find("ALSA lib"), std::string::npos) << log;
    EXPECT_EQ(countLinesStartingWith(log, "audio:"), 1) << log;
    EXPECT_NE(log.find("sounds play silently"), std::string::npos) << log;
}
