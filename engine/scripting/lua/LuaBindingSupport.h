#pragma once
// Small helpers shared by the hand-written class bindings: take self, check argument counts, and
// register a class with its Lua name.
#include <initializer_list>
#include <string>
#include <utility>
#include <typeinfo>

#include "LuaBasicConversions.h"

// Arguments after self.
inline int lua_binding_argc(lua_State* L)
{
    return lua_gettop(L) - 1;
}

namespace lua_binding {

// A script's call that its binding cannot take: a wrong argument count or an argument of the wrong
// kind. The checks throw it before the binding changes anything; the binding's entry
// (guardedCall) catches it, logs the message and answers no results, so the script goes on as it
// does on the engine 3.2. It is thrown only while such an entry runs (rejectCall), and caught there
// before the function returns to Lua.
class WrongCall {
public:
    explicit WrongCall(std::string message) : message_(std::move(message)) {}
    const std::string& message() const { return message_; }

private:
    std::string message_;
};

// Rejects the running binding's call with `message`. Outside a bound function entered through
// guardedCall (a function registered some other way) it raises a Lua error instead.
[[noreturn]] void rejectCall(lua_State* L, std::string message);
// The two kinds of rejection, worded as the engine 3.2 words them: "<name> has wrong number of
// arguments: 3, was expecting 1 or 2"; "invalid arguments in function '<name>': argument #1 is
// string, expected number".
[[noreturn]] void rejectCount(lua_State* L, const char* name, int argc, const std::string& expected);
[[noreturn]] void rejectArgument(lua_State* L, const char* name, int arg, const char* got, const char* expected);

// The entry of every bound function: a closure with the binding's Lua name ("cc.Node:setPosition")
// as upvalue 1 and the native function as upvalue 2. A WrongCall thrown by the function is logged
// and the call answers nothing, and so is an allocation the function could not make (a log line
// naming the binding); Lua errors (a wrong or destroyed self) pass through.
int guardedCall(lua_State* L);

// Pushes a bound function: `function` entered through guardedCall, named `name` in messages. A
// `detail` pointer is kept as the closure's upvalue 3 (lua_upvalueindex(3)) for the function to read.
void pushBinding(lua_State* L, const char* name, lua_CFunction function, const void* detail = nullptr);

// tolua_function for bindings: sets field `name` of the table on the top of the stack to the bound
// function, named `qualifiedName` (or `name`) in messages.
void addFunction(lua_State* L, const char* name, lua_CFunction function, const char* qualifiedName = nullptr);

} // namespace lua_binding

// Rejects the call for its argument count: logs "<func> has wrong number of arguments: N, was
// expecting M" and ends the binding with no results.
[[noreturn]] int lua_binding_argc_error(lua_State* L, const char* func, int argc, const char* expected);
// Rejects the call for its arguments: logs "invalid arguments in function '<func>': got 2 arguments
// (string, nil)" and ends the binding with no results.
[[noreturn]] int lua_binding_args_error(lua_State* L, const char* func);

// Self of a method on an engine object: the object when slot 1 is a userdata of the class (or a
// subclass) and the object is alive; otherwise a Lua error is raised.
template <class T>
T* lua_binding_self(lua_State* L, const char* type, const char* func)
{
    tolua_Error err;
    if (!tolua_isusertype(L, 1, type, 0, &err)) {
        tolua_error(L, "#ferror in function 'self'.", &err);
        return nullptr;
    }
    T* self = dynamic_cast<T*>(static_cast<cocos2d::Ref*>(tolua_tousertype(L, 1, nullptr)));
    if (!self) {
        luaL_error(L, "invalid 'cobj' in function '%s'", func);
    }
    return self;
}

// Self of a method on an engine singleton that is no reference-counted object (cc.Director,
// cc.FileUtils, ...): checked as the class, raising a Lua error otherwise.
template <class T>
T* lua_binding_plain_self(lua_State* L, const char* type)
{
    tolua_Error err;
    if (!tolua_isusertype(L, 1, type, 0, &err)) {
        tolua_error(L, "#ferror in function 'self'.", &err);
        return nullptr;
    }
    T* self = static_cast<T*>(tolua_tousertype(L, 1, nullptr));
    if (!self) {
        luaL_error(L, "invalid 'cobj' in function '%s' method", type);
    }
    return self;
}

// Registers class `name` ("Node") as Lua type `luaType` ("cc.Node") deriving from `base` ("cc.Ref"),
// and opens its table for tolua_function calls; close with tolua_endmodule.
template <class T>
void lua_binding_begin_class(lua_State* L, const char* name, const char* luaType, const char* base)
{
    tolua_usertype(L, luaType);
    tolua_cclass(L, name, luaType, base, nullptr);
    tolua_beginmodule(L, name);
    g_luaType[typeid(T).name()] = luaType;
    g_typeCast[name] = luaType;
}

// Maps a native class to an already registered Lua class (for classes bound by later code).
template <class T>
void lua_binding_map_type(const char* luaType)
{
    g_luaType[typeid(T).name()] = luaType;
}

// Opens the table of an existing class of a module ("ccui", "Widget") to add functions with
// tolua_function; close with lua_binding_close_class. Answers false (nothing opened) when the module
// or class does not exist in this state.
bool lua_binding_reopen_class(lua_State* L, const char* module, const char* name);
void lua_binding_close_class(lua_State* L);

// A name and its integer, for the constant tables scripts read (cc.CONTROL_STATE_NORMAL,
// ccui.BrightStyle.normal, ...).
struct LuaNamedInteger {
    const char* name;
    lua_Integer value;
};
// Sets each name to its integer in the table on the top of the stack.
void lua_binding_set_integers(lua_State* L, std::initializer_list<LuaNamedInteger> values);
// Sets field `table` of the table on the top of the stack to a new table of those names.
void lua_binding_set_integer_table(lua_State* L, const char* table,
                                   std::initializer_list<LuaNamedInteger> values);
