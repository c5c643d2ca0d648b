#pragma once
// A matrix argument of a bound method: a table of 16 numbers.
#include "LuaBindingMethods.h"
#include "math/Mat4.h"

namespace lua_binding {

template <>
struct ArgOf<const cocos2d::Mat4&> {
    using Store = cocos2d::Mat4;
    static bool read(lua_State* L, int idx, Store* out) { return luaval_to_mat4(L, idx, out); }
    static const Store& pass(Store& s) { return s; }
    static const char* expected() { return "matrix {16 numbers}"; }
};

} // namespace lua_binding
