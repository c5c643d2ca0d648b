/*
 * Brings up device-side services before the engine runs and routes the window's life-cycle events
 * to the director, the application delegate, the thirdparty calls and the observers of the app
 * notifications. Events reach app_controller_life_cycle only after app_controller_launch installs
 * it as the handler.
 */
#include "AppController.h"

#include "AlertView.h"
#include "AppNotifications.h"
#include "LocalNotifier.h"
#include "device_services/ThirdpartySdk.h"
#include "cocos2d.h"
#include "network/CurlSupport.h"

void app_controller_launch()
{
    platform::AlertViews::install();
    zw_curl_global_init();
    thirdparty_init(nullptr);
    LocalNotifier::init();
    LocalNotifier::setBadge(0);
    cocos2d::GLViewSDL::setLifeCycleHandler(app_controller_life_cycle);
}

void app_controller_life_cycle(cocos2d::AppLifeCycleEvent event)
{
    using cocos2d::AppLifeCycleEvent;
    // This may be null; only the background and foreground cases call the delegate, and both check
    // for null first.
    cocos2d::Application* app = cocos2d::Application::getInstance();
    switch (event) {
    case AppLifeCycleEvent::WillResignActive:
        cocos2d::Director::getInstance()->pause();
        break;
    case AppLifeCycleEvent::DidBecomeActive:
        // The engine first, then the channel's tool bar and analytics session.
        cocos2d::Director::getInstance()->resume();
        thidparty_did_become_active();
        platform::AppNotifications::post(platform::AppNotification::DidBecomeActive);
        break;
    case AppLifeCycleEvent::DidEnterBackground:
        if (app) app->applicationDidEnterBackground();
        thidparty_did_enter_background();
        platform::AppNotifications::post(platform::AppNotification::DidEnterBackground);
        break;
    case AppLifeCycleEvent::WillEnterForeground:
        // The badge is cleared on every return to the foreground, as well as at launch.
        LocalNotifier::setBadge(0);
        if (app) app->applicationWillEnterForeground();
        break;
    }
}

void app_controller_will_terminate()
{
    platform::AppNotifications::post(platform::AppNotification::WillTerminate);
}
