// The scripts' table "webview" and the globals system_copy and system_open_url.
#include "InnerWebViewHelper.h"
#include "int_convert.h"
#include "startup/LuaModules.h"

extern "C" {
#include "lauxlib.h"
#include "lua.h"
}

#include "LuaScriptAccess.h"

namespace {

// Reads an optional number argument as an int, giving 0 when it is absent or nil; every geometry
// argument of the webview functions goes through it.
int optInt(lua_State* L, int index) { return i32_from_double(luaL_optnumber(L, index, 0)); }

// webview.open(html = "", x = 0, y = 0, width = 0, height = 0)
int lua_webview_open(lua_State* L)
{
    const char* html = luaL_optstring(L, 1, "");
    const int x = optInt(L, 2), y = optInt(L, 3), width = optInt(L, 4), height = optInt(L, 5);
    InnerWebViewHelper_open(html, x, y, width, height);
    return 0;
}

// webview.openURL(url = "", x = 0, y = 0, width = 0, height = 0)
int lua_webview_openURL(lua_State* L)
{
    const char* url = luaL_optstring(L, 1, "");
    const int x = optInt(L, 2), y = optInt(L, 3), width = optInt(L, 4), height = optInt(L, 5);
    InnerWebViewHelper_openURL(url, x, y, width, height);
    return 0;
}

// Takes no arguments; anything passed from Lua is ignored.
int lua_webview_close(lua_State*)
{
    InnerWebViewHelper_close();
    return 0;
}

int lua_webview_setData(lua_State* L)
{
    // A missing or nil argument gives the empty text; an argument that is neither string nor
    // number raises the Lua library's argument error.
    InnerWebViewHelper_setData(luaL_optstring(L, 1, ""));
    return 0;
}

int lua_webview_setURL(lua_State* L)
{
    InnerWebViewHelper_setURL(luaL_optstring(L, 1, ""));
    return 0;
}

int lua_system_copy(lua_State* L)
{
    system_copy(luaL_optstring(L, 1, ""));
    return 0;
}

int lua_system_open_url(lua_State* L)
{
    system_open_url(luaL_optstring(L, 1, ""));
    return 0;
}

// Ends with the null pair that marks the end of a luaL_Reg list.
const luaL_Reg kWebViewFunctions[] = {
    {"open", lua_webview_open},
    {"close", lua_webview_close},
    {"setData", lua_webview_setData},
    {"setURL", lua_webview_setURL},
    {"openURL", lua_webview_openURL},
    {nullptr, nullptr},
};

} // namespace

void webview_register_script(lua_State* L)
{
    lua_script::registerModule(L, "webview", kWebViewFunctions);
    // The webview table is popped before the globals are added, so this function leaves no extra
    // values on the stack.
    lua_pop(L, 1);
    // system_copy and system_open_url become globals, not members of the webview table.
    lua_script::registerFunction(L, "system_copy", lua_system_copy);
    lua_script::registerFunction(L, "system_open_url", lua_system_open_url);
}
