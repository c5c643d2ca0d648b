// The Linux stand-ins the event tracker reads: the device's facts and the application's
// notifications.
#include <gtest/gtest.h>

#include <sys/utsname.h>

#include <regex>
#include <vector>

#include "AppNotifications.h"
#include "DeviceFacts.h"
#include "base/CCUserDefault.h"
#include "platform/CCFileUtils.h"
#include "temp_folder.h"

using platform::AppNotification;
using platform::AppNotifications;

// Runs with a temporary folder as the writable root, so the settings file that stores the
// advertising identifier is created fresh for this test.
TEST(DeviceFacts, KeepOneAdvertisingIdentifierPerInstallation)
{
    TempFolder dir;
    // Both singletons are destroyed before the root changes, so neither keeps a settings path or
    // cached value from an earlier test.
    cocos2d::UserDefault::destroyInstance();
    cocos2d::FileUtils::destroyInstance();
    cocos2d::FileUtils::setWritableRoot(dir.path());

    const platform::DeviceFacts first = platform::device_facts();
    // Uppercase hexadecimal in groups of 8-4-4-4-12 characters, the text form of a UUID.
    EXPECT_TRUE(std::regex_match(first.advertisingId, std::regex("[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}")))
        << first.advertisingId;
    // Gives the same identifier only if it was written to the settings file, not just kept in
    // memory.
    cocos2d::UserDefault::destroyInstance(); // the next run reads the settings file again
    EXPECT_EQ(first.advertisingId, platform::device_facts().advertisingId);

    utsname names;
    ASSERT_EQ(0, uname(&names));
    EXPECT_EQ(names.release, first.systemVersion);
    EXPECT_FALSE(first.hardwareModel.empty());
    EXPECT_TRUE(first.carrierName.empty());
    // Headless, without a view: no screen.
    EXPECT_EQ(0, first.screenWidth);
    EXPECT_EQ(0, first.screenHeight);

    // Drops the singletons and clears the root, so later tests do not keep using this test's
    // folder.
    cocos2d::UserDefault::destroyInstance();
    cocos2d::FileUtils::destroyInstance();
    cocos2d::FileUtils::setWritableRoot("");
}

TEST(AppNotifications, ReachTheirObserversInOrderUntilRemoved)
{
    std::vector<std::string> heard;
    int first = AppNotifications::addObserver(AppNotification::DidEnterBackground, [&] { heard.push_back("bg 1"); });
    // Declared before the lambda is assigned because the lambda captures it by reference and reads
    // it only when called, after the assignment has stored the id.
    int second = 0;
    second = AppNotifications::addObserver(AppNotification::DidEnterBackground, [&] {
        heard.push_back("bg 2");
        AppNotifications::removeObserver(second); // an observer may leave while it is called
    });
    int active = AppNotifications::addObserver(AppNotification::DidBecomeActive, [&] { heard.push_back("active"); });
    // A valid observer id is never 0.
    EXPECT_NE(0, first);

    AppNotifications::post(AppNotification::DidEnterBackground);
    AppNotifications::post(AppNotification::DidBecomeActive);
    // No observer listens for this notification, so nothing is recorded.
    AppNotifications::post(AppNotification::WillTerminate);
    AppNotifications::post(AppNotification::DidEnterBackground);
    // The second background post reaches only the first observer, because the second one removed
    // itself during the first post.
    EXPECT_EQ(std::vector<std::string>({"bg 1", "bg 2", "active", "bg 1"}), heard);

    AppNotifications::removeObserver(first);
    AppNotifications::removeObserver(active);
    AppNotifications::post(AppNotification::DidEnterBackground);
    // With every observer removed, the last post adds nothing.
    EXPECT_EQ(4u, heard.size());
}
