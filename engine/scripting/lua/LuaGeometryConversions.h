#pragma once
// Geometry and colour values as Lua tables: Vec2 {x, y}, Size {width, height},
// Rect {x, y, width, height}, Color3B {r, g, b}, Color4B {r, g, b, a}, Color4F {r, g, b, a}.
// A missing field reads as 0; a value that is no table makes the conversion answer false.
#include "LuaBasicConversions.h"
#include "base/ccTypes.h"
#include "math/CCGeometry.h"
#include "math/Mat4.h"
#include "math/Vec2.h"
#include "math/Vec3.h"

bool luaval_to_vec2(lua_State* L, int lo, cocos2d::Vec2* outValue, const char* funcName = "");
bool luaval_to_point(lua_State* L, int lo, cocos2d::Vec2* outValue, const char* funcName = "");
bool luaval_to_size(lua_State* L, int lo, cocos2d::Size* outValue, const char* funcName = "");
bool luaval_to_rect(lua_State* L, int lo, cocos2d::Rect* outValue, const char* funcName = "");
bool luaval_to_color3b(lua_State* L, int lo, cocos2d::Color3B* outValue, const char* funcName = "");
bool luaval_to_color4b(lua_State* L, int lo, cocos2d::Color4B* outValue, const char* funcName = "");
bool luaval_to_color4f(lua_State* L, int lo, cocos2d::Color4F* outValue, const char* funcName = "");
// {src, dst}: GL blend factors.
bool luaval_to_blendfunc(lua_State* L, int lo, cocos2d::BlendFunc* outValue, const char* funcName = "");

void vec2_to_luaval(lua_State* L, const cocos2d::Vec2& vec2);
void point_to_luaval(lua_State* L, const cocos2d::Vec2& point);
void size_to_luaval(lua_State* L, const cocos2d::Size& size);
void rect_to_luaval(lua_State* L, const cocos2d::Rect& rect);
void color3b_to_luaval(lua_State* L, const cocos2d::Color3B& color);
void color4b_to_luaval(lua_State* L, const cocos2d::Color4B& color);
void color4f_to_luaval(lua_State* L, const cocos2d::Color4F& color);
void blendfunc_to_luaval(lua_State* L, const cocos2d::BlendFunc& func);
// A matrix as the table of its 16 numbers, column by column.
void mat4_to_luaval(lua_State* L, const cocos2d::Mat4& mat);
// A table of 16 numbers (column-major, as mat4_to_luaval writes it).
bool luaval_to_mat4(lua_State* L, int lo, cocos2d::Mat4* outValue);
// {x, y, z}. Unlike the tables above, every field must be a number, except z when zOptional
// (a point {x, y} given for a vertex), which then reads as 0.
bool luaval_to_vec3(lua_State* L, int lo, cocos2d::Vec3* outValue, bool zOptional = false);
void vec3_to_luaval(lua_State* L, const cocos2d::Vec3& vec3);
