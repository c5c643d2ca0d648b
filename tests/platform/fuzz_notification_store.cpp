// libFuzzer target: the notification store of the writable directory, read from any bytes, then
// delivered, changed and written back (a store that cannot be read is kept aside).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "NotificationStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string dir = [] {
        char pattern[] = "/tmp/tulsk-fuzz-notifications-XXXXXX";
        const char* made = mkdtemp(pattern);
        return made ? std::string(made) + "/" : std::string("/tmp/");
    }();
    const std::string path = dir + "local_notifications.json";
    FILE* fp = fopen(path.c_str(), "wb");
    if (!fp) return 0;
    fwrite(data, 1, size, fp);
    fclose(fp);
    remove((path + ".unreadable").c_str());
    {
        NotificationStore store(path, NotificationStore::DeliverOnRequest, [](const LocalNotification&) {});
        volatile size_t seen = store.scheduled().size() + static_cast<size_t>(store.badge());
        (void)seen;
        store.deliverDue(2000000000);
        store.cancelWithId(1);
        store.setBadge(3);
    }
    // What was written reads back.
    NotificationStore again(path, NotificationStore::DeliverOnRequest, [](const LocalNotification&) {});
    if (again.badge() != 3) abort();
    return 0;
}
