// libFuzzer target: the keychain's item files. The input is an item identifier (up to the first
// newline) and the data stored under it; the same bytes are also put, as they are, where the
// guest identifier's item lives, as a damaged or foreign file would be.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "Keychain.h"
#include "QVCOMGuestId.h"

namespace {

std::string keychainDirectory()
{
    char pattern[] = "/tmp/tulsk-fuzz-keychain-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made) abort();
    return made;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string dir = keychainDirectory();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const size_t newline = bytes.find('\n');
    const std::string identifier = bytes.substr(0, newline);
    const std::string content = newline == std::string::npos ? std::string() : bytes.substr(newline + 1);

    FileKeychain keychain(dir);
    // Every identifier names one file directly inside the keychain's directory.
    const std::string path = keychain.itemPath(identifier);
    if (path.compare(0, dir.size() + 1, dir + "/") != 0 || path.find('/', dir.size() + 1) != std::string::npos) abort();
    // What is kept is read back byte for byte.
    if (keychain.write(identifier, content) && keychain.read(identifier) != content) abort();
    std::remove(path.c_str());

    // Whatever the guest identifier's file holds, reading it gives an identifier without hyphens.
    std::ofstream(keychain.itemPath(QVCOMGuestId::kItem), std::ios::binary) << bytes;
    platform_set_keychain(std::unique_ptr<Keychain>(new FileKeychain(dir)));
    const std::string guest = QVCOMGuestId::getGuestId();
    if (guest.find('-') != std::string::npos) abort();
    if (bytes.empty() && guest.size() != 32) abort();  // an empty item gets a new identifier
    platform_set_keychain(nullptr);
    std::remove(keychain.itemPath(QVCOMGuestId::kItem).c_str());
    return 0;
}
