#include "QVCOMGuestId.h"

#include <uuid/uuid.h>

#include <algorithm>
#include <mutex>

#include "Keychain.h"

namespace {
// One read-make-store at a time within the process.
std::mutex& guestMutex()
{
    static std::mutex m;
    return m;
}
} // namespace

std::string QVCOMGuestId::getGuestId()
{
    std::lock_guard<std::mutex> lock(guestMutex());
    Keychain* keychain = platform_keychain();
    std::string stored = keychain->read(kItem);
    if (stored.empty()) {
        uuid_t uuid;
        uuid_generate_random(uuid);
        char text[37];
        uuid_unparse_upper(uuid, text);
        stored = text;
        // Should the item not be kept, this run still has an identifier; the next run makes another.
        keychain->write(kItem, stored);
    }
    stored.erase(std::remove(stored.begin(), stored.end(), '-'), stored.end());
    return stored;
}

void QVCOMGuestId::cleanGuestId()
{
    std::lock_guard<std::mutex> lock(guestMutex());
    platform_keychain()->write(kItem, "");
}
