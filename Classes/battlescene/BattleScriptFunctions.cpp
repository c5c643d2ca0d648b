// The battle functions offered to the game's scripts, registered at the Lua boot as plain global
// functions in their fixed order.
#include <lua.hpp>

#include "LuaModules.h"
#include "battlescene/BattleScriptHelpers.h"
#include "battlescene/BattleSetupBuilder.h"

void battlefield_register_script(lua_State* L)
{
    const luaL_Reg functions[] = {
        {"getUtfStringSize", lua_getUtfStringSize},
        {"createSkillTestBattleData", lua_createSkillTestBattleData},
        {"createBattleData", lua_createBattleData},
        {"readUserDataFromFile", lua_readUserDataFromFile},
        {"randomHeroAppearance", lua_randomHeroAppearance},
        {"enableBlendAdditive", lua_enableBlendAdditive},
        {"setNodeGrayShader", lua_setNodeGrayShader},
        {"getTick", lua_getTick},
        {"isNameValid", lua_isNameValid},
    };
    for (const luaL_Reg& f : functions) lua_register(L, f.name, f.func);
}
