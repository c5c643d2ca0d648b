/*
 * Native helpers that Lua scripts call, plus the name check they share. Each lua_ function reads
 * its arguments from the Lua stack and calls into the engine (font measuring, shaders, blend
 * functions) or the battle library's appearance generator. It then pushes its results, and most of
 * them report bad input by returning no values at all.
 */
#include "battlescene/BattleScriptHelpers.h"

#include <sys/time.h>

#include <cctype>
#include <ctime>

#include <lua.hpp>

#include "LuaBasicConversions.h"
#include "battlefield/appearance.h"
#include "battlefield/random.h"
#include "battlescene/BattleShaders.h"
#include "cocos2d.h"
#include "cocostudio/CCArmature.h"
#include "ui/UIButton.h"

using namespace cocos2d;

// Walks the name as UTF-16 units. ASCII units must be letters or digits, and all other units must
// be CJK and not a space, so "Ab1" passes and "A b" fails on the space. An empty name passes,
// because the loop never runs.
bool isPlayerNameValid(const std::string& name)
{
    std::u16string units;
    // Bytes that are not UTF-8 cannot be checked, so they are no valid name.
    if (!StringUtils::UTF8ToUTF16(name, units)) return false;
    for (char16_t unit : units) {
        if (unit < 128) {
            if (!std::isalnum(static_cast<unsigned char>(unit))) return false;
        } else if (StringUtils::isUnicodeSpace(unit) || !StringUtils::isCJKUnicode(unit)) {
            return false;
        }
    }
    return true;
}

int lua_getUtfStringSize(lua_State* L)
{
    if (!lua_isstring(L, 1) || !lua_isstring(L, 2)) return 0;
    int size = i32_from_double(lua_tonumber(L, 3));
    // A size of zero yields no values instead of a measure.
    if (size == 0) return 0;
    size_t textLength = 0;
    const char* text = lua_tolstring(L, 1, &textLength);
    TTFConfig config(lua_tostring(L, 2), size);
    Size measured = FontAtlasCache::getUtf8StringSize(std::string(text, textLength), config);
    lua_pushnumber(L, measured.width);
    lua_pushnumber(L, measured.height);
    return 2;
}

int lua_isNameValid(lua_State* L)
{
    // Only a real string counts; a number, which lua_isstring would accept, gives no value.
    if (lua_type(L, 1) != LUA_TSTRING) return 0;
    size_t length = 0;
    const char* text = lua_tolstring(L, 1, &length);
    if (!isPlayerNameValid(std::string(text, length))) return 0;
    lua_pushboolean(L, 1);
    return 1;
}

int lua_getTick(lua_State* L)
{
    struct timeval now;
    gettimeofday(&now, nullptr);
    // Seconds and microseconds become milliseconds: tv_sec 2 with tv_usec 500 gives 2000.5.
    lua_pushnumber(L, double(now.tv_sec) * 1000.0 + double(now.tv_usec) / 1000.0);
    return 1;
}

int lua_setNodeGrayShader(lua_State* L)
{
    auto* node = luaval_to_object_unchecked<Node>(L, 1);
    if (!node) return 0;
    // Absent means gray; an explicit nil or false means the standard look.
    bool gray = lua_gettop(L) < 2 || lua_toboolean(L, 2);
    GLProgram* program = gray ? get_gray_program()
                              : GLProgramCache::getInstance()->getGLProgram(
                                    GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
    if (auto* button = dynamic_cast<ui::Button*>(node)) {
        button->setGLProgram(program);
    } else {
        node->setGLProgram(program);
    }
    return 0;
}

int lua_enableBlendAdditive(lua_State* L)
{
    auto* node = luaval_to_object_unchecked<Node>(L, 1);
    // A null node, or one that is neither a sprite nor an armature, is left unchanged.
    if (auto* sprite = dynamic_cast<Sprite*>(node)) {
        sprite->setBlendFunc(BlendFunc::ADDITIVE);
    } else if (auto* armature = dynamic_cast<cocostudio::Armature*>(node)) {
        armature->setBlendFunc(BlendFunc::ADDITIVE);
    }
    return 0;
}

int lua_randomHeroAppearance(lua_State* L)
{
    static wellrng512a_state generator;
    // The static state starts zeroed, so the first call seeds it from the clock and later calls
    // continue the same sequence.
    if (generator.state[0] == 0) WELLRNG512a_seed(&generator, static_cast<uint32_t>(std::time(nullptr)));
    Appearance look;
    randomAppearance(&generator, &look, 1);
    lua_newtable(L);
    lua_pushinteger(L, look.body_id);
    lua_setfield(L, -2, "body_id");
    lua_pushnumber(L, look.body_scale);
    lua_setfield(L, -2, "body_scale");
    lua_pushinteger(L, look.mounts_id);
    lua_setfield(L, -2, "mounts_id");
    // The type names are set only for a look that has a mount or a weapon, so scripts see nil for
    // them otherwise.
    if (look.mounts_id > 0) {
        lua_pushstring(L, look.mounts_type);
        lua_setfield(L, -2, "mounts_type");
    }
    lua_pushinteger(L, look.weapon_id);
    lua_setfield(L, -2, "weapon_id");
    if (look.weapon_id > 0) {
        lua_pushstring(L, look.weapon_type);
        lua_setfield(L, -2, "weapon_type");
    }
    return 1;
}
