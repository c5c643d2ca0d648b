// The battle functions offered to the game's scripts, registered at the Lua boot as plain global
// functions in their fixed order. Functions that steer a battle find it as the battle layer of the
// director's running scene and do nothing while there is none (for example during loading).
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include <lua.hpp>

#include "LuaBasicConversions.h"
#include "startup/LuaModules.h"
#include "battlefield/battlefield.h"
#include "battlefield/codec.h"
#include "battlescene/BattleScriptArgs.h"
#include "battlescene/BattleScriptHelpers.h"
#include "battlescene/BattleSetupBuilder.h"
#include "battlescene/Battlefield.h"
#include "battlescene/BattlefieldLoadingScene.h"
#include "battlescene/BattlefieldPlayground.h"
#include "battlescene/KingFlagSprite.h"
#include "battlescene/PresentationHooks.h"
#include "battlescene/RoleSprite.h"
#include "battlescene/SkillViewer.h"
#include "cocos2d.h"

#include "battlescene/BattlefieldUI.h"
#include "battlescene/BattlefieldResultPanel.h"
#include "LuaScriptAccess.h"

using namespace cocos2d;

namespace {

// The battle layer argument: the value startBattle returned (taken without a type check).
Battlefield* layerArg(lua_State* L, int index) { return luaval_to_object_unchecked<Battlefield>(L, index); }

// Like layerArg, the value is used as a RoleSprite with no type check, so scripts pass the node
// that createHeroSprite returned.
RoleSprite* spriteArg(lua_State* L, int index) { return luaval_to_object_unchecked<RoleSprite>(L, index); }

// The playground of the battle layer in the running scene, or null while no battle runs.
BattlefieldPlayground* runningPlayground()
{
    Battlefield* battle = Battlefield::running();
    return battle ? battle->getPlayground() : nullptr;
}

BattlefieldUI* runningHUD()
{
    Battlefield* battle = Battlefield::running();
    return battle ? battle->getHUD() : nullptr;
}

// Shows or hides the layer's HUD when it has one.
void showHUD(Battlefield* layer, bool visible)
{
    if (BattlefieldUI* hud = layer->getHUD()) hud->setVisible(visible);
}

// Arguments are (sprite, action, base action). A non-string action or base action skips that step,
// and the base action is set before the action is played.
int heroPlayAction(lua_State* L)
{
    RoleSprite* sprite = spriteArg(L, 1);
    if (!sprite) return 0;
    if (lua_type(L, 3) == LUA_TSTRING) sprite->setBaseAction(lua_tostring(L, 3));
    if (lua_type(L, 2) == LUA_TSTRING) sprite->play(lua_tostring(L, 2), 100);
    return 0;
}

// The skill viewer is pushed over the current scene behind the loading scene, so the current scene
// stays beneath it.
int startTest(lua_State*)
{
    std::printf("startTest\n");
    std::fflush(stdout);
    Director::getInstance()->pushScene(BattlefieldLoadingScene::sceneWith(SkillViewer::scene()));
    return 0;
}

// Arguments are the setup message, an optional callback function and an optional replay message.
// The battle scene is built from the setup and pushed behind the loading scene.
int startBattle(lua_State* L)
{
    std::printf("startBattle %d\n", static_cast<int>(std::time(nullptr)));
    std::fflush(stdout);
    unsigned long length = 0;
    const char* setup = readBinaryData(L, 1, &length);
    Scene* scene = Battlefield::sceneWithData(setup, length);
    // The battle layer is found by its tag; if the scene has no such child or it is not a
    // Battlefield, the layer is null.
    auto* layer = dynamic_cast<Battlefield*>(scene->getChildByTag(Battlefield::TAG));
    int handler = -1;
    // The callback is stored in the registry so it outlives this call; the reference number is
    // then handed to the layer.
    if (lua_isfunction(L, 2)) {
        lua_pushvalue(L, 2);
        handler = luaL_ref(L, LUA_REGISTRYINDEX);
    }
    if (layer) {
        layer->setHandler(L, handler);
        unsigned long replayLength = 0;
        // The replay is read only when there is a layer to take it; an absent third argument gives
        // null and length 0.
        const char* replay = readBinaryData(L, 3, &replayLength);
        layer->setOptData(replay, replayLength);
    } else if (handler != -1) {
        luaL_unref(L, LUA_REGISTRYINDEX, handler);
    }
    Director::getInstance()->pushScene(BattlefieldLoadingScene::sceneWith(scene));
    // The layer is returned typed as cc.Layer, and this is the value that layerArg reads in the
    // later calls.
    object_to_luaval<Layer>(L, "cc.Layer", layer);
    return 1;
}

int checkBattle(lua_State* L)
{
    unsigned long lengthA = 0, lengthB = 0;
    const char* a = readBinaryData(L, 1, &lengthA);
    const char* b = readBinaryData(L, 2, &lengthB);
    // A length beyond the int32 range becomes 0 instead of turning negative: 0x80000000 gives 0,
    // while 0x7fffffff passes through unchanged.
    auto size = [](unsigned long n) { return n > 0x7fffffffUL ? 0 : static_cast<int32_t>(n); };
    // The verdict is not handed to the scripts: the server has the last word on results.
    battlefield_post_check(reinterpret_cast<const unsigned char*>(a), size(lengthA),
                           reinterpret_cast<const unsigned char*>(b), size(lengthB), nullptr, nullptr,
                           nullptr, nullptr, nullptr, 0, nullptr, 0);
    return 0;
}

int pauseBattle(lua_State*)
{
    if (BattlefieldPlayground* playground = runningPlayground()) battlefield_pause(playground->getBattle(), 1);
    return 0;
}

int resumeBattle(lua_State*)
{
    if (BattlefieldPlayground* playground = runningPlayground()) battlefield_resume(playground->getBattle());
    return 0;
}

// The layer's hidden flag makes a repeated hide a no-op, and the HUD is touched only when the flag
// actually changes.
int hideBattleUI(lua_State* L)
{
    Battlefield* layer = layerArg(L, 1);
    if (!layer || layer->isUIHidden()) return 0;
    layer->setUIHidden(true);
    showHUD(layer, false);
    return 0;
}

int showBattleUI(lua_State* L)
{
    Battlefield* layer = layerArg(L, 1);
    if (!layer || !layer->isUIHidden()) return 0;
    layer->setUIHidden(false);
    showHUD(layer, true);
    return 0;
}

// The running battle takes precedence over the argument, which is used only while no battle scene
// runs, for example while the loading scene is still shown.
int battleDisableAuto(lua_State* L)
{
    Battlefield* layer = Battlefield::running();
    if (!layer) layer = layerArg(L, 1);
    if (!layer) return 0;
    layer->setAutoForbidden(true);
    if (BattlefieldUI* hud = layer->getHUD()) hud->forceNoAuto();
    return 0;
}

int showBattlefieldResult(lua_State* L)
{
    // A value that is not a boolean counts as a won battle, as does no value at all.
    bool won = lua_type(L, 1) == LUA_TBOOLEAN ? lua_toboolean(L, 1) != 0 : true;
    std::vector<BattlefieldUI::Reward> rewards;
    // At most 100 rewards are read from the array in argument 2, and reading stops at the first
    // entry that is not a table.
    if (lua_istable(L, 2)) {
        for (int i = 1; i <= 100; ++i) {
            lua_rawgeti(L, 2, i);
            if (!lua_istable(L, -1)) {
                lua_pop(L, 1);
                break;
            }
            // tableInt reads from the entry that lua_rawgeti just pushed; a field that is missing
            // or not a number counts as 0.
            BattlefieldUI::Reward reward{tableInt(L, "type"), tableInt(L, "id"), tableInt(L, "value")};
            rewards.push_back(reward);
            lua_pop(L, 1);
        }
    }
    // The rewards are read before the HUD is looked up, so with no battle running they are dropped
    // and nothing is returned.
    BattlefieldUI* hud = runningHUD();
    if (!hud) return 0;
    BattlefieldResultPanel* panel = hud->showExit(won, rewards);
    if (!panel) return 0;
    object_to_luaval<Node>(L, "cc.Node", panel);
    return 1;
}

int showBattlefieldLevelup(lua_State*)
{
    if (BattlefieldUI* hud = runningHUD()) hud->showBattlefieldLevelup();
    return 0;
}

int showBattlefieldExitButton(lua_State* L)
{
    Battlefield* layer = layerArg(L, 1);
    if (!layer) return 0;
    if (BattlefieldUI* hud = layer->getHUD()) hud->showExitButton();
    // The layer records the exit button as shown even when it has no HUD yet.
    layer->setExitButtonShown(true);
    return 0;
}

int setBattlefieldfTestData(lua_State* L)
{
    if (Battlefield* layer = layerArg(L, 1)) layer->setTestData(true);
    return 0;
}

int createHeroSprite(lua_State* L)
{
    if (!lua_istable(L, 1)) return 0;
    Appearance look;
    // Zeroing the look leaves the mount and weapon with id 0 and empty names when their types are
    // absent.
    std::memset(&look, 0, sizeof look);
    // The look table is copied to the top of the stack because the table readers work on index -1;
    // the copy is popped before the sprite is made.
    lua_pushvalue(L, 1);
    look.body_id = tableCheckInt(L, "body_id");
    look.body_scale = i32_from_double(tableOptNumber(L, "body_scale", 1.0));
    // A mount id is required only when a mount type is given, and a weapon id only when a weapon
    // type is given; without a type, its id is never read.
    if (const char* mount = tableOptText(L, "mounts_type", nullptr)) {
        look.mounts_id = tableCheckInt(L, "mounts_id");
        copyBattleName(look.mounts_type, sizeof look.mounts_type, mount);
    }
    const char* weapon = tableOptText(L, "weapon_type", nullptr);
    look.flag = tableOptInt(L, "banner_id", 0);
    if (weapon) {
        look.weapon_id = tableCheckInt(L, "weapon_id");
        copyBattleName(look.weapon_type, sizeof look.weapon_type, weapon);
    }
    look.quality = 0;
    lua_pop(L, 1);
    RoleSprite* sprite = RoleSprite::create(&look, 0);
    if (!sprite) return 0;
    object_to_luaval<Node>(L, "cc.Node", sprite);
    return 1;
}

int setHeroShader(lua_State* L)
{
    RoleSprite* sprite = spriteArg(L, 1);
    if (!sprite) return 0;
    sprite->setShader(i32_from_double(luaL_optnumber(L, 2, 0)));
    return 0;
}

int heroContainPoint(lua_State* L)
{
    RoleSprite* sprite = spriteArg(L, 1);
    // The coordinates are checked before the sprite, so a bad x or y raises a Lua error even when
    // the sprite is null; a null sprite gives false.
    float x = static_cast<float>(luaL_checknumber(L, 2));
    float y = static_cast<float>(luaL_checknumber(L, 3));
    lua_pushboolean(L, sprite && sprite->containPoint(x, y));
    return 1;
}

int setBattlefieldAutoSkill(lua_State* L)
{
    Battlefield* layer = layerArg(L, 1);
    if (!layer) return 0;
    // setBattlefieldAutoSkill(layer) and (layer, on) turn automatic skills on; the three-argument
    // form (layer, on, ...) carries the switch in its second argument, so scripts can turn them off.
    bool on = lua_gettop(L) < 3 ? true : lua_toboolean(L, 2) != 0;
    layer->setAutoSkill(on);
    // The layer and its HUD both receive the same switch.
    if (BattlefieldUI* hud = layer->getHUD()) hud->setAutoSkill(on);
    return 0;
}

int createKingFlagSprite(lua_State* L)
{
    // Reads the table at the top of the stack, which is the last argument; a non-table raises the
    // same message Lua gives for indexing such a value.
    if (!lua_istable(L, -1)) {
        return luaL_error(L, "attempt to index a %s value", luaL_typename(L, -1));
    }
    // Each of the seven fields defaults to 0 when missing, and the values fill KingFlag in its
    // declaration order.
    KingFlag flag{tableOptInt(L, "id", 0),    tableOptInt(L, "head", 0),  tableOptInt(L, "surface", 0),
                  tableOptInt(L, "bottom", 0), tableOptInt(L, "pend1", 0), tableOptInt(L, "pend2", 0),
                  tableOptInt(L, "pend3", 0)};
    KingFlagSprite* sprite = KingFlagSprite::create(&flag);
    if (!sprite) return 0;
    object_to_luaval<Node>(L, "cc.Node", sprite);
    return 1;
}

} // namespace

// The hooks are installed before any registration, and then each entry below is registered under
// its script name in table order.
void battlefield_register_script(lua_State* L)
{
    // The battle core reads its schema and scripts through the presentation's file hooks, also
    // for the setup builders below, which run before any battle scene exists.
    battlescene_install_hooks();
    const luaL_Reg functions[] = {
        {"getUtfStringSize", lua_getUtfStringSize},
        {"heroPlayAction", heroPlayAction},
        {"startTest", startTest},
        {"createSkillTestBattleData", lua_createSkillTestBattleData},
        {"createBattleData", lua_createBattleData},
        {"readUserDataFromFile", lua_readUserDataFromFile},
        {"startBattle", startBattle},
        {"checkBattle", checkBattle},
        {"pauseBattle", pauseBattle},
        {"hideBattleUI", hideBattleUI},
        {"showBattleUI", showBattleUI},
        {"resumeBattle", resumeBattle},
        {"battleDisableAuto", battleDisableAuto},
        {"showBattlefieldResult", showBattlefieldResult},
        {"showBattlefieldLevelup", showBattlefieldLevelup},
        {"showBattlefieldExitButton", showBattlefieldExitButton},
        {"setBattlefieldfTestData", setBattlefieldfTestData},
        {"randomHeroAppearance", lua_randomHeroAppearance},
        {"createHeroSprite", createHeroSprite},
        {"setHeroShader", setHeroShader},
        {"heroContainPoint", heroContainPoint},
        {"enableBlendAdditive", lua_enableBlendAdditive},
        {"setNodeGrayShader", lua_setNodeGrayShader},
        {"setBattlefieldAutoSkill", setBattlefieldAutoSkill},
        {"createKingFlagSprite", createKingFlagSprite},
        {"getTick", lua_getTick},
        {"isNameValid", lua_isNameValid},
    };
    for (const luaL_Reg& f : functions) lua_script::registerFunction(L, f.name, f.func);
}
