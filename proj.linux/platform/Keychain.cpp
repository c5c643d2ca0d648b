/*
 * Keeps keychain items as one file each under a directory. One process-wide mutex serialises every
 * read and write of every FileKeychain. A write creates the missing directories, writes a
 * temporary file made by mkstemp, syncs it and renames it over the item's file. RecordingKeychain
 * keeps items and a log of writes in memory under its own mutex. platform_keychain creates the
 * FileKeychain on first use unless platform_set_keychain installed another; both take a separate
 * mutex that guards that shared pointer.
 */
#include "Keychain.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/CCConsole.h"
#include "platform/CCFileUtils.h"

namespace {

std::mutex& keychainMutex()
{
    static std::mutex m;
    return m;
}

std::mutex& currentMutex();

std::unique_ptr<Keychain>& current()
{
    static std::unique_ptr<Keychain> keychain;
    return keychain;
}

// Makes every missing directory of the path; the last one (the keychain's own) gets mode 0700.
bool makeDirectories(const std::string& path)
{
    // The search starts at index 1 so a leading "/" gives no empty part: "/a/b/c" makes "/a" and
    // "/a/b", then "/a/b/c" below; a directory that already exists is accepted as it is.
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        std::string part = path.substr(0, slash);
        if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    // Because EEXIST is accepted above, this check is what rejects a path that exists but is not a
    // directory.
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Identifiers become file names: letters, digits, "-", "_" and "." stay, every other byte is
// written as "%XX", so no identifier can reach outside the directory.
std::string fileNameFor(const std::string& identifier)
{
    // Example: "a/b" becomes "item-a%2Fb", since '/' is byte 0x2F and its two halves index "2" and
    // "F"; an empty identifier gives "item-".
    static const char hex[] = "0123456789ABCDEF";
    std::string out = "item-";
    for (unsigned char c : identifier) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                     c == '_' || c == '.';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

bool writeAll(int fd, const std::string& data)
{
    size_t done = 0;
    // write may take fewer bytes than asked, so the loop goes on from where it stopped; EINTR is
    // retried, and any other error fails the whole write.
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

std::mutex& currentMutex()
{
    static std::mutex m;
    return m;
}

} // namespace

// Trailing slashes are dropped so item paths have a single "/", but "/" itself is kept.
FileKeychain::FileKeychain(const std::string& directory) : _directory(directory)
{
    while (_directory.size() > 1 && _directory.back() == '/') _directory.pop_back();
}

std::string FileKeychain::itemPath(const std::string& identifier) const
{
    return _directory + "/" + fileNameFor(identifier);
}

std::string FileKeychain::read(const std::string& identifier)
{
    std::lock_guard<std::mutex> lock(keychainMutex());
    // O_NOFOLLOW refuses a symbolic link at the item's path; any failure to open, including a
    // missing item, gives the empty text.
    int fd = ::open(itemPath(identifier).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return std::string();
    std::string out;
    struct stat st;
    // Only a regular file is read; reading stops at end of file or at an error other than EINTR,
    // returning the bytes read until then.
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        char buffer[4096];
        for (;;) {
            ssize_t n = ::read(fd, buffer, sizeof(buffer));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            out.append(buffer, static_cast<size_t>(n));
        }
    }
    ::close(fd);
    return out;
}

bool FileKeychain::write(const std::string& identifier, const std::string& data)
{
    std::lock_guard<std::mutex> lock(keychainMutex());
    if (!makeDirectories(_directory)) {
        cocos2d::log("keychain: cannot make the directory %s: %s", _directory.c_str(), strerror(errno));
        return false;
    }
    const std::string path = itemPath(identifier);
    std::string temp = path + ".XXXXXX";
    // mkstemp replaces the X's with a unique name and creates the file; being in the same
    // directory, the rename below replaces the item in one step.
    int fd = mkstemp(&temp[0]);
    if (fd < 0) {
        cocos2d::log("keychain: cannot write %s: %s", path.c_str(), strerror(errno));
        return false;
    }
    // The mode is set before any data goes in, and fsync comes before the rename, so the name
    // never points at a partly written file.
    bool ok = fchmod(fd, 0600) == 0 && writeAll(fd, data) && fsync(fd) == 0;
    // close is always called, even after a failure, so the descriptor is released in every case.
    ok = ::close(fd) == 0 && ok;
    if (ok && rename(temp.c_str(), path.c_str()) != 0) ok = false;
    // On any failure the temporary file is removed and the old item stays as it was.
    if (!ok) {
        cocos2d::log("keychain: cannot write %s: %s", path.c_str(), strerror(errno));
        unlink(temp.c_str());
    }
    return ok;
}

std::string RecordingKeychain::read(const std::string& identifier)
{
    std::lock_guard<std::mutex> lock(_mutex);
    auto it = _items.find(identifier);
    return it == _items.end() ? std::string() : it->second;
}

bool RecordingKeychain::write(const std::string& identifier, const std::string& data)
{
    std::lock_guard<std::mutex> lock(_mutex);
    // A later write replaces the item, but both writes stay in the log, in order.
    _items[identifier] = data;
    _writes.emplace_back(identifier, data);
    return true;
}

std::map<std::string, std::string> RecordingKeychain::items()
{
    // items and writes return copies, so a test can inspect them without holding the lock.
    std::lock_guard<std::mutex> lock(_mutex);
    return _items;
}

std::vector<std::pair<std::string, std::string>> RecordingKeychain::writes()
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _writes;
}

std::string platform_user_data_directory()
{
    // Only absolute values are accepted; an unset, empty or relative variable falls through to the
    // next source.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/tulsk";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.local/share/tulsk";
    // The writable path is returned without its trailing slashes and without the client's
    // subdirectory.
    std::string writable = cocos2d::FileUtils::getInstance()->getWritablePath();
    while (writable.size() > 1 && writable.back() == '/') writable.pop_back();
    return writable;
}

Keychain* platform_keychain()
{
    std::lock_guard<std::mutex> lock(currentMutex());
    // The FileKeychain is created only on the first call that finds no keychain set.
    if (!current()) current().reset(new FileKeychain(platform_user_data_directory() + "/keychain"));
    return current().get();
}

void platform_set_keychain(std::unique_ptr<Keychain> keychain)
{
    std::lock_guard<std::mutex> lock(currentMutex());
    // The previous keychain is destroyed here, so a pointer returned earlier by platform_keychain
    // must not be used afterwards.
    current() = std::move(keychain);
}
