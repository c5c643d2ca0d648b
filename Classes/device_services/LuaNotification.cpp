// The scripts' table "MyNotification": local notifications scheduled through LocalNotifier.
#include "int_convert.h"
#include "startup/LuaModules.h"
#include "device_services/ThirdpartySdk.h"

extern "C" {
#include "lauxlib.h"
#include "lua.h"
}

#include "LuaScriptAccess.h"

namespace {

// MyNotification.sendNotification(title = "", body = "", fireTime = 0, id = 0, repeat = 0)
int lua_sendNotification(lua_State* L)
{
    const char* title = luaL_optstring(L, 1, "");
    const char* body = luaL_optstring(L, 2, "");
    // Lua numbers are doubles; they are converted with i32_from_double, and a missing or nil
    // argument gives 0.
    const int fireTime = i32_from_double(luaL_optnumber(L, 3, 0));
    const int id = i32_from_double(luaL_optnumber(L, 4, 0));
    const int repeat = i32_from_double(luaL_optnumber(L, 5, 0));
    // Both texts default to empty, so the helper never receives null from here.
    MyNotificaionHelper_sendNotification(title, body, fireTime, id, repeat);
    return 0;
}

const luaL_Reg kFunctions[] = {
    {"sendNotification", lua_sendNotification},
    {nullptr, nullptr},
};

} // namespace

void MyNotification_register_script(lua_State* L)
{
    lua_script::registerModule(L, "MyNotification", kFunctions);
    // Pops the value that registerModule leaves on the stack, so registering leaves the stack as
    // it found it.
    lua_pop(L, 1);
}
