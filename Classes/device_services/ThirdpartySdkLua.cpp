// The SDK aggregator for scripts: login and the channel's user centre as global functions, the
// channel id constant, the table `plughub` (channel values, analytics, user and push functions)
// and, on the App Store channel, the table `ios` with the guest identifier.
//
// Arguments are read leniently with the Lua library's optional-argument readers; a wrong kind
// (a table where a text is expected) raises the library's argument error. A function whose
// plug-in is missing does nothing.
#include <map>
#include <string>
#include <vector>

#include <lua.hpp>

#include "device_services/BrelvaneGameTrackerWarper.h"
#include "int_convert.h"
#include "LocalNotifier.h"
#include "startup/LuaModules.h"
#include "PlugHub.h"
#include "device_services/ThirdpartySdk.h"
#include "utils/LuaBridge.h"
#include "LuaScriptAccess.h"

namespace {

typedef std::map<std::string, std::string> ParamMap;

plughub::AgentManager* manager()
{
    return plughub::AgentManager::getInstance();
}

// The text of a string or number at the index (numbers as their decimal text); raises the
// library's argument error for argument `arg` otherwise.
std::string textAt(lua_State* L, int index, int arg)
{
    const int type = lua_type(L, index);
    if (type != LUA_TSTRING && type != LUA_TNUMBER) luaL_typerror(L, arg, lua_typename(L, LUA_TSTRING));
    // A copy, so that converting a number does not change the value in place (table keys).
    lua_pushvalue(L, index);
    size_t length = 0;
    const char* text = lua_tolstring(L, -1, &length);
    std::string out(text, length);
    lua_pop(L, 1);
    return out;
}

// The table at argument `arg` as a map of texts.
ParamMap paramMap(lua_State* L, int arg)
{
    ParamMap params;
    if (!lua_istable(L, arg)) return params;
    luaL_checkstack(L, 4, "parameter map");
    lua_pushnil(L);
    while (lua_next(L, arg) != 0) {
        if (!lua_isnil(L, -1)) {
            std::string key = textAt(L, -2, arg);
            params[key] = textAt(L, -1, arg);
        }
        lua_pop(L, 1);
    }
    return params;
}

int startThirdPartyLogin(lua_State*)
{
    if (plughub::UserPlugin* user = manager()->getUserPlugin()) user->login();
    return 0;
}

int doOpenUserCenter(lua_State*)
{
    thirdparty_open_user_center();
    return 0;
}

int analyticsCall(lua_State* L)
{
    const std::string name = luaL_optstring(L, 1, "");
    plughub::AnalyticsPlugin* analytics = manager()->getAnalyticsPlugin();
    if (name.empty() || !analytics || !analytics->isFunctionSupported(name)) return 0;
    analytics->callFunction(name, paramMap(L, 2));
    return 0;
}

int analyticsLogEvent(lua_State* L)
{
    const std::string name = luaL_optstring(L, 1, "");
    if (name.empty()) return 0;
    const ParamMap params = paramMap(L, 2);
    if (plughub::AnalyticsPlugin* analytics = manager()->getAnalyticsPlugin()) {
        if (params.empty()) {
            analytics->logEvent(name);
        } else {
            analytics->logEvent(name, params);
        }
    }
    // The publisher's tracker hears of every event, whatever the channel offers.
    BrelvaneGameTrackerWarper::onEvent(name.c_str(), params);
    return 0;
}

int userCall(lua_State* L)
{
    const std::string name = luaL_optstring(L, 1, "");
    plughub::UserPlugin* user = manager()->getUserPlugin();
    if (name.empty() || !user || !user->isFunctionSupported(name)) return 0;
    switch (lua_type(L, 2)) {
    case LUA_TTABLE:
        user->callFunction(name, plughub::PluginParam::ofMap(paramMap(L, 2)));
        break;
    case LUA_TSTRING:
        user->callFunction(name, plughub::PluginParam::ofText(lua_tostring(L, 2)));
        break;
    case LUA_TNUMBER:
        user->callFunction(name, plughub::PluginParam::ofInt(i32_from_double(lua_tonumber(L, 2))));
        break;
    default:
        user->callFunction(name);
        break;
    }
    return 0;
}

int userIsFunctionSupported(lua_State* L)
{
    const std::string name = luaL_optstring(L, 1, "");
    plughub::UserPlugin* user = manager()->getUserPlugin();
    if (name.empty() || !user || !user->isFunctionSupported(name)) return 0;
    lua_pushboolean(L, 1);
    return 1;
}

int userIsLogined(lua_State* L)
{
    plughub::UserPlugin* user = manager()->getUserPlugin();
    lua_pushboolean(L, user && user->isLogined());
    return 1;
}

int pushStart(lua_State*)
{
    LocalNotifier::start();
    return 0;
}

int pushClose(lua_State*)
{
    LocalNotifier::stop();
    return 0;
}

// The arguments that are texts or numbers, in order (nil and other kinds are left out).
std::vector<std::string> tagList(lua_State* L)
{
    std::vector<std::string> tags;
    const int top = lua_gettop(L);
    for (int i = 1; i <= top; ++i) {
        const int type = lua_type(L, i);
        if (type == LUA_TSTRING || type == LUA_TNUMBER) tags.push_back(textAt(L, i, i));
    }
    return tags;
}

int pushSetTags(lua_State* L)
{
    const std::vector<std::string> tags = tagList(L);
    plughub::PushPlugin* push = manager()->getPushPlugin();
    if (!tags.empty() && push) push->setTags(tags);
    return 0;
}

int pushDelTags(lua_State* L)
{
    const std::vector<std::string> tags = tagList(L);
    plughub::PushPlugin* push = manager()->getPushPlugin();
    if (!tags.empty() && push) push->delTags(tags);
    return 0;
}

int pushSetAlias(lua_State* L)
{
    const char* alias = luaL_optstring(L, 1, nullptr);
    plughub::PushPlugin* push = manager()->getPushPlugin();
    if (alias && push) push->setAlias(alias);
    return 0;
}

int pushDelAlias(lua_State* L)
{
    const char* alias = luaL_optstring(L, 1, nullptr);
    plughub::PushPlugin* push = manager()->getPushPlugin();
    if (alias && push) push->delAlias(alias);
    return 0;
}

int iosGetGuestID(lua_State* L)
{
    const std::string id = BrelvaneGameTrackerWarper::getGuestID();
    lua_pushlstring(L, id.data(), id.size());
    return 1;
}

void setFunctions(lua_State* L, const luaL_Reg* functions)
{
    for (; functions->name; ++functions) {
        lua_pushcfunction(L, functions->func);
        lua_setfield(L, -2, functions->name);
    }
}

const luaL_Reg kAnalytics[] = {{"call", analyticsCall}, {"logEvent", analyticsLogEvent}, {nullptr, nullptr}};
const luaL_Reg kUser[] = {{"call", userCall},
                          {"isFunctionSupported", userIsFunctionSupported},
                          {"isLogined", userIsLogined},
                          {nullptr, nullptr}};
const luaL_Reg kPush[] = {{"start", pushStart},       {"close", pushClose},       {"setTags", pushSetTags},
                          {"delTags", pushDelTags},   {"setAlias", pushSetAlias}, {"delAlias", pushDelAlias},
                          {nullptr, nullptr}};

} // namespace

bool thirdparty_has_user_center()
{
    plughub::UserPlugin* user = manager()->getUserPlugin();
    return user && user->isFunctionSupported("enterPlatform");
}

void thirdparty_open_user_center()
{
    plughub::UserPlugin* user = manager()->getUserPlugin();
    if (user && user->isFunctionSupported("enterPlatform")) user->callFunction("enterPlatform");
}

void thirdparty_sdk_register(lua_State* L)
{
    LuaGuard guard(L);
    lua_pushcfunction(L, startThirdPartyLogin);
    lua_script::rawSetGlobal(L, "startThirdPartyLogin");
    if (thirdparty_has_user_center()) {
        lua_pushcfunction(L, doOpenUserCenter);
        lua_script::rawSetGlobal(L, "doOpenUserCenter");
    }
    lua_pushstring(L, "1000");
    lua_script::rawSetGlobal(L, "SDKPlatform_CHANNEL_ID");

    // The channel's values are copied once: later changes of the aggregator are not seen.
    const std::string channelId = manager()->getChannelId();
    const std::string params = manager()->getCustomParam();
    lua_newtable(L);
    lua_pushlstring(L, channelId.data(), channelId.size());
    lua_setfield(L, -2, "channelId");
    lua_pushlstring(L, params.data(), params.size());
    lua_setfield(L, -2, "params");
    lua_newtable(L);
    setFunctions(L, kAnalytics);
    lua_setfield(L, -2, "analytics");
    lua_newtable(L);
    setFunctions(L, kUser);
    lua_setfield(L, -2, "user");
    lua_newtable(L);
    setFunctions(L, kPush);
    lua_setfield(L, -2, "push");
    lua_script::rawSetGlobal(L, "plughub");

    if (params == "appstore") {
        lua_newtable(L);
        lua_pushcfunction(L, iosGetGuestID);
        lua_setfield(L, -2, "getGuestID");
        lua_script::rawSetGlobal(L, "ios");
    }
}
