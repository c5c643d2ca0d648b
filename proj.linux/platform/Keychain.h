#pragma once
// The device's keychain: small secret items kept across runs of the application, each found by
// its identifier. On Linux an item is a file of mode 0600 in a directory of mode 0700 under the
// user's data directory; tests put a recording keychain in its place.
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class Keychain {
public:
    virtual ~Keychain() {}
    // The data of the item with this identifier; the empty text when there is no such item.
    virtual std::string read(const std::string& identifier) = 0;
    // Stores the data as the item's, creating the item when needed; false when it could not be kept.
    virtual bool write(const std::string& identifier, const std::string& data) = 0;
};

// One file per item in `directory` (made with mode 0700 when missing). A write goes to a new file
// that replaces the old one in one step, so a reader never sees half an item.
class FileKeychain : public Keychain {
public:
    explicit FileKeychain(const std::string& directory);
    std::string read(const std::string& identifier) override;
    bool write(const std::string& identifier, const std::string& data) override;

    // The file that holds an item.
    std::string itemPath(const std::string& identifier) const;

private:
    std::string _directory;
};

// Keeps the items in memory and records every write.
class RecordingKeychain : public Keychain {
public:
    std::string read(const std::string& identifier) override;
    bool write(const std::string& identifier, const std::string& data) override;

    std::map<std::string, std::string> items();
    std::vector<std::pair<std::string, std::string>> writes();

private:
    std::mutex _mutex;
    std::map<std::string, std::string> _items;
    std::vector<std::pair<std::string, std::string>> _writes;
};

// The user's data directory of the client: $XDG_DATA_HOME/tulsk, else $HOME/.local/share/tulsk,
// else the engine's writable directory.
std::string platform_user_data_directory();

// The keychain in use: one that was set, else a FileKeychain in "<user data directory>/keychain".
Keychain* platform_keychain();
void platform_set_keychain(std::unique_ptr<Keychain> keychain);
