#pragma once
// The client's side of the channel's SDK aggregator: start-up, the user-action listener with its
// readiness flag and login state, and the application life-cycle forwards.
#include <atomic>
#include <functional>
#include <string>

#include "PlugHub.h"

class PlugHubListener : public plughub::UserActionListener {
public:
    void onActionResult(plughub::UserPlugin* plugin, int code, const char* message) override;
    void processLoginRespond(const char* message);
    void processLogout();
    std::string getCurrentUserID();

    bool loggedIn = false;
    bool switchingAccount = false;
    std::string userId;

    // Set when the aggregator reports code 0; the patch thread polls it.
    static std::atomic<bool> g_isReady;
};

// The one listener of the process.
extern PlugHubListener g_plugHubListener;

// Where the glue's effects go. By default: events through `_dispatch_lua_event`, the soft restart
// through the director with a new patch check scene. Tests replace them; empty hooks restore these.
struct ThirdpartyHooks {
    std::function<void(const char* name, int value, const char* text1, const char* text2)> postLuaEvent;
    std::function<void()> requestSoftRestart;
};
void thirdparty_set_hooks(const ThirdpartyHooks& hooks);

void thirdparty_init(void* rootViewController);
bool thirdparty_is_ready();
const char* thirdparty_get_channel_name();
std::string thirdparty_get_channel_id();
void thidparty_did_become_active();
void thidparty_did_enter_background();
bool thirdparty_handel_open_url(void* url, void* sourceApplication);
void MyNotificaionHelper_sendNotification(const char* title, const char* body, int fireTime, int id, int repeat);

// Whether the user plug-in exists and supports "enterPlatform" (the channel's user centre), and
// opening it.
bool thirdparty_has_user_center();
void thirdparty_open_user_center();

// Lowercase hexadecimal MD5 digest of the text's bytes (32 characters).
std::string thirdparty_md5(const std::string& text);
