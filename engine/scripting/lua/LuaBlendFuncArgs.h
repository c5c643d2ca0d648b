#pragma once
// setBlendFunc as 3.2's scripts call it: two numbers, node:setBlendFunc(gl.SRC_ALPHA, gl.ONE), or
// one table {src = ..., dst = ...}.
#include "LuaBindingMethods.h"

namespace lua_binding {

// The factors are GL enumerations: bit patterns.
template <class T>
void setBlendPair(T* self, Bits<GLenum> src, Bits<GLenum> dst)
{
    self->setBlendFunc(cocos2d::BlendFunc{src.value, dst.value});
}

template <class T>
void setBlendTable(T* self, const cocos2d::BlendFunc& blend)
{
    self->setBlendFunc(blend);
}

} // namespace lua_binding

#define LUA_BLEND_FUNC(CLASS) \
    LUA_OVERLOADS(LUA_W(&lua_binding::setBlendPair<CLASS>), LUA_W(&lua_binding::setBlendTable<CLASS>))
