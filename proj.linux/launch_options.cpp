/*
 * Turns the tulsk command line into cocos2d::LaunchOptions and fills in a default for anything not
 * given. parseLaunchOptions reads the arguments once, then settles the resource directory (which
 * must exist), the writable directory and the display mode. It refuses a window when no display is
 * reachable and a screenshot without a frame count. It returns -1 for help, 2 for any error with
 * the message in err, and 0 on success, the only case that writes the options; the helpers read
 * /proc, the environment and the file system but change nothing.
 */
#include "launch_options.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

using cocos2d::DisplayMode;
using cocos2d::LaunchOptions;

namespace {

bool isDirectory(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string executableDir()
{
    char buf[PATH_MAX];
    // readlink is given one byte less than the buffer because it adds no terminator. On failure
    // the result is "", and the candidates then become paths such as "/../../examples/demo".
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "";
    buf[n] = '\0';
    std::string path(buf);
    size_t slash = path.rfind('/');
    // The file name is dropped: "/opt/t/bin/tulsk" gives "/opt/t/bin".
    return slash == std::string::npos ? "" : path.substr(0, slash);
}

bool parseFrames(const std::string& text, int* out)
{
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    long v = strtol(text.c_str(), &end, 10);
    // Trailing text ("5x"), overflow, zero, negatives and values above INT_MAX are refused, so the
    // cast cannot truncate. "60" gives 60, while "0" and "-3" fail.
    if (errno != 0 || *end != '\0' || v < 1 || v > INT_MAX) return false;
    *out = int(v);
    return true;
}

} // namespace

std::string launchUsage()
{
    return "usage: tulsk [--resources DIR] [--writable DIR] [--display window|offscreen|none] [--frames N] "
           "[--screenshot FILE]\n"
           "  --resources DIR   the package root the resources and scripts are found in (default: the demo tree)\n"
           "  --writable DIR    user settings, patches and downloads (default: ~/.local/share/tulsk)\n"
           "  --display MODE    window, offscreen (GL without a display) or none (no GL)\n"
           "                    (default: window when a display is available, otherwise offscreen; window\n"
           "                    without a display is refused, and a display that cannot be reached\n"
           "                    falls back to offscreen)\n"
           "  --frames N        run N frames, then exit\n"
           "  --screenshot FILE write the last frame to a PNG file (with --frames)\n";
}

std::string defaultResourceDir()
{
    const std::string exe = executableDir();
    // The candidates are tried in order, first relative to the executable and then to the working
    // directory. The first one that exists wins and is made absolute when realpath succeeds.
    for (const std::string& candidate : {exe + "/../../examples/demo", exe + "/../examples/demo",
                                         std::string("examples/demo")}) {
        if (isDirectory(candidate)) {
            char real[PATH_MAX];
            if (realpath(candidate.c_str(), real)) return real;
            return candidate;
        }
    }
    // When no candidate exists, "." is returned, and parseLaunchOptions checks it like any other
    // directory.
    return ".";
}

std::string defaultWritableDir()
{
    const char* xdg = getenv("XDG_DATA_HOME");
    // XDG_DATA_HOME is used only when it is absolute; an empty or relative value falls through to
    // HOME, and with neither, a folder under /tmp named by the user id is used.
    if (xdg && *xdg == '/') return std::string(xdg) + "/tulsk";
    const char* home = getenv("HOME");
    if (home && *home) return std::string(home) + "/.local/share/tulsk";
    return "/tmp/tulsk-" + std::to_string(getuid());
}

int parseLaunchOptions(int argc, char** argv, LaunchOptions* options, std::string* err)
{
    LaunchOptions o;
    bool displayGiven = false;
    // Every option except help takes exactly one value, and a repeated option overwrites the
    // earlier value.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            *err = "";
            return -1;
        }
        const bool takesValue = arg == "--resources" || arg == "--writable" || arg == "--display" || arg == "--frames" ||
                                arg == "--screenshot";
        if (!takesValue) {
            *err = "tulsk: unknown option \"" + arg + "\"\n" + launchUsage();
            return 2;
        }
        if (i + 1 >= argc) {
            *err = "tulsk: " + arg + " needs a value\n" + launchUsage();
            return 2;
        }
        // The value is taken as it stands, even when it starts with "--": "--writable --frames"
        // sets the writable directory to "--frames".
        const std::string value = argv[++i];
        if (arg == "--resources") {
            o.resourceDir = value;
        } else if (arg == "--writable") {
            o.writableDir = value;
        } else if (arg == "--display") {
            if (!cocos2d::parseDisplayMode(value, &o.display)) {
                *err = "tulsk: --display must be window, offscreen or none, not \"" + value + "\"\n";
                return 2;
            }
            displayGiven = true;
        } else if (arg == "--frames") {
            if (!parseFrames(value, &o.frames)) {
                *err = "tulsk: --frames needs a positive whole number, not \"" + value + "\"\n";
                return 2;
            }
        } else {
            o.screenshot = value;
        }
    }
    // Defaults are applied after the loop, so the existence check covers a given directory and the
    // default alike; the writable directory is not checked here.
    if (o.resourceDir.empty()) o.resourceDir = defaultResourceDir();
    if (!isDirectory(o.resourceDir)) {
        *err = "tulsk: the resource directory \"" + o.resourceDir + "\" does not exist\n";
        return 2;
    }
    if (o.writableDir.empty()) o.writableDir = defaultWritableDir();
    // When --display is absent the default follows the display, falling back to offscreen; an
    // explicit window is checked against the display again below and refused without one.
    if (!displayGiven) o.display = cocos2d::hasDesktopDisplay() ? DisplayMode::WINDOW : DisplayMode::OFFSCREEN;
    if (o.display == DisplayMode::WINDOW && !cocos2d::hasDesktopDisplay()) {
        *err = "tulsk: --display window needs a display, but neither DISPLAY nor WAYLAND_DISPLAY is set "
               "(use --display offscreen to draw without one)\n";
        return 2;
    }
    // --frames can only set 1 or more, so 0 here means no frame count was given.
    if (!o.screenshot.empty() && o.frames == 0) {
        *err = "tulsk: --screenshot needs --frames (the frame it writes is the last one)\n";
        return 2;
    }
    *options = o;
    // The options are written only on this path, so after any error the caller's struct is left as
    // it was.
    return 0;
}
