/*
 * Routes LocalNotifier's static calls to the process-wide NotificationService. That service is a
 * NotificationStore on the writable directory's JSON file unless another was set. Scheduling
 * cancels the id first and then schedules the title and body joined; init and the push calls are
 * empty. RecordingNotificationService logs each call as text and keeps the schedule and the badge
 * in memory.
 */
#include "LocalNotifier.h"

#include <algorithm>
#include <ctime>

#include "NotificationStore.h"
#include "base/CCConsole.h"
#include "platform/CCFileUtils.h"

namespace {
std::unique_ptr<NotificationService>& current()
{
    static std::unique_ptr<NotificationService> service;
    return service;
}
} // namespace

void RecordingNotificationService::schedule(const LocalNotification& notification)
{
    calls.push_back("schedule " + std::to_string(notification.id));
    _scheduled.push_back(notification);
}

void RecordingNotificationService::cancelWithId(int id)
{
    calls.push_back("cancel " + std::to_string(id));
    // Every entry with this id is removed, duplicates included; the call is logged even when
    // nothing matches.
    _scheduled.erase(std::remove_if(_scheduled.begin(), _scheduled.end(),
                                    [id](const LocalNotification& n) { return n.id == id; }),
                     _scheduled.end());
}

void RecordingNotificationService::setBadge(int number)
{
    calls.push_back("badge " + std::to_string(number));
    _badge = number;
}

void LocalNotifier::init(const void*) {}

void LocalNotifier::setBadge(int number)
{
    platform_notifications()->setBadge(number);
}

void LocalNotifier::didRegisterForRemoteNotificationsWithDeviceToken(const std::string&) {}

void LocalNotifier::handleRemoteNotification(const std::map<std::string, std::string>&) {}

void LocalNotifier::start()
{
    platform_notifications()->requestPermission();
}

void LocalNotifier::stop()
{
    platform_notifications()->unregisterRemoteNotifications();
}

void LocalNotifier::scheduleNotification(const std::string& title, const std::string& body, int fireTime, int id,
                                         int repeat)
{
    NotificationService* service = platform_notifications();
    // Cancelling first means scheduling the same id twice leaves only the second notification.
    service->cancelWithId(id);

    LocalNotification notification;
    notification.id = id;
    // Example: title "Hi" and body "come back" give "Hi, come back".
    notification.alertBody = title + ", " + body;
    notification.fireDate = fireTime;
    notification.repeatDaily = repeat != 0;

    // The log shows now minus the fire time, which is positive for a time in the past: now 1000
    // and fireTime 400 log 600.
    const int64_t now = static_cast<int64_t>(time(nullptr));
    cocos2d::log("notify %d data (%lld/%d=%lld) %s", id, static_cast<long long>(now), fireTime,
                 static_cast<long long>(now - fireTime), notification_date_description(fireTime).c_str());
    service->schedule(notification);
}

std::string notification_date_description(int64_t seconds)
{
    time_t t = static_cast<time_t>(seconds);
    struct tm parts;
    char text[64];
    // If gmtime_r fails or strftime's result does not fit, the plain number of seconds is
    // returned; 0 gives "1970-01-01 00:00:00 +0000".
    if (!gmtime_r(&t, &parts) || strftime(text, sizeof(text), "%Y-%m-%d %H:%M:%S +0000", &parts) == 0) {
        return std::to_string(seconds);
    }
    return text;
}

NotificationService* platform_notifications()
{
    // The store is created with background delivery on the first call, so its delivery thread
    // starts at that moment.
    if (!current()) {
        const std::string path = cocos2d::FileUtils::getInstance()->getWritablePath() + kNotificationStoreFile;
        current().reset(new NotificationStore(path, NotificationStore::DeliverInBackground));
    }
    return current().get();
}

void platform_set_notifications(std::unique_ptr<NotificationService> service)
{
    // The previous service is destroyed here; for a NotificationStore that stops and joins its
    // delivery thread.
    current() = std::move(service);
}
