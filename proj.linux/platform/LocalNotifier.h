#pragma once
// Local notifications and the application badge. The scripts schedule reminders through
// `LocalNotifier::scheduleNotification`; the application delegate resets the badge at launch and
// on every return to the foreground. No push service is involved: the push-related calls do
// nothing. Main thread.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// One scheduled local notification.
struct LocalNotification {
    int id = 0;                    // the user information's "id"
    std::string alertBody;         // the title and the body joined by ", "
    int64_t fireDate = 0;          // seconds after 1 January 1970, UTC
    bool repeatDaily = false;
    int badge = 1;                 // the badge number the application shows once it is delivered
    std::string sound = "default";
};

// What the system offers for local notifications and the badge.
class NotificationService {
public:
    virtual ~NotificationService() {}
    virtual std::vector<LocalNotification> scheduled() = 0;
    virtual void schedule(const LocalNotification& notification) = 0;
    // Cancels every scheduled notification whose user information holds this id.
    virtual void cancelWithId(int id) = 0;
    virtual void setBadge(int number) = 0;
    virtual int badge() = 0;
    // Asks the user to allow alerts, badges and sounds, where the system has such a request.
    virtual void requestPermission() = 0;
    virtual void unregisterRemoteNotifications() = 0;
};

// Keeps everything in memory and records the calls ("schedule 3", "cancel 3", "badge 0",
// "requestPermission", "unregisterRemoteNotifications").
class RecordingNotificationService : public NotificationService {
public:
    std::vector<LocalNotification> scheduled() override { return _scheduled; }
    void schedule(const LocalNotification& notification) override;
    void cancelWithId(int id) override;
    void setBadge(int number) override;
    int badge() override { return _badge; }
    void requestPermission() override { calls.push_back("requestPermission"); }
    void unregisterRemoteNotifications() override { calls.push_back("unregisterRemoteNotifications"); }

    std::vector<std::string> calls;

private:
    std::vector<LocalNotification> _scheduled;
    int _badge = 0;
};

class LocalNotifier {
public:
    static void init(const void* launchOptions = nullptr);
    static void setBadge(int number);
    static void didRegisterForRemoteNotificationsWithDeviceToken(const std::string& token);
    static void handleRemoteNotification(const std::map<std::string, std::string>& userInfo);
    static void start();
    static void stop();
    // Replaces any notification with the same id by one that fires fireTime seconds after
    // 1 January 1970 (UTC) with the text "title, body", the default sound and badge 1, daily when
    // repeat is not 0. A fire time in the past is kept as it is.
    static void scheduleNotification(const std::string& title, const std::string& body, int fireTime, int id,
                                     int repeat);
};

// "YYYY-MM-DD HH:MM:SS +0000" for a time in seconds after 1970 (UTC).
std::string notification_date_description(int64_t seconds);

// The service in use: one that was set, else the JSON store of the writable directory
// (NotificationStore.h), which delivers due notifications while the client runs.
NotificationService* platform_notifications();
void platform_set_notifications(std::unique_ptr<NotificationService> service);
