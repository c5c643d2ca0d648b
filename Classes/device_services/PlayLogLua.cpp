// The usage reports for scripts: the table `PlayLog`, which reports the player's account, level
// and server to the event tracker, and the table `BXGame`, whose functions do nothing.

#include <lua.hpp>

#include "device_services/BrelvaneGameTrackerWarper.h"
#include "int_convert.h"
#include "startup/LuaModules.h"
#include "device_services/ThirdpartySdk.h"
#include "LuaScriptAccess.h"

namespace {

const char* const kTrackerAppId = "kemo-tqazrvyplhudsfgx";

int setAccount(lua_State* L)
{
    const char* account = luaL_checkstring(L, 1);
    // Type 1; the sex 3 is outside 0..2 and so reported as 2.
    BrelvaneGameTrackerWarper::setUserInfo(account, 1, 3, 0);
    return 0;
}

int setAccountName(lua_State* L)
{
    luaL_checkstring(L, 1);
    return 0;
}

int setLevel(lua_State* L)
{
    BrelvaneGameTrackerWarper::setLevel(i32_from_double(luaL_checknumber(L, 1)));
    return 0;
}

int setGameServer(lua_State* L)
{
    BrelvaneGameTrackerWarper::setServer(luaL_checkstring(L, 1));
    return 0;
}

int doNothing(lua_State*)
{
    return 0;
}

const luaL_Reg kPlayLog[] = {
    {"setAccount", setAccount},
    {"setAccountType", doNothing},
    {"setAccountName", setAccountName},
    {"setLevel", setLevel},
    {"setGender", doNothing},
    {"setAge", doNothing},
    {"setGameServer", setGameServer},
    {nullptr, nullptr},
};

const luaL_Reg kBXGame[] = {
    {"setAccount", doNothing},
    {"setLevel", doNothing},
    {nullptr, nullptr},
};

} // namespace

void playlog_register_script(lua_State* L)
{
    BrelvaneGameTrackerWarper::init(kTrackerAppId, thirdparty_get_channel_id().c_str());
    lua_script::registerModule(L, "PlayLog", kPlayLog);
    lua_pop(L, 1);
    lua_script::registerModule(L, "BXGame", kBXGame);
    lua_pop(L, 1);
}
