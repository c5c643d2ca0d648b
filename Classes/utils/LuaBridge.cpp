#include "utils/LuaBridge.h"

#include "CCLuaEngine.h"
#include "LuaScriptAccess.h"
#include "proto/DataCacheWrapper.h"

namespace {
std::function<lua_State*()>& mainStateProvider()
{
    static std::function<lua_State*()> provider;
    return provider;
}
} // namespace

bool zw_call_lua_func(lua_State* L, int nargs, int nresults, int errfunc)
{
    return lua_script::pcall(L, nargs, nresults, errfunc) == 0;
}

bool zwraise_lua_error() { return false; }

bool zwlua_isstring(lua_State* L, int index)
{
    return lua_isnil(L, index) || lua_isstring(L, index);
}

const char* zwlua_tostring(lua_State* L, int index)
{
    if (!lua_isstring(L, index)) return nullptr;
    return lua_tostring(L, index);
}

void zwlua_pushstring(lua_State* L, const char* text)
{
    if (text)
        lua_pushstring(L, text);
    else
        lua_pushnil(L);
}

void dispatch(lua_State* L, DataCacheWrapper* packet)
{
    if (!L) return;
    LuaGuard guard(L);
    if (!lua_checkstack(L, 3)) return;
    // The scripts' names, read as a script reads them; a strict _G's refusal is logged and the
    // packet is not delivered. The error handler is optional.
    lua_script::rawGetGlobal(L, "zwlua_error_func");
    const int handler = lua_gettop(L);
    lua_script::getGlobal(L, "dispatch");
    if (!lua_isfunction(L, -1)) return;
    lua_script::rawGetGlobal(L, "DataCacheWrapper_mt__");
    if (!lua_istable(L, -1)) return;
    if (!packet) {
        lua_pop(L, 1);
        lua_pushnil(L);
    } else {
        packet->retain();
        auto** slot = static_cast<DataCacheWrapper**>(lua_newuserdata(L, sizeof(DataCacheWrapper*)));
        *slot = packet;
        lua_insert(L, -2);
        lua_setmetatable(L, -2);
    }
    zw_call_lua_func(L, 1, 0, handler);
}

lua_State* zw_main_lua_state()
{
    auto& provider = mainStateProvider();
    if (provider) return provider();
    // The engine's Lua engine (made on first use, as the boot would make it).
    cocos2d::LuaStack* stack = cocos2d::LuaEngine::getInstance()->getLuaStack();
    return stack ? stack->getLuaState() : nullptr;
}

void zw_set_main_lua_state_provider(std::function<lua_State*()> provider)
{
    mainStateProvider() = std::move(provider);
}
