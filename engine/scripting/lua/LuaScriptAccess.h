#pragma once
// Native code's reads and writes of state a script owns: its globals and its tables. A script may
// give any of them a metatable whose __index or __newindex raises (a strict `_G` that refuses
// unknown names is a common one). Outside a protected call such an error has nowhere to go and
// ends the process, so every such access either runs protected or is raw:
//
// - protected (getField, getTable, getGlobal, setField): metamethods run as in the script's own
//   `t.k`, so a field a table inherits through __index is found; an error they raise is logged
//   ("[LUA ERROR] reading 'dispatch': ...") and the access counts as a miss (nil is read, nothing
//   is written).
// - raw (rawGetField, rawGetGlobal, rawSetGlobal, ...): for the engine's own names (its modules,
//   `package`, the optional `__G__TRACKBACK__`, the globals the program defines), which a script's
//   metatable must neither hide nor refuse.
#include <lua.hpp>

namespace lua_script {

// Pushes t[key], t being the value at `index`. Answers false when a metamethod raised (the error
// is logged and nil pushed).
bool getField(lua_State* L, int index, const char* key);
// Replaces the key on the top of the stack by t[key], t being the value at `index`; as getField.
bool getTable(lua_State* L, int index);
// Pushes the global `name`; as getField.
bool getGlobal(lua_State* L, const char* name);
// t[key] = the value on the top of the stack, which is popped. Answers false when a metamethod
// raised (the error is logged).
bool setField(lua_State* L, int index, const char* key);

// The same without metamethods. The value at `index` must be a table.
void rawGetField(lua_State* L, int index, const char* key);
void rawSetField(lua_State* L, int index, const char* key);
void rawGetGlobal(lua_State* L, const char* name);
void rawSetGlobal(lua_State* L, const char* name);

// lua_register and luaL_register for the program's own globals, raw: the global `name` is set to
// the function; the global table `name` (found or made, and kept in package.loaded as
// luaL_register keeps it) gets the functions of `functions` (ended by a null name) and is left on
// the top of the stack.
void registerFunction(lua_State* L, const char* name, lua_CFunction function);
void registerModule(lua_State* L, const char* name, const luaL_Reg* functions);

// lua_pcall for native code that calls a script function: the call guard of the bound function
// that may be running is set aside meanwhile, so that the script's own calls into bindings are
// checked as calls at the top level are.
int pcall(lua_State* L, int nargs, int nresults, int errfunc);

} // namespace lua_script
