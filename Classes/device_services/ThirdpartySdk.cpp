/*
 * Connects the SDK aggregator's user plug-in to the client. thirdparty_init starts the aggregator
 * and installs g_plugHubListener. Its onActionResult turns result codes into login, logout and
 * account-switch state and posts events to scripts. Events and the soft restart go out through a
 * replaceable pair of hooks. The life-cycle forwards toggle the toolbar and the analytics
 * sessions.
 */
#include "device_services/ThirdpartySdk.h"

#include <openssl/evp.h>

#include <cstdio>

#include "LocalNotifier.h"
#include "LuaEventDispatch.h"
#include "cocos2d.h"
#include "utils/SoftRestart.h"

namespace {

// Deployment settings of the distribution channel.
const char* const kAppKey = "6A1F2C3D-4B5E-4F60-8A7B-9C0D1E2F3A4B";
const char* const kAppSecret = "0fabf4db4fc9e28984e52b5d08b5f9df";
const char* const kPrivateKey = "A1BA13C7DCAF8846544503BE9A28BE30";
const char* const kLoginServer = "http://login.tulsk.invalid/login/index.php";

// These are channel ids compared with getChannelId() in onActionResult; kChannelMarksSwitch gets
// its own account-switch handling.
const char* const kChannelSwitchFirst = "500003";
const char* const kChannelMarksSwitch = "500017";
const char* const kChannelSwitchThird = "500020";

// By default the events go to the scripts and a logout restarts the client at the patch check.
ThirdpartyHooks defaultHooks()
{
    ThirdpartyHooks h;
    h.postLuaEvent = [](const char* name, int value, const char* text1, const char* text2) {
        _dispatch_lua_event(name, value, text1, text2);
    };
    h.requestSoftRestart = [] { zw_restart_softly(); };
    return h;
}

ThirdpartyHooks& hooks()
{
    // A function-local static is built on first use, so the defaults exist before any caller,
    // including callers that run during static initialisation.
    static ThirdpartyHooks h = defaultHooks();
    return h;
}

void postEvent(const char* name, int value, const char* text1, const char* text2)
{
    // Each hook is tested before it is called, because thirdparty_set_hooks accepts a set with
    // only one of the two functions.
    if (hooks().postLuaEvent) {
        hooks().postLuaEvent(name, value, text1, text2);
    }
}

plughub::UserPlugin* userPlugin()
{
    return plughub::AgentManager::getInstance()->getUserPlugin();
}

} // namespace

std::atomic<bool> PlugHubListener::g_isReady{false};
PlugHubListener g_plugHubListener;

void thirdparty_set_hooks(const ThirdpartyHooks& h)
{
    // A set with at least one function replaces both defaults, and the missing one stays empty; a
    // set with neither function restores the defaults.
    hooks() = h.postLuaEvent || h.requestSoftRestart ? h : defaultHooks();
}

std::string PlugHubListener::getCurrentUserID()
{
    plughub::UserPlugin* user = userPlugin();
    return user ? user->getUserID() : std::string();
}

void PlugHubListener::processLoginRespond(const char* message)
{
    loggedIn = true;
    postEvent("THIRDPARTYSDK_LOGIN_RT", 0, message ? message : "", "");
    plughub::UserPlugin* user = userPlugin();
    if (user) {
        // The user id is kept so that later codes 2 and 15 can tell, through sameUser, whether the
        // account changed.
        userId = user->getUserID();
        if (user->isFunctionSupported("showToolBar")) {
            user->callFunction("showToolBar", plughub::PluginParam::ofInt(3));
        }
    }
}

void PlugHubListener::processLogout()
{
    if (!loggedIn) {
        return;
    }
    plughub::UserPlugin* user = userPlugin();
    if (user && user->isFunctionSupported("hideToolBar")) {
        user->callFunction("hideToolBar");
    }
    loggedIn = false;
    userId = "";
    if (hooks().requestSoftRestart) {
        hooks().requestSoftRestart();
    }
}

void PlugHubListener::onActionResult(plughub::UserPlugin*, int code, const char* message)
{
    // Every code is first posted to scripts, with a null second text, before the switch adds its
    // own handling.
    postEvent("EVENT_PLUGHUB_USER_RESULT", code, message ? message : "", nullptr);
    const std::string channel = plughub::AgentManager::getInstance()->getChannelId();
    auto sameUser = [this] { return getCurrentUserID() == userId; };
    switch (code) {
    case 0:
        g_isReady.store(true);
        break;
    case 2:
    case 15:
        // On kChannelMarksSwitch, a repeated success while logged in only logs out when the user
        // changed; it never runs processLoginRespond again.
        if (channel == kChannelMarksSwitch && loggedIn) {
            if (!sameUser()) {
                processLogout();
                switchingAccount = false;
            }
        } else if (switchingAccount) {
            switchingAccount = false;
            if (!sameUser()) {
                processLogout();
            }
        } else {
            processLoginRespond(message);
        }
        break;
    case 3:
    case 5:
    case 8:
        postEvent("THIRDPARTYSDK_LOGIN_RT", code, "", "");
        break;
    case 6:
        // Code 6 always posts a login result of 6, after logging out first on kChannelMarksSwitch
        // or during a switch.
        if (channel == kChannelMarksSwitch || switchingAccount) {
            switchingAccount = false;
            processLogout();
        }
        postEvent("THIRDPARTYSDK_LOGIN_RT", 6, "", "");
        break;
    case 7:
        // On kChannelSwitchFirst and kChannelSwitchThird, code 7 always logs out. On
        // kChannelMarksSwitch it starts a switch and does not log out. On other channels it logs
        // out unless a switch started by code 9 is under way.
        if (channel == kChannelSwitchFirst || channel == kChannelSwitchThird) {
            switchingAccount = false;
        } else if (channel == kChannelMarksSwitch) {
            switchingAccount = true;
        }
        if (!switchingAccount) {
            processLogout();
        }
        break;
    case 9:
        switchingAccount = true;
        break;
    case 10:
        switchingAccount = false;
        break;
    default:
        break;
    }
}

// Without a user plug-in no listener is installed, so g_isReady, which only code 0 in
// onActionResult sets, stays false.
void thirdparty_init(void*)
{
    plughub::AgentManager* manager = plughub::AgentManager::getInstance();
    manager->init(kAppKey, kAppSecret, kPrivateKey, kLoginServer);
    manager->loadAllPlugins();
    if (manager->getUserPlugin()) {
        manager->getUserPlugin()->setActionListener(&g_plugHubListener);
    }
}

bool thirdparty_is_ready()
{
    return PlugHubListener::g_isReady.load();
}

const char* thirdparty_get_channel_name()
{
    return "plughub";
}

std::string thirdparty_get_channel_id()
{
    return plughub::AgentManager::getInstance()->getChannelId();
}

void thidparty_did_become_active()
{
    plughub::AgentManager* manager = plughub::AgentManager::getInstance();
    plughub::UserPlugin* user = manager->getUserPlugin();
    if (user && user->isFunctionSupported("showToolBar") && user->isLogined()) {
        user->callFunction("showToolBar", plughub::PluginParam::ofInt(3));
    }
    if (manager->getAnalyticsPlugin()) {
        manager->getAnalyticsPlugin()->startSession();
    }
}

void thidparty_did_enter_background()
{
    plughub::AgentManager* manager = plughub::AgentManager::getInstance();
    plughub::UserPlugin* user = manager->getUserPlugin();
    if (user && user->isFunctionSupported("hideToolBar")) {
        user->callFunction("hideToolBar");
    }
    if (manager->getAnalyticsPlugin()) {
        manager->getAnalyticsPlugin()->stopSession();
    }
}

bool thirdparty_handel_open_url(void*, void*)
{
    return false;
}

void MyNotificaionHelper_sendNotification(const char* title, const char* body, int fireTime, int id, int repeat)
{
    LocalNotifier::scheduleNotification(title ? title : "", body ? body : "", fireTime, id, repeat);
}

std::string thirdparty_md5(const std::string& text)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // EVP_Digest stores the digest size in length. Each byte becomes two lowercase hex digits
    // through a three-byte buffer, whose third byte holds snprintf's terminating null.
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr);
    std::string out;
    char hex[3];
    for (unsigned int i = 0; i < length; ++i) {
        snprintf(hex, sizeof(hex), "%02x", digest[i]);
        out += hex;
    }
    return out;
}
