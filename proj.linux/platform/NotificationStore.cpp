/*
 * Keeps local notifications and the badge in a JSON file, loaded once at construction and
 * rewritten in full after each change, all under one mutex. When asked for, a background thread
 * sleeps until the earliest fire date or at most an hour. It wakes early when schedule notifies
 * it, then calls deliverDue. deliverDue removes due entries, moves daily ones to their next time,
 * sets the badge, saves, and hands each due notification to the presenter outside the lock. A file
 * that fails to parse is moved aside before the first save rather than overwritten. The destructor
 * sets the stop flag, wakes the thread and joins it.
 */
#include "NotificationStore.h"

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "DesktopNotifications.h"
#include "base/CCConsole.h"

const char* const kNotificationStoreFile = "local_notifications.json";

namespace {

const int64_t kDay = 24 * 60 * 60;

bool readFile(const std::string& path, std::string* out)
{
    // A missing file and a read error both return false, which load treats as no store at all.
    FILE* fp = fopen(path.c_str(), "rb");
    if (!fp) return false;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), fp)) > 0) out->append(buffer, n);
    bool ok = !ferror(fp);
    fclose(fp);
    return ok;
}

// Writes a new file beside the old one and puts it in its place in one step.
bool writeFileReplacing(const std::string& path, const std::string& content)
{
    // The temporary name is fixed; "wb" truncates a file left from an earlier failed write.
    const std::string temp = path + ".new";
    FILE* fp = fopen(temp.c_str(), "wb");
    if (!fp) return false;
    bool ok = fwrite(content.data(), 1, content.size(), fp) == content.size();
    ok = fclose(fp) == 0 && ok;
    if (ok && rename(temp.c_str(), path.c_str()) != 0) ok = false;
    // On failure the temporary file is removed and the old store file stays in place.
    if (!ok) remove(temp.c_str());
    return ok;
}

void showOnDesktop(const LocalNotification& notification)
{
    // When the desktop cannot show the notification, its id and text go to the log instead.
    if (!desktop_show_notification("TulskMobile", notification.alertBody)) {
        cocos2d::log("notification %d: %s", notification.id, notification.alertBody.c_str());
    }
}

} // namespace

NotificationStore::NotificationStore(const std::string& path, Delivery delivery, NotificationPresenter presenter)
    : _path(path), _presenter(presenter ? std::move(presenter) : NotificationPresenter(showOnDesktop))
{
    // Items are loaded before the thread starts, so the thread never sees a half-loaded list.
    load();
    if (delivery == DeliverInBackground) _thread = std::thread([this] { deliveryLoop(); });
}

NotificationStore::~NotificationStore()
{
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // The flag is set under the lock so the loop cannot test it and then miss the wake-up
        // before it waits.
        _stopping = true;
    }
    _changed.notify_all();
    // Without background delivery there is no thread to join.
    if (_thread.joinable()) _thread.join();
}

void NotificationStore::load()
{
    std::string text;
    if (!readFile(_path, &text)) return;  // no store yet
    rapidjson::Document doc;
    // Without recursion: a deeply nested file must not exhaust the stack.
    doc.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    // A root that is not an object also counts as unreadable; the store then starts with no items
    // and keeps that file until the next save.
    if (doc.HasParseError() || !doc.IsObject()) {
        cocos2d::log("notifications: \"%s\" cannot be read; it is kept as \"%s.unreadable\" once the store changes",
                     _path.c_str(), _path.c_str());
        _unreadable = true;
        return;
    }
    auto member = [](const rapidjson::Value& object, const char* name) -> const rapidjson::Value* {
        auto it = object.FindMember(name);
        return it == object.MemberEnd() ? nullptr : &it->value;
    };
    const rapidjson::Value* badge = member(doc, "badge");
    // A badge that is missing or not an integer is ignored.
    if (badge && badge->IsInt()) _badge = badge->GetInt();
    const rapidjson::Value* list = member(doc, "notifications");
    // A file without a "notifications" array loads with no items and still counts as readable.
    if (!list || !list->IsArray()) return;
    for (const rapidjson::Value& entry : list->GetArray()) {
        if (!entry.IsObject()) continue;
        const rapidjson::Value* id = member(entry, "id");
        const rapidjson::Value* fireDate = member(entry, "fireDate");
        // An entry without its id or time cannot be delivered or replaced: it is left out.
        if (!id || !id->IsInt() || !fireDate || !fireDate->IsInt64()) continue;
        LocalNotification n;
        n.id = id->GetInt();
        n.fireDate = fireDate->GetInt64();
        if (const rapidjson::Value* v = member(entry, "alertBody")) {
            if (v->IsString()) n.alertBody.assign(v->GetString(), v->GetStringLength());
        }
        if (const rapidjson::Value* v = member(entry, "repeatInterval")) {
            // Only the exact string "day" makes an entry daily; any other value or type means it
            // fires once.
            n.repeatDaily = v->IsString() && std::strcmp(v->GetString(), "day") == 0;
        }
        if (const rapidjson::Value* v = member(entry, "badge")) {
            if (v->IsInt()) n.badge = v->GetInt();
        }
        if (const rapidjson::Value* v = member(entry, "sound")) {
            if (v->IsString()) n.sound.assign(v->GetString(), v->GetStringLength());
        }
        _items.push_back(n);
    }
}

void NotificationStore::save()
{
    // Called with _mutex held by every caller; it writes the badge and every item, e.g. {"badge":
    // 1, "notifications": [{"id": 3, ...}]}.
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("badge");
    writer.Int(_badge);
    writer.Key("notifications");
    writer.StartArray();
    for (const LocalNotification& n : _items) {
        writer.StartObject();
        writer.Key("id");
        writer.Int(n.id);
        writer.Key("alertBody");
        writer.String(n.alertBody.data(), static_cast<rapidjson::SizeType>(n.alertBody.size()));
        writer.Key("fireDate");
        writer.Int64(n.fireDate);
        writer.Key("repeatInterval");
        writer.String(n.repeatDaily ? "day" : "none");
        writer.Key("badge");
        writer.Int(n.badge);
        writer.Key("sound");
        writer.String(n.sound.data(), static_cast<rapidjson::SizeType>(n.sound.size()));
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();

    if (_unreadable) {
        // What could not be read is not thrown away.
        const std::string aside = _path + ".unreadable";
        // ENOENT is accepted because a file that is already gone has nothing to keep; any other
        // failure leaves _unreadable set, so nothing is written and the next save tries again.
        if (rename(_path.c_str(), aside.c_str()) != 0 && errno != ENOENT) {
            cocos2d::log("notifications: cannot keep \"%s\" aside (%s); the store stays unchanged", _path.c_str(),
                         strerror(errno));
            return;
        }
        _unreadable = false;
    }
    if (!writeFileReplacing(_path, std::string(buffer.GetString(), buffer.GetSize()))) {
        cocos2d::log("notifications: cannot write \"%s\": %s", _path.c_str(), strerror(errno));
    }
}

std::vector<LocalNotification> NotificationStore::scheduled()
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _items;
}

void NotificationStore::schedule(const LocalNotification& notification)
{
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _items.push_back(notification);
        // Saving inside the lock keeps the file in step with memory; the thread is woken after the
        // lock is released so it can recompute its wake time for an earlier notification.
        save();
    }
    _changed.notify_all();
}

void NotificationStore::cancelWithId(int id)
{
    std::lock_guard<std::mutex> lock(_mutex);
    auto end = std::remove_if(_items.begin(), _items.end(), [id](const LocalNotification& n) { return n.id == id; });
    // The file is rewritten only when something was removed; no wake-up is sent, and a wake at a
    // cancelled time just finds nothing due.
    if (end == _items.end()) return;
    _items.erase(end, _items.end());
    save();
}

void NotificationStore::setBadge(int number)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _badge = number;
    save();
}

int NotificationStore::badge()
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _badge;
}

void NotificationStore::requestPermission()
{
    cocos2d::log("notifications: alerts, badges and sounds need no permission here");
}

void NotificationStore::unregisterRemoteNotifications()
{
    cocos2d::log("notifications: no remote notifications to unregister from");
}

int NotificationStore::deliverDue(int64_t now)
{
    std::vector<LocalNotification> due;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        std::vector<LocalNotification> kept;
        // Each entry is copied so a daily one can get its new fire date without changing _items
        // during the loop.
        for (LocalNotification n : _items) {
            if (n.fireDate > now) {
                kept.push_back(n);
                continue;
            }
            due.push_back(n);
            if (n.repeatDaily) {
                // The first time after now at the same time of day; worked out from the times of
                // day, so that a fire date from any distance in the past cannot overflow.
                int64_t behind = (now % kDay - n.fireDate % kDay) % kDay;
                // C++ % keeps the sign of the dividend, so a negative difference or fire date
                // gives a negative remainder, which is brought into 0 to 86399 here.
                if (behind < 0) behind += kDay;
                n.fireDate = now - behind + kDay;
                kept.push_back(n);
            }
        }
        // With nothing due, the store is neither changed nor saved.
        if (due.empty()) return 0;
        _items.swap(kept);
        // The badge becomes the one of the last due entry in stored order, not the largest.
        _badge = due.back().badge;
        save();
    }
    // Shown outside the lock: the desktop may take its time to answer.
    for (const LocalNotification& n : due) _presenter(n);
    return static_cast<int>(due.size());
}

void NotificationStore::deliveryLoop()
{
    std::unique_lock<std::mutex> lock(_mutex);
    while (!_stopping) {
        const int64_t now = static_cast<int64_t>(time(nullptr));
        // next starts an hour ahead and is lowered to the earliest fire date of any item.
        int64_t next = now + 3600;  // a look every hour at least (the clock may be set)
        for (const LocalNotification& n : _items) next = std::min(next, n.fireDate);
        if (next <= now) {
            // deliverDue takes the mutex itself, so it must be released first; after the call the
            // loop works out the next time again.
            lock.unlock();
            deliverDue(now);
            lock.lock();
            continue;
        }
        // wait_until returns at the deadline, on a notify from schedule or the destructor, or
        // spuriously, and each case goes back to the _stopping check.
        _changed.wait_until(lock, std::chrono::system_clock::from_time_t(static_cast<time_t>(next)));
    }
}
