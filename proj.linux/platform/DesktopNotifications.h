#pragma once
// Shows a notification through the desktop's notification service (org.freedesktop.Notifications
// on the session bus). False when there is no session bus or no service answered.
#include <string>

bool desktop_show_notification(const std::string& summary, const std::string& body);
