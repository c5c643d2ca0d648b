/*
 * Sets up a Lua test that can run battles: SetUp installs a battle hook table that reads files
 * through the engine, sets the build tree as the search path and registers the test's Lua state as
 * the main one, and TearDown undoes these in reverse order. The helpers build a windowless
 * director, register the battle script functions, pull byte messages out of chunk results and
 * decode setup messages into units.
 */
#include "battle_lua_fixture.h"

#include <cstdlib>
#include <cstring>

#include "battlefield/battlefield.h"
#include "battlefield/codec.h"
#include "battlefield/hooks.h"
#include "battlescene/PresentationHooks.h"
#include "startup/LuaModules.h"
#include "cocos2d.h"
#include "utils/LuaBridge.h"

void BattleLuaTest::SetUp()
{
    LuaTest::SetUp();
    // Static because only its address is installed, so it must outlive SetUp.
    static battle_hooks hooks{};
    hooks.readFileData = battlescene::readFileData;
    battle_hooks_install(&hooks);
    cocos2d::FileUtils::getInstance()->setSearchPaths({TULSK_BINARY_DIR});
    lua_State* state = L();
    zw_set_main_lua_state_provider([state]() { return state; });
}

void BattleLuaTest::TearDown()
{
    // Cleared before LuaTest::TearDown runs, so the provider never hands out the test's state
    // after that.
    zw_set_main_lua_state_provider(nullptr);
    battle_hooks_install(nullptr);
    cocos2d::FileUtils::getInstance()->setSearchPaths({});
    LuaTest::TearDown();
}

void BattleLuaTest::makeDirector(bool exactFit)
{
    // Destroying first makes every call start from a new director.
    cocos2d::Director::destroyInstance();
    auto* director = cocos2d::Director::getInstance();
    director->setOpenGLView(cocos2d::GLView::createNull("test", cocos2d::Size(1280, 768)));
    if (exactFit)
        director->getOpenGLView()->setDesignResolutionSize(1280, 768, cocos2d::ResolutionPolicy::EXACT_FIT);
}

void BattleLuaTest::useDemoTree()
{
    cocos2d::FileUtils::getInstance()->setSearchPaths(
        {std::string(TULSK_SOURCE_DIR) + "/examples/demo/res", TULSK_BINARY_DIR});
    battlefield_register_script(L());
}

void BattleLuaTest::registerFunction(const char* name, int (*fn)(lua_State*))
{
    lua_register(L(), name, fn);
}

std::string BattleLuaTest::messageOf(const std::string& code)
{
    lua_State* state = L();
    int top = lua_gettop(state);
    std::string bytes;
    if (luaL_loadstring(state, code.c_str()) != 0 || lua_pcall(state, 0, 1, 0) != 0) {
        ADD_FAILURE() << "Lua error: " << lua_tostring(state, -1) << "\nin: " << code;
    } else if (lua_type(state, -1) == LUA_TUSERDATA) {
        // A byte block holds a 4-byte length and then that many bytes, e.g. a 10-byte block with
        // length 6 yields 6 bytes; a length that overruns the block, or a block under 4 bytes,
        // yields "".
        size_t size = lua_objlen(state, -1);
        const char* p = static_cast<const char*>(lua_touserdata(state, -1));
        int32_t length = 0;
        if (size >= 4) std::memcpy(&length, p, 4);
        if (length >= 0 && size_t(length) + 4 <= size) bytes.assign(p + 4, size_t(length));
    } else if (lua_type(state, -1) == LUA_TSTRING) {
        size_t size = 0;
        const char* p = lua_tolstring(state, -1, &size);
        bytes.assign(p, size);
    } else {
        ADD_FAILURE() << "no message from: " << code;
    }
    // Restores the stack whichever branch ran.
    lua_settop(state, top);
    return bytes;
}

std::string BattleLuaTest::errorOf(const std::string& code)
{
    // A chunk that succeeds returns '', so callers test for a non-empty text.
    return eval("local ok, err = pcall(function() " + code +
                " end) if ok then return '' end return tostring(err)");
}

DecodedBattle::DecodedBattle(const std::string& bytes)
{
    battlefield_init(&bf, 1000, 0);
    // The status is kept for the tests to check, not acted on here.
    decodeResult = battlefield_decode(&bf, reinterpret_cast<const unsigned char*>(bytes.data()),
                                      static_cast<int32_t>(bytes.size()));
}

DecodedBattle::~DecodedBattle() { battlefield_release(&bf); }

std::vector<role*> DecodedBattle::units()
{
    std::vector<role*> out;
    // Starts from null and asks for the role after each one until none is left.
    for (role* r = battlefield_next_role(&bf, nullptr); r; r = battlefield_next_role(&bf, r)) {
        out.push_back(r);
    }
    return out;
}
