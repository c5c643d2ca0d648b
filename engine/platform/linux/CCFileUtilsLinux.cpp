/*
 * Finds files for the Linux build. A relative name is looked up only under the resource root,
 * which defaults to a Resources/ directory beside the running executable; an absolute name is
 * checked where it is. Only regular files count as found, so a directory of that name answers
 * empty. The writable path defaults to a per-program directory under HOME/.config, created when
 * first asked for.
 */
#include "platform/linux/CCFileUtilsLinux.h"
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

NS_CC_BEGIN

namespace {

// stat follows symbolic links, so a link to a regular file counts.
bool isRegularFile(const std::string& path)
{
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string programName()
{
    char buf[PATH_MAX];
    // readlink writes no terminator, so one byte is kept free for it.
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    if (n <= 0)
        return "cocos2d";
    buf[n] = '\0';
    std::string path(buf);
    const size_t slash = path.find_last_of('/');
    // "/opt/game/bin/mygame" gives "mygame".
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string programDirectory()
{
    char buf[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    if (n <= 0)
        return std::string();
    buf[n] = '\0';
    std::string path(buf);
    // Keeps the trailing slash: "/opt/game/bin/mygame" gives "/opt/game/bin/"; on a read failure
    // the root becomes the relative "Resources/".
    return path.substr(0, path.find_last_of('/') + 1);
}

} // namespace

FileUtilsLinux::FileUtilsLinux() = default;
FileUtilsLinux::~FileUtilsLinux() = default;

bool FileUtilsLinux::init()
{
    // Search paths are relative to the package; the package root itself is kept apart.
    _defaultResRootPath = "";
    // A root set before init is kept.
    if (getResourceRoot().empty())
        setResourceRoot(programDirectory() + "Resources/");
    return FileUtils::init();
}

std::string FileUtilsLinux::getWritablePath() const
{
    std::string dir = getWritableRoot();
    if (dir.empty())
    {
        const char* home = getenv("HOME");
        // An unset or empty HOME falls back to /tmp.
        dir = std::string(home && *home ? home : "/tmp") + "/.config/" + programName() + "/";
    }
    if (!isDirectoryExistInternal(dir))
        const_cast<FileUtilsLinux*>(this)->createDirectory(dir);
    return dir;
}

std::string FileUtilsLinux::packagePathFor(const std::string& relativePath) const
{
    if (relativePath.empty() || isAbsolutePath(relativePath))
        return std::string();
    const std::string root = getResourceRoot();
    if (root.empty())
        return std::string();
    std::string full = root + relativePath;
    return isRegularFile(full) ? full : std::string();
}

bool FileUtilsLinux::isFileExistInternal(const std::string& filename) const
{
    if (filename.empty())
        return false;
    if (isAbsolutePath(filename))
        return isRegularFile(filename);
    return !packagePathFor(filename).empty();
}

std::string FileUtilsLinux::getFullPathForDirectoryAndFilename(const std::string& directory,
                                                               const std::string& filename) const
{
    std::string joined = directory;
    // Adds a slash only when the directory lacks one: "fonts" and "a.fnt" give "fonts/a.fnt".
    if (!joined.empty() && joined.back() != '/')
        joined += '/';
    joined += filename;
    if (isAbsolutePath(joined))
        return isRegularFile(joined) ? joined : std::string();
    return packagePathFor(joined);
}

NS_CC_END
