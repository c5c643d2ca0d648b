#pragma once
// The engine's additions to tolua++: script function references (handler ids) and the binding of
// reference-counted engine objects to one userdata each.
#include "tolua++.h"

#define TOLUA_REFID_PTR_MAPPING "toluafix_refid_ptr_mapping"
#define TOLUA_REFID_TYPE_MAPPING "toluafix_refid_type_mapping"
#define TOLUA_REFID_FUNCTION_MAPPING "toluafix_refid_function_mapping"
// Keeps the userdata of every live engine object reachable (tolua++'s own table holds it weakly),
// so that fields a script stores on the object survive as long as the object does.
#define TOLUA_VALUE_ROOT "tolua_value_root"

// Creates the registry tables the functions below use. Called once per state.
TOLUA_API void toluafix_open(lua_State* L);

// Pushes the userdata of a reference-counted object: the same userdata for as long as the object is
// alive in this state. `refid` identifies the object (its `_ID`); `*p_refid` (its `_luaID`) is set
// to refid. `ptr` must be the object's `cocos2d::Ref*` address. Pushes nil for a null pointer.
TOLUA_API int toluafix_pushusertype_ccobject(lua_State* L, int refid, int* p_refid, void* ptr, const char* type);

// Cuts the object's userdata loose when the object is destroyed: the userdata then holds a null
// pointer (bindings report "invalid 'cobj'") and the object's entries are dropped. Answers 0 when a
// userdata was found and detached, a negative number otherwise.
TOLUA_API int toluafix_remove_ccobject_by_refid(lua_State* L, int refid);

// tolua++ keeps the userdata of each pointer in a weak table, "tolua_ubox", of the class's metatable
// (or of the registry). Removes `ptr`'s entry from the table of the metatable at stack index `mt`
// (a value that is no table means the registry's), only when it holds `expected` if that is not null.
// Answers the userdata the entry held (null for none); the stack is left as it was.
TOLUA_API void* toluafix_forget_userdata(lua_State* L, int mt, void* ptr, void* expected);

// Stores the function at stack index lo under a new handler id and answers it; 0 (and nothing stored)
// when the value is not a function. Ids come from one process-wide counter starting at 1 and are never
// reused, so an id kept across a change of Lua state names nothing in the new state.
TOLUA_API int toluafix_ref_function(lua_State* L, int lo, int def);
// Pushes the function stored under refid, or nil.
TOLUA_API void toluafix_get_function_by_refid(lua_State* L, int refid);
TOLUA_API void toluafix_remove_function_by_refid(lua_State* L, int refid);

TOLUA_API int toluafix_isfunction(lua_State* L, int lo, const char* type, int def, tolua_Error* err);
TOLUA_API int toluafix_totable(lua_State* L, int lo, int def);
TOLUA_API int toluafix_istable(lua_State* L, int lo, const char* type, int def, tolua_Error* err);
TOLUA_API void toluafix_stack_dump(lua_State* L, const char* label);
