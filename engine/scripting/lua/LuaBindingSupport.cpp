/*
 * Registers bindings as guarded closures and turns rejected calls into log lines instead of Lua
 * errors. pushBinding wraps each function in a guardedCall closure whose upvalues are its name,
 * its C function and an optional detail pointer. guardedCall marks a call as running, so
 * rejectCall throws WrongCall, which guardedCall catches and logs; outside such a call, rejectCall
 * raises a Lua error instead. The remaining functions reopen registered classes and fill tables
 * with named integers.
 */
#include "LuaBindingSupport.h"

#include "LuaBindingMethods.h"

#include <new>
#include <stdexcept>

#include "base/CCConsole.h"
#include "LuaScriptAccess.h"

namespace lua_binding {

void rejectCall(lua_State* L, std::string message)
{
    // With no LuaBindingCall active, nothing would catch WrongCall, so a Lua error is raised
    // instead; luaL_error does not return.
    if (!LuaBindingCall::running()) {
        luaL_error(L, "%s", message.c_str());
    }
    throw WrongCall(std::move(message));
}

void rejectCount(lua_State* L, const char* name, int argc, const std::string& expected)
{
    rejectCall(L, std::string(name) + " has wrong number of arguments: " + std::to_string(argc) + ", was expecting " +
                      expected);
}

void rejectArgument(lua_State* L, const char* name, int arg, const char* got, const char* expected)
{
    rejectCall(L, std::string("invalid arguments in function '") + name + "': argument #" + std::to_string(arg) +
                      " is " + got + ", expected " + (expected ? expected : "?"));
}

namespace {

// An allocation the bound function could not make: the call is refused as one the binding cannot
// take is (a log line, no results), not turned into a Lua error.
int refuseForMemory(lua_State* L)
{
    cocos2d::log("%s: not enough memory for this call, nothing done", boundName(L));
    return 0;
}

} // namespace

int guardedCall(lua_State* L)
{
    // Upvalue 2 is the userdata holding the real function; upvalue 1 is the name that boundName
    // reads.
    auto function = *static_cast<lua_CFunction*>(lua_touserdata(L, lua_upvalueindex(2)));
    try {
        LuaBindingCall running;
        return function(L);
    } catch (const WrongCall& wrong) {
        cocos2d::log("%s", wrong.message().c_str());
        return 0;
    } catch (const std::bad_alloc&) {
        return refuseForMemory(L);
    } catch (const std::length_error&) {
        return refuseForMemory(L); // a container asked for more than it can hold
    }
}

void pushBinding(lua_State* L, const char* name, lua_CFunction function, const void* detail)
{
    lua_pushstring(L, name);
    *static_cast<lua_CFunction*>(lua_newuserdata(L, sizeof(lua_CFunction))) = function;
    // Without detail the closure has two upvalues; with it, the light userdata becomes upvalue 3.
    if (detail == nullptr) {
        lua_pushcclosure(L, guardedCall, 2);
        return;
    }
    lua_pushlightuserdata(L, const_cast<void*>(detail));
    lua_pushcclosure(L, guardedCall, 3);
}

void addFunction(lua_State* L, const char* name, lua_CFunction function, const char* qualifiedName)
{
    lua_pushstring(L, name);
    // The closure carries the qualified name for messages while the table key stays the short
    // name; the class table must lie below the key and value for the rawset.
    pushBinding(L, qualifiedName ? qualifiedName : name, function);
    lua_rawset(L, -3);
}

} // namespace lua_binding

int lua_binding_argc_error(lua_State* L, const char* func, int argc, const char* expected)
{
    lua_binding::rejectCount(L, func, argc, expected);
}

int lua_binding_args_error(lua_State* L, const char* func)
{
    // Which arguments came, as the checks that call this do not say which one failed.
    const int argc = lua_binding_argc(L);
    std::string got;
    // Slots start at 2, after self; two arguments give a list such as "number, string".
    for (int i = 2; i <= argc + 1; ++i) {
        got += (i > 2 ? ", " : "") + std::string(lua_binding::luaKindOf(L, i));
    }
    lua_binding::rejectCall(L, std::string("invalid arguments in function '") + func + "': got " +
                                   std::to_string(argc) + (argc == 1 ? " argument" : " arguments") +
                                   (argc > 0 ? " (" + got + ")" : std::string()));
}

bool lua_binding_reopen_class(lua_State* L, const char* module, const char* name)
{
    // Checks that the module and class tables exist, popping both so the stack is unchanged on
    // either outcome.
    lua_script::rawGetGlobal(L, module);
    bool ok = lua_istable(L, -1);
    if (ok) {
        lua_script::rawGetField(L, -1, name);
        ok = lua_istable(L, -1);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    if (!ok) {
        return false;
    }
    // Opens the root module, then the module, then the class: three levels, each ended by one
    // tolua_endmodule in lua_binding_close_class.
    tolua_module(L, nullptr, 0);
    tolua_beginmodule(L, nullptr);
    tolua_beginmodule(L, module);
    tolua_beginmodule(L, name);
    return true;
}

void lua_binding_close_class(lua_State* L)
{
    tolua_endmodule(L);
    tolua_endmodule(L);
    tolua_endmodule(L);
}

void lua_binding_set_integers(lua_State* L, std::initializer_list<LuaNamedInteger> values)
{
    for (const LuaNamedInteger& v : values) {
        lua_pushstring(L, v.name);
        lua_pushinteger(L, v.value);
        // Raw sets into the table on top of the stack, so no metamethod of that table runs.
        lua_rawset(L, -3);
    }
}

void lua_binding_set_integer_table(lua_State* L, const char* table,
                                   std::initializer_list<LuaNamedInteger> values)
{
    // The new table is filled while on top, then stored under the given name in the table below,
    // which is on top again afterwards.
    lua_createtable(L, 0, static_cast<int>(values.size()));
    lua_binding_set_integers(L, values);
    lua_setfield(L, -2, table);
}
