/*
 * Keeps one process-wide list of observers, each tied to a notification and a token, under a
 * single mutex. Tokens count up from 1 and are never handed out twice. post copies the matching
 * observers while holding the lock and calls them after releasing it, in the order they were
 * added, so an observer can add or remove observers without deadlocking.
 */
#include "AppNotifications.h"

#include <mutex>
#include <vector>

namespace platform {

namespace {

struct Entry {
    int token;
    AppNotification name;
    std::function<void()> observer;
};

struct Registry {
    std::mutex mutex;
    std::vector<Entry> entries;
    int nextToken = 1;
};

// Never destroyed: observers may still be removed while the process's statics go away.
Registry& registry()
{
    // Allocated once and never deleted, so observers can still be removed while other statics are
    // torn down.
    static Registry* r = new Registry();
    return *r;
}

} // namespace

int AppNotifications::addObserver(AppNotification name, std::function<void()> observer)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    int token = r.nextToken++;
    r.entries.push_back(Entry{token, name, std::move(observer)});
    return token;
}

void AppNotifications::removeObserver(int token)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    // A token that is unknown or already removed leaves the list as it was.
    for (auto it = r.entries.begin(); it != r.entries.end(); ++it) {
        if (it->token == token) {
            r.entries.erase(it);
            return;
        }
    }
}

void AppNotifications::post(AppNotification name)
{
    std::vector<std::function<void()>> observers;
    {
        Registry& r = registry();
        std::lock_guard<std::mutex> lock(r.mutex);
        for (const Entry& e : r.entries) {
            if (e.name == name) observers.push_back(e.observer);
        }
    }
    // Runs the copies, so observers removed during this post still run this once.
    for (auto& observer : observers) observer();
}

} // namespace platform
