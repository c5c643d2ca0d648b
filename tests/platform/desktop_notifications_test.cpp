// Delivery through the desktop's notification service: a private session bus (dbus-daemon) with
// a stand-in for org.freedesktop.Notifications that records what it is asked to show.
#include <gtest/gtest.h>

#include <gio/gio.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "DesktopNotifications.h"
#include "NotificationStore.h"
#include "temp_folder.h"

namespace {

// Declares only the Notify method, with one uint32 out-argument. Its in-arguments match the format
// string that the handler in serve unpacks.
const char kIntrospection[] =
    "<node><interface name='org.freedesktop.Notifications'>"
    "<method name='Notify'><arg type='s' direction='in'/><arg type='u' direction='in'/>"
    "<arg type='s' direction='in'/><arg type='s' direction='in'/><arg type='s' direction='in'/>"
    "<arg type='as' direction='in'/><arg type='a{sv}' direction='in'/><arg type='i' direction='in'/>"
    "<arg type='u' direction='out'/></method></interface></node>";

struct Shown {
    std::string app, summary, body;
};

class DesktopNotificationsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Keeps both the old value and whether it existed, so TearDown can restore it or unset it.
        const char* previous = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        _previousAddress = previous ? previous : "";
        _hadAddress = previous != nullptr;
        const std::string address = "unix:path=" + _dir.path() + "bus";
        // The child execs dbus-daemon with --nofork, so the forked pid is the daemon itself, and
        // TearDown's SIGTERM and waitpid reach it.
        _daemon = fork();
        ASSERT_GE(_daemon, 0);
        if (_daemon == 0) {
            const std::string arg = "--address=" + address;
            execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--nopidfile", arg.c_str(),
                   static_cast<char*>(nullptr));
            // _exit runs only if exec failed, so the child never returns into the test or runs the
            // parent's exit handlers.
            _exit(127);
        }
        // The bus is there once a client can connect.
        for (int i = 0; i < 200 && !_server; ++i) {
            _server = g_dbus_connection_new_for_address_sync(
                address.c_str(),
                GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                     G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                nullptr, nullptr, nullptr);
            if (!_server) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ASSERT_NE(_server, nullptr) << "no private session bus";
        // The address is exported only after the bus answers, so code under test finds a live bus
        // through DBUS_SESSION_BUS_ADDRESS.
        setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    }

    void TearDown() override
    {
        // The serving thread stops before _server is released, so it never dispatches on a freed
        // connection.
        stopServing();
        if (_server) g_object_unref(_server);
        if (_daemon > 0) {
            kill(_daemon, SIGTERM);
            waitpid(_daemon, nullptr, 0);
        }
        if (_hadAddress) {
            setenv("DBUS_SESSION_BUS_ADDRESS", _previousAddress.c_str(), 1);
        } else {
            unsetenv("DBUS_SESSION_BUS_ADDRESS");
        }
    }

    // Takes the service's name and answers its calls on a thread of its own.
    void serve()
    {
        _context = g_main_context_new();
        _loop = g_main_loop_new(_context, FALSE);
        // The private context is thread-default while the object is registered, so its method
        // calls are dispatched on _context, which later runs on _thread.
        g_main_context_push_thread_default(_context);
        GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
        static const GDBusInterfaceVTable vtable = {
            [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
               GDBusMethodInvocation* invocation, gpointer self) {
                const gchar *app = nullptr, *icon = nullptr, *summary = nullptr, *body = nullptr;
                guint32 replaces = 0;
                // Passing nullptr skips the array, dictionary and int arguments; replaces and icon
                // are read but not kept.
                g_variant_get(parameters, "(&su&s&s&sasa{sv}i)", &app, &replaces, &icon, &summary, &body, nullptr,
                              nullptr, nullptr);
                auto* test = static_cast<DesktopNotificationsTest*>(self);
                {
                    // The handler runs on the serving thread while the test reads through shown(),
                    // so both sides take _mutex.
                    std::lock_guard<std::mutex> lock(test->_mutex);
                    test->_shown.push_back(Shown{app, summary, body});
                }
                // Every Notify call is answered with id 1.
                g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", 1u));
            },
            nullptr, nullptr, {nullptr}};
        g_dbus_connection_register_object(_server, "/org/freedesktop/Notifications", info->interfaces[0], &vtable,
                                          this, nullptr, nullptr);
        g_dbus_node_info_unref(info);
        GVariant* reply = g_dbus_connection_call_sync(
            _server, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
            g_variant_new("(su)", "org.freedesktop.Notifications", 4u), G_VARIANT_TYPE("(u)"),
            G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
        // The name request is synchronous, with a timeout of 5000 ms, and completes before the
        // loop thread starts.
        ASSERT_NE(reply, nullptr);
        g_variant_unref(reply);
        // A context is thread-default per thread, so it is popped here and pushed again inside the
        // serving thread.
        g_main_context_pop_thread_default(_context);
        _thread = std::thread([this] {
            g_main_context_push_thread_default(_context);
            g_main_loop_run(_loop);
            g_main_context_pop_thread_default(_context);
        });
    }

    void stopServing()
    {
        // A null _loop means serve never ran or the loop has already stopped, so TearDown may call
        // this safely after a test did.
        if (!_loop) return;
        g_main_loop_quit(_loop);
        // Wakes the context so that a loop blocked in poll sees the quit.
        g_main_context_wakeup(_context);
        if (_thread.joinable()) _thread.join();
        g_main_loop_unref(_loop);
        g_main_context_unref(_context);
        _loop = nullptr;
    }

    std::vector<Shown> shown()
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // Returns a copy, so callers can read it after the lock is released.
        return _shown;
    }

    TempFolder _dir;
    pid_t _daemon = -1;
    GDBusConnection* _server = nullptr;
    GMainContext* _context = nullptr;
    GMainLoop* _loop = nullptr;
    std::thread _thread;
    std::mutex _mutex;
    std::vector<Shown> _shown;
    std::string _previousAddress;
    bool _hadAddress = false;
};

TEST_F(DesktopNotificationsTest, ADueNotificationReachesTheDesktopsService)
{
    serve();
    NotificationStore store(_dir.path() + "store.json", NotificationStore::DeliverOnRequest);
    LocalNotification n;
    n.id = 4;
    n.alertBody = "\xe4\xbd\x93\xe5\x8a\x9b, \xe5\xb7\xb2\xe6\xbb\xa1";
    n.fireDate = 100;
    store.schedule(n);
    // The fire date 100 is not after 200, so exactly one notification is due and shown.
    EXPECT_EQ(store.deliverDue(200), 1);
    std::vector<Shown> got = shown();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].app, "TulskMobile");
    EXPECT_EQ(got[0].summary, "TulskMobile");
    EXPECT_EQ(got[0].body, "\xe4\xbd\x93\xe5\x8a\x9b, \xe5\xb7\xb2\xe6\xbb\xa1");

    // A text that is not UTF-8 is mended, not refused.
    EXPECT_TRUE(desktop_show_notification("TulskMobile", "bad \xff text"));
    ASSERT_EQ(shown().size(), 2u);
    // Only the valid prefix is checked, because the replacement for the invalid byte is not pinned
    // down.
    EXPECT_EQ(shown()[1].body.substr(0, 4), "bad ");
}

TEST_F(DesktopNotificationsTest, WithoutTheServiceTheCallFailsAndDeliveryGoesOn)
{
    // The bus is there, but nobody has the service's name.
    EXPECT_FALSE(desktop_show_notification("TulskMobile", "nobody listens"));
    NotificationStore store(_dir.path() + "store.json", NotificationStore::DeliverOnRequest);
    LocalNotification n;
    n.fireDate = 1;
    store.schedule(n);
    // A failed show still counts as delivered and removes the notification from the schedule.
    EXPECT_EQ(store.deliverDue(2), 1);
    EXPECT_TRUE(store.scheduled().empty());
}

TEST(DesktopNotificationsNoBus, WithoutASessionBusNothingIsTried)
{
    const char* previous = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const std::string kept = previous ? previous : "";
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string keptRuntime = runtime ? runtime : "";
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    // With the address unset and the runtime directory pointing at a missing path, neither source
    // of a session bus is available.
    setenv("XDG_RUNTIME_DIR", "/nonexistent-runtime-dir", 1);
    EXPECT_FALSE(desktop_show_notification("TulskMobile", "text"));
    // Restores each variable to its old value, or leaves it unset if it was unset.
    if (previous) setenv("DBUS_SESSION_BUS_ADDRESS", kept.c_str(), 1);
    if (runtime) {
        setenv("XDG_RUNTIME_DIR", keptRuntime.c_str(), 1);
    } else {
        unsetenv("XDG_RUNTIME_DIR");
    }
}

} // namespace
