#pragma once
// setBlendFunc as 3.2's scripts call it: two numbers, node:setBlendFunc(gl.SRC_ALPHA, gl.ONE), or
// one table {src = ..., dst = ...}.
#include "LuaBindingMethods.h"

namespace lua_binding {

template <class T>
void setBlendPair(T* self, unsigned int src, unsigned int dst)
{
    self->setBlendFunc(cocos2d::BlendFunc{src, dst});
}

template <class T>
void setBlendTable(T* self, const cocos2d::BlendFunc& blend)
{
    self->setBlendFunc(blend);
}

} // namespace lua_binding

#define LUA_BLEND_FUNC(CLASS) LUA_OVERLOADS(LUA_W(&lua_binding::setBlendPair<CLASS>), LUA_W(&lua_binding::setBlendTable<CLASS>))
