#pragma once
// The Linux notification service: the scheduled local notifications and the badge, kept in a JSON
// file of the writable directory so that they survive restarts, and delivered while the client
// runs (through the desktop's notification service when there is one, else only to the log).
//
// {"badge": 0, "notifications": [{"id": 3, "alertBody": "title, body", "fireDate": 1767225600,
//   "repeatInterval": "day", "badge": 1, "sound": "default"}]}     ("repeatInterval": "none" too)
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "LocalNotifier.h"

extern const char* const kNotificationStoreFile;

// How a due notification is shown.
typedef std::function<void(const LocalNotification&)> NotificationPresenter;

class NotificationStore : public NotificationService {
public:
    enum Delivery {
        DeliverInBackground,  // a thread of the store delivers each notification when it is due
        DeliverOnRequest,     // only deliverDue delivers (tests)
    };

    // Reads the store at path (none yet: empty). An empty presenter shows notifications on the
    // desktop (DesktopNotifications.h).
    NotificationStore(const std::string& path, Delivery delivery, NotificationPresenter presenter = {});
    ~NotificationStore() override;

    std::vector<LocalNotification> scheduled() override;
    void schedule(const LocalNotification& notification) override;
    void cancelWithId(int id) override;
    void setBadge(int number) override;
    int badge() override;
    // Linux asks no permission for notifications; these only go to the log.
    void requestPermission() override;
    void unregisterRemoteNotifications() override;

    // Shows every notification due at `now` (seconds after 1970): a daily one then moves on to its
    // first time after now, any other is removed; the badge takes the shown one's number.
    // Answers how many were shown.
    int deliverDue(int64_t now);

    const std::string& path() const { return _path; }

private:
    void load();
    // Writes the store (mutex held); a store that could not be read is first kept aside.
    void save();
    void deliveryLoop();

    const std::string _path;
    NotificationPresenter _presenter;
    std::mutex _mutex;
    std::condition_variable _changed;
    std::vector<LocalNotification> _items;
    int _badge = 0;
    bool _unreadable = false;
    bool _stopping = false;
    std::thread _thread;
};
