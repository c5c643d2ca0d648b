/*
 * Converts engine geometry, colour, blend and matrix values between C++ structs and Lua tables.
 * The table readers check the value with openTable and read each named field through field, which
 * treats a missing or non-numeric field as 0; byte colour channels are clamped through byteField.
 * The writers build a fresh table and fill it with raw sets, using the same key names the readers
 * look up. luaval_to_mat4 and luaval_to_vec3 check more strictly and answer false on an entry that
 * is no number.
 */
#include "LuaGeometryConversions.h"
#include "LuaScriptAccess.h"

namespace {

// Makes lo absolute and checks that an output was given and the value is a table.
bool openTable(lua_State* L, int* lo, const void* out, const char* funcName)
{
    // A null state or output answers false without logging.
    if (L == nullptr || out == nullptr) {
        return false;
    }
    *lo = luaval_abs_index(L, *lo);
    tolua_Error err;
    if (!tolua_istable(L, *lo, 0, &err)) {
        // A non-table is logged under funcName before the caller answers false.
        luaval_to_native_err(L, "#ferror:", &err, funcName);
        return false;
    }
    return true;
}

// The number in field `name` of the table at lo (absolute), 0 when missing or not a number.
lua_Number field(lua_State* L, int lo, const char* name)
{
    // getField goes through __index when the table has a metatable and the raw slot is empty, and
    // it leaves nil when that lookup raised, so such a field also reads as 0.
    lua_script::getField(L, lo, name);
    // lua_isnumber also accepts a numeric string, so {x = "3"} reads x as 3.
    lua_Number value = lua_isnumber(L, -1) ? lua_tonumber(L, -1) : 0;
    lua_pop(L, 1);
    return value;
}

GLubyte byteField(lua_State* L, int lo, const char* name)
{
    // A channel is a quantity: held at the ends of a byte, 300 is 255 and -1 is 0.
    return held_from_double<GLubyte>(field(L, lo, name));
}

// Sets the field raw in the table just below the pushed key and value, which is the new table each
// writer has left on top.
void setField(lua_State* L, const char* name, lua_Number value)
{
    lua_pushstring(L, name);
    lua_pushnumber(L, value);
    lua_rawset(L, -3);
}

} // namespace

bool luaval_to_vec2(lua_State* L, int lo, cocos2d::Vec2* outValue, const char* funcName)
{
    if (!openTable(L, &lo, outValue, funcName)) {
        return false;
    }
    // Each field is read on its own, so {x = 5} gives (5, 0).
    outValue->x = static_cast<float>(field(L, lo, "x"));
    outValue->y = static_cast<float>(field(L, lo, "y"));
    return true;
}

bool luaval_to_point(lua_State* L, int lo, cocos2d::Vec2* outValue, const char* funcName)
{
    return luaval_to_vec2(L, lo, outValue, funcName);
}

bool luaval_to_size(lua_State* L, int lo, cocos2d::Size* outValue, const char* funcName)
{
    if (!openTable(L, &lo, outValue, funcName)) {
        return false;
    }
    outValue->width = static_cast<float>(field(L, lo, "width"));
    outValue->height = static_cast<float>(field(L, lo, "height"));
    return true;
}

bool luaval_to_rect(lua_State* L, int lo, cocos2d::Rect* outValue, const char* funcName)
{
    if (!openTable(L, &lo, outValue, funcName)) {
        return false;
    }
    outValue->origin.x = static_cast<float>(field(L, lo, "x"));
    outValue->origin.y = static_cast<float>(field(L, lo, "y"));
    // A Rect is read flat: its size comes from width and height beside x and y, not from a nested
    // table.
    outValue->size.width = static_cast<float>(field(L, lo, "width"));
    outValue->size.height = static_cast<float>(field(L, lo, "height"));
    return true;
}

bool luaval_to_color3b(lua_State* L, int lo, cocos2d::Color3B* outValue, const char* funcName)
{
    if (!openTable(L, &lo, outValue, funcName)) {
        return false;
    }
    outValue->r = byteField(L, lo, "r");
    outValue->g = byteField(L, lo, "g");
    outValue->b = byteField(L, lo, "b");
    return true;
}

bool luaval_to_color4b(lua_State* L, int lo, cocos2d::Color4B* outValue, const char* funcName)
{
    if (!openTable(L, &lo, outValue, funcName)) {
        return false;
    }
    outValue->r = byteField(L, lo, "r");
    outValue->g = byteField(L, lo, "g");
    outValue->b = byteField(L, lo, "b");
    outValue->a = byteField(L, lo, "a");
    return true;
}

bool luaval_to_color4f(lua_State* L, int lo, cocos2d::Color4F* outValue, const char* funcName)
{
    if (!openTable(L, &lo, outValue, funcName)) {
        return false;
    }
    // Float channels are not clamped: 1.5 stays 1.5, unlike the byte channels above.
    outValue->r = static_cast<float>(field(L, lo, "r"));
    outValue->g = static_cast<float>(field(L, lo, "g"));
    outValue->b = static_cast<float>(field(L, lo, "b"));
    outValue->a = static_cast<float>(field(L, lo, "a"));
    return true;
}

void vec2_to_luaval(lua_State* L, const cocos2d::Vec2& vec2)
{
    lua_newtable(L);
    setField(L, "x", vec2.x);
    setField(L, "y", vec2.y);
}

void point_to_luaval(lua_State* L, const cocos2d::Vec2& point)
{
    vec2_to_luaval(L, point);
}

void size_to_luaval(lua_State* L, const cocos2d::Size& size)
{
    lua_newtable(L);
    setField(L, "width", size.width);
    setField(L, "height", size.height);
}

void rect_to_luaval(lua_State* L, const cocos2d::Rect& rect)
{
    lua_newtable(L);
    setField(L, "x", rect.origin.x);
    setField(L, "y", rect.origin.y);
    setField(L, "width", rect.size.width);
    setField(L, "height", rect.size.height);
}

void color3b_to_luaval(lua_State* L, const cocos2d::Color3B& color)
{
    lua_newtable(L);
    setField(L, "r", color.r);
    setField(L, "g", color.g);
    setField(L, "b", color.b);
}

void color4b_to_luaval(lua_State* L, const cocos2d::Color4B& color)
{
    lua_newtable(L);
    setField(L, "r", color.r);
    setField(L, "g", color.g);
    setField(L, "b", color.b);
    setField(L, "a", color.a);
}

void color4f_to_luaval(lua_State* L, const cocos2d::Color4F& color)
{
    lua_newtable(L);
    setField(L, "r", color.r);
    setField(L, "g", color.g);
    setField(L, "b", color.b);
    setField(L, "a", color.a);
}

bool luaval_to_blendfunc(lua_State* L, int lo, cocos2d::BlendFunc* outValue, const char* funcName)
{
    if (!openTable(L, &lo, outValue, funcName)) {
        return false;
    }
    // Factors go through u32_bits_from_double, not the byte clamp used for colours, since they are
    // GL enumerations.
    outValue->src = u32_bits_from_double(field(L, lo, "src"));
    outValue->dst = u32_bits_from_double(field(L, lo, "dst"));
    return true;
}

void blendfunc_to_luaval(lua_State* L, const cocos2d::BlendFunc& func)
{
    lua_newtable(L);
    setField(L, "src", func.src);
    setField(L, "dst", func.dst);
}

void mat4_to_luaval(lua_State* L, const cocos2d::Mat4& mat)
{
    // Entries 1 to 16 hold m[0] to m[15], in the order the matrix stores them.
    lua_createtable(L, 16, 0);
    for (int i = 0; i < 16; ++i) {
        lua_pushnumber(L, mat.m[i]);
        lua_rawseti(L, -2, i + 1);
    }
}

bool luaval_to_mat4(lua_State* L, int lo, cocos2d::Mat4* outValue)
{
    // Fewer than 16 array entries fail at once; entries after the 16th are ignored.
    if (!lua_istable(L, lo) || lua_objlen(L, lo) < 16) return false;
    for (int i = 0; i < 16; ++i) {
        lua_rawgeti(L, lo, i + 1);
        // Whether the entry is a number is noted before the pop; a non-number ends the loop with
        // false after 0 is written into m[i], and the earlier entries stay written.
        const bool number = lua_isnumber(L, -1) != 0;
        outValue->m[i] = float(lua_tonumber(L, -1));
        lua_pop(L, 1);
        if (!number) return false;
    }
    return true;
}

bool luaval_to_vec3(lua_State* L, int lo, cocos2d::Vec3* outValue, bool zOptional)
{
    if (!lua_istable(L, lo)) return false;
    const char* keys[3] = {"x", "y", "z"};
    // Pointers to the three members let one loop read them in x, y, z order.
    float* fields[3] = {&outValue->x, &outValue->y, &outValue->z};
    for (int k = 0; k < 3; ++k) {
        lua_script::getField(L, lo, keys[k]);
        // Only z may be left out, and only as nil: with zOptional, {x = 1, y = 2} gives (1, 2, 0),
        // while a non-numeric z still fails.
        if (k == 2 && zOptional && lua_isnil(L, -1)) {
            *fields[k] = 0;
        } else if (!lua_isnumber(L, -1)) {
            // A failing field leaves the members before it already written.
            lua_pop(L, 1);
            return false;
        } else {
            *fields[k] = float(lua_tonumber(L, -1));
        }
        lua_pop(L, 1);
    }
    return true;
}

void vec3_to_luaval(lua_State* L, const cocos2d::Vec3& vec3)
{
    // lua_setfield is enough here: the table is new and has no metatable, so no __newindex can
    // run.
    lua_createtable(L, 0, 3);
    lua_pushnumber(L, vec3.x);
    lua_setfield(L, -2, "x");
    lua_pushnumber(L, vec3.y);
    lua_setfield(L, -2, "y");
    lua_pushnumber(L, vec3.z);
    lua_setfield(L, -2, "z");
}
