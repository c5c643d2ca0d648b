/*
 * Keeps four registry tables per Lua state: refid to object pointer, refid to script type name,
 * handler id to function, and object pointer to userdata. Pushing an engine object fills the first
 * two and roots its userdata in the last, so fields a script stores on it persist. Removing it by
 * the same refid clears those entries, nulls the pointer inside the userdata and drops tolua++'s
 * cached entry. Each table is made on first use if toluafix_open was not called on the state.
 */
#include "tolua_fix.h"

#include <cstdlib>
#include <string>
#include <typeinfo>

#include "LuaBasicConversions.h"
#include "base/CCConsole.h"
#include "base/CCRef.h"

namespace {

// Handler ids are unique for the life of the process, across every Lua state it makes.
int s_function_ref_id = 0;

// Turns a negative stack index into an absolute one that still names the same slot after more
// pushes; positive and pseudo-indices pass unchanged. With 5 values on the stack, -1 gives 5.
int absIndex(lua_State* L, int lo)
{
    return (lo > 0 || lo <= LUA_REGISTRYINDEX) ? lo : lua_gettop(L) + lo + 1;
}

// Always leaves exactly one table on top, found or newly made; the caller pops it.
void pushRegistryTable(lua_State* L, const char* name)
{
    lua_pushstring(L, name);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (!lua_istable(L, -1)) {
        // toluafix_open was not called on this state: make the table now rather than fail.
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushstring(L, name);
        lua_pushvalue(L, -2);
        lua_rawset(L, LUA_REGISTRYINDEX);
    }
}

} // namespace

// Each call replaces the tables, so calling it again on a state drops every mapping and stored
// function it held.
TOLUA_API void toluafix_open(lua_State* L)
{
    const char* names[] = {TOLUA_REFID_PTR_MAPPING, TOLUA_REFID_TYPE_MAPPING, TOLUA_REFID_FUNCTION_MAPPING,
                           TOLUA_VALUE_ROOT};
    for (const char* name : names) {
        lua_pushstring(L, name);
        lua_newtable(L);
        lua_rawset(L, LUA_REGISTRYINDEX);
    }
}

TOLUA_API int toluafix_pushusertype_ccobject(lua_State* L, int refid, int* p_refid, void* ptr, const char* type)
{
    if (ptr == nullptr || p_refid == nullptr || type == nullptr) {
        lua_pushnil(L);
        return -1;
    }
    cocos2d::Ref* object = static_cast<cocos2d::Ref*>(ptr);
    const char* luaType = type;
    // The lookup uses the object's dynamic type, so an object passed as a base-class pointer gets
    // its own class's script type when g_luaType knows it; otherwise the caller's type name
    // stands.
    auto it = g_luaType.find(typeid(*object).name());
    if (it != g_luaType.end()) {
        luaType = it->second.c_str();
    }

    luaL_getmetatable(L, luaType);
    bool known = lua_istable(L, -1);
    lua_pop(L, 1);
    // An unregistered type gives nil and -1 and leaves the mappings and *p_refid untouched.
    if (!known) {
        cocos2d::log("[LUA ERROR] type '%s' is not registered", luaType);
        lua_pushnil(L);
        return -1;
    }

    // The mapping is per state: an object first pushed into an earlier state keeps its `_luaID`, so
    // the test is on this state's table, never on *p_refid alone.
    pushRegistryTable(L, TOLUA_REFID_PTR_MAPPING);
    lua_pushinteger(L, refid);
    lua_rawget(L, -2);
    bool mapped = !lua_isnil(L, -1);
    lua_pop(L, 1);
    if (!mapped) {
        lua_pushinteger(L, refid);
        lua_pushlightuserdata(L, ptr);
        // With the table at -3 and key and value above it, this stores ptrs[refid] = ptr; the type
        // name is then recorded under the same refid.
        lua_rawset(L, -3);
        pushRegistryTable(L, TOLUA_REFID_TYPE_MAPPING);
        lua_pushinteger(L, refid);
        lua_pushstring(L, luaType);
        lua_rawset(L, -3);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    *p_refid = refid;

    // tolua++ reuses the userdata it already holds for ptr, and root[ptr] below keeps it strongly
    // reachable until removal.
    tolua_pushusertype(L, ptr, luaType);                 /* ud */
    pushRegistryTable(L, TOLUA_VALUE_ROOT);              /* ud root */
    lua_pushlightuserdata(L, ptr);
    lua_pushvalue(L, -3);
    lua_rawset(L, -3);
    lua_pop(L, 1);                                       /* ud */
    return 0;
}

TOLUA_API int toluafix_remove_ccobject_by_refid(lua_State* L, int refid)
{
    if (refid == 0) {
        return -1;
    }
    int top = lua_gettop(L);
    pushRegistryTable(L, TOLUA_REFID_PTR_MAPPING);       /* ptrs */
    lua_pushinteger(L, refid);
    lua_rawget(L, -2);
    // lua_touserdata answers the stored light pointer, or null when the refid has no entry, which
    // ends with -1.
    void* ptr = lua_touserdata(L, -1);
    lua_pop(L, 1);
    if (ptr == nullptr) {
        lua_settop(L, top);
        return -1;
    }
    lua_pushinteger(L, refid);
    lua_pushnil(L);
    lua_rawset(L, -3);
    pushRegistryTable(L, TOLUA_REFID_TYPE_MAPPING);
    lua_pushinteger(L, refid);
    lua_pushnil(L);
    lua_rawset(L, -3);

    pushRegistryTable(L, TOLUA_VALUE_ROOT);              /* ptrs types root */
    lua_pushlightuserdata(L, ptr);
    lua_rawget(L, -2);                                   /* ptrs types root ud */
    // -2 means the refid was mapped but no rooted userdata was found; the mappings are already
    // cleared by then.
    if (!lua_isuserdata(L, -1)) {
        lua_settop(L, top);
        return -2;
    }
    // The userdata block holds the object pointer; zeroing it below leaves the script value alive
    // but pointing at nothing.
    void** ud = static_cast<void**>(lua_touserdata(L, -1));
    lua_pushlightuserdata(L, ptr);
    lua_pushnil(L);
    // Index -4 is root here: the stack holds ptrs, types, root, ud, key and nil.
    lua_rawset(L, -4);                                   /* root[ptr] = nil */

    // Drop tolua++'s cache entry as well, or a new object at the same address would be handed the
    // dead object's userdata (and its script fields).
    if (!lua_getmetatable(L, -1)) { /* ... ud mt */
        // Without a metatable nothing is pushed, so nil fills the slot to keep -1 meaning it;
        // forget_userdata then uses the registry's table.
        lua_pushnil(L);
    }
    // Passing ud as expected removes the cache entry only if it still holds this userdata.
    toluafix_forget_userdata(L, -1, ptr, ud);
    *ud = nullptr;
    lua_settop(L, top);
    return 0;
}

TOLUA_API void* toluafix_forget_userdata(lua_State* L, int mt, void* ptr, void* expected)
{
    if (ptr == nullptr) {
        return nullptr;
    }
    int top = lua_gettop(L);
    mt = absIndex(L, mt);
    if (lua_istable(L, mt)) {
        lua_pushstring(L, "tolua_ubox");
        lua_rawget(L, mt);
    } else {
        lua_pushnil(L);
    }
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_pushstring(L, "tolua_ubox");
        lua_rawget(L, LUA_REGISTRYINDEX);
    }
    void* found = nullptr;
    if (lua_istable(L, -1)) {
        lua_pushlightuserdata(L, ptr);
        lua_rawget(L, -2);
        found = lua_isuserdata(L, -1) ? lua_touserdata(L, -1) : nullptr;
        lua_pop(L, 1);
        // With expected null the entry is removed whatever it holds; found still reports what it
        // held.
        if (expected == nullptr || found == expected) {
            lua_pushlightuserdata(L, ptr);
            lua_pushnil(L);
            lua_rawset(L, -3);
        }
    }
    lua_settop(L, top);
    return found;
}

TOLUA_API int toluafix_ref_function(lua_State* L, int lo, int /*def*/)
{
    // Made absolute before the registry table is pushed, or -1 would name that table instead of
    // the function.
    lo = absIndex(L, lo);
    if (!lua_isfunction(L, lo)) {
        return 0;
    }
    // Incremented before use, so the first id is 1 and 0 stays free to mean no function.
    ++s_function_ref_id;
    pushRegistryTable(L, TOLUA_REFID_FUNCTION_MAPPING);
    lua_pushinteger(L, s_function_ref_id);
    lua_pushvalue(L, lo);
    lua_rawset(L, -3);
    lua_pop(L, 1);
    return s_function_ref_id;
}

TOLUA_API void toluafix_get_function_by_refid(lua_State* L, int refid)
{
    pushRegistryTable(L, TOLUA_REFID_FUNCTION_MAPPING);
    lua_pushinteger(L, refid);
    lua_rawget(L, -2);
    // Removing the table leaves only the function, or nil for an unknown or removed id.
    lua_remove(L, -2);
}

TOLUA_API void toluafix_remove_function_by_refid(lua_State* L, int refid)
{
    pushRegistryTable(L, TOLUA_REFID_FUNCTION_MAPPING);
    lua_pushinteger(L, refid);
    lua_pushnil(L);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

TOLUA_API int toluafix_isfunction(lua_State* L, int lo, const char* type, int def, tolua_Error* err)
{
    // The top check makes an index past the last value fail, such as lo = 3 with two values on the
    // stack; with def set, a missing or nil value passes.
    if (lua_gettop(L) >= std::abs(lo) && lua_isfunction(L, lo)) {
        return 1;
    }
    if (def && lua_isnoneornil(L, lo)) {
        return 1;
    }
    err->index = lo;
    err->array = 0;
    err->type = type ? type : "function";
    return 0;
}

// Answers the table's absolute index, which stays valid after further pushes, or def unchanged
// when the value is not a table.
TOLUA_API int toluafix_totable(lua_State* L, int lo, int def)
{
    return lua_istable(L, lo) ? absIndex(L, lo) : def;
}

TOLUA_API int toluafix_istable(lua_State* L, int lo, const char* type, int def, tolua_Error* err)
{
    (void)type;
    return tolua_istable(L, lo, def, err);
}

TOLUA_API void toluafix_stack_dump(lua_State* L, const char* label)
{
    int top = lua_gettop(L);
    cocos2d::log("Lua stack dump [%s], top = %d", label ? label : "", top);
    // Strings, booleans and numbers print with their value, anything else by type name only; each
    // is read by its own type, so the stack is not changed.
    for (int i = 1; i <= top; ++i) {
        int t = lua_type(L, i);
        switch (t) {
        case LUA_TSTRING:
            cocos2d::log("  [%02d] string %s", i, lua_tostring(L, i));
            break;
        case LUA_TBOOLEAN:
            cocos2d::log("  [%02d] boolean %s", i, lua_toboolean(L, i) ? "true" : "false");
            break;
        case LUA_TNUMBER:
            cocos2d::log("  [%02d] number %g", i, lua_tonumber(L, i));
            break;
        default:
            cocos2d::log("  [%02d] %s", i, lua_typename(L, t));
        }
    }
}
