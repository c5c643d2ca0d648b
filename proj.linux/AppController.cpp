#include "AppController.h"

#include "AlertView.h"
#include "AppNotifications.h"
#include "ThirdpartySdk.h"
#include "network/CurlSupport.h"

void app_controller_launch()
{
    platform::AlertViews::install();
    zw_curl_global_init();
    thirdparty_init(nullptr);
}

void app_controller_will_terminate()
{
    platform::AppNotifications::post(platform::AppNotification::WillTerminate);
}
