#pragma once
// The application's life-cycle notifications, as the device posts them to whoever observes: the
// application entered the background, became active, or is about to end. The application shell
// posts them; observers run on the posting thread (the main thread), in the order they were added.
#include <functional>

namespace platform {

enum class AppNotification { DidEnterBackground, DidBecomeActive, WillTerminate };

class AppNotifications {
public:
    // Answers a token for removeObserver (never 0).
    static int addObserver(AppNotification name, std::function<void()> observer);
    static void removeObserver(int token);
    // Calls the observers of the notification. An observer may add or remove observers; those
    // changes count from the next post on.
    static void post(AppNotification name);
};

} // namespace platform
