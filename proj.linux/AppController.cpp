#include "AppController.h"

#include "AlertView.h"
#include "AppNotifications.h"
#include "LocalNotifier.h"
#include "ThirdpartySdk.h"
#include "network/CurlSupport.h"

void app_controller_launch()
{
    platform::AlertViews::install();
    zw_curl_global_init();
    thirdparty_init(nullptr);
    LocalNotifier::init();
    LocalNotifier::setBadge(0);
}

void app_controller_will_terminate()
{
    platform::AppNotifications::post(platform::AppNotification::WillTerminate);
}
