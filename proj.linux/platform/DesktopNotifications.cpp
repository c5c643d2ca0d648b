/*
 * Posts one desktop notification as a synchronous Notify call on the session bus. It first checks
 * that a bus already exists and bails out with false otherwise. The texts are made valid UTF-8
 * before the call, and any failure is logged and answered with false.
 */
#include "DesktopNotifications.h"

#include <gio/gio.h>
#include <sys/stat.h>

#include <cstdlib>

#include "base/CCConsole.h"

namespace {

// Only a bus that is already there is used: without one, GLib would try to start a bus of its own.
bool sessionBusKnown()
{
    // A bus address set in the environment counts as an existing bus, even if nothing listens
    // there.
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address) return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) return false;
    struct stat st;
    // Otherwise the bus counts only if a socket named bus lies in the runtime directory.
    return stat((std::string(runtime) + "/bus").c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

} // namespace

bool desktop_show_notification(const std::string& summary, const std::string& body)
{
    if (!sessionBusKnown()) return false;
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus) {
        cocos2d::log("notifications: no session bus: %s", error ? error->message : "?");
        g_clear_error(&error);
        return false;
    }
    // Empty actions and hints: a plain notification with no buttons.
    GVariantBuilder actions;
    g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
    GVariantBuilder hints;
    g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
    // The bus carries only valid UTF-8: a script's text that is not is mended first.
    gchar* validSummary = g_utf8_make_valid(summary.c_str(), -1);
    gchar* validBody = g_utf8_make_valid(body.c_str(), -1);
    // Arguments: app name, replaces id 0 (a new notification), no icon, summary, body, actions,
    // hints, and expire timeout -1 (the server's default); the call waits at most 2000 ms.
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.Notifications", "/org/freedesktop/Notifications", "org.freedesktop.Notifications",
        "Notify",
        g_variant_new("(susssasa{sv}i)", "TulskMobile", 0u, "", validSummary, validBody, &actions, &hints, -1),
        G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, &error);
    g_free(validSummary);
    g_free(validBody);
    // Freed before the reply is checked, so it is released on both paths.
    g_object_unref(bus);
    if (!reply) {
        cocos2d::log("notifications: the desktop's notification service did not answer: %s",
                     error ? error->message : "?");
        g_clear_error(&error);
        return false;
    }
    // The reply holds only the new notification's id, which is not kept.
    g_variant_unref(reply);
    return true;
}
