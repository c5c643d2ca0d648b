/*
 * Binds three test classes into each Lua state and runs test chunks with their results turned into
 * strings. registerTestClasses adds a module registrar that builds cc.TestThing with create and
 * getValue, cc.TestSubThing derived from it, and cc.TestOther on cc.Ref. It then maps each C++
 * type name to its Lua name. SetUp registers the classes before installing a fresh LuaEngine, and
 * TearDown drains the autorelease pool before removing the engine.
 */
#include "lua_fixture.h"

#include "LuaBasicConversions.h"

// The constructor increments this count and the destructor decrements it, so a test can see
// whether TestThing objects leaked.
int TestThing::alive = 0;

namespace {

int thing_create(lua_State* L)
{
    auto* thing = new TestThing();
    // The object lives until the autorelease pool is cleared, as TearDown does, unless something
    // retains it first.
    thing->autorelease();
    object_to_luaval<TestThing>(L, "cc.TestThing", thing);
    return 1;
}

int thing_getValue(lua_State* L)
{
    TestThing* self = nullptr;
    if (!luaval_to_object<TestThing>(L, 1, "cc.TestThing", &self)) {
        // This message uses the same "invalid 'cobj'" wording that tests search for in errors.
        return luaL_error(L, "invalid 'cobj' in function 'thing_getValue'");
    }
    lua_pushinteger(L, self->value);
    return 1;
}

} // namespace

void registerTestClasses()
{
    cocos2d::LuaStack::addModuleRegistrar("tests", [](lua_State* L) {
        tolua_module(L, nullptr, 0);
        tolua_beginmodule(L, nullptr);
        tolua_module(L, "cc", 0);
        tolua_beginmodule(L, "cc");
        tolua_usertype(L, "cc.TestThing");
        tolua_cclass(L, "TestThing", "cc.TestThing", "cc.Ref", nullptr);
        tolua_beginmodule(L, "TestThing");
        tolua_function(L, "create", thing_create);
        tolua_function(L, "getValue", thing_getValue);
        tolua_endmodule(L);
        tolua_usertype(L, "cc.TestSubThing");
        tolua_cclass(L, "TestSubThing", "cc.TestSubThing", "cc.TestThing", nullptr);
        tolua_beginmodule(L, "TestSubThing");
        tolua_endmodule(L);
        tolua_usertype(L, "cc.TestOther");
        tolua_cclass(L, "TestOther", "cc.TestOther", "cc.Ref", nullptr);
        tolua_beginmodule(L, "TestOther");
        tolua_endmodule(L);
        tolua_endmodule(L);
        tolua_endmodule(L);
        // The keys are typeid names, so these Lua names apply only to these exact C++ types.
        g_luaType[typeid(TestThing).name()] = "cc.TestThing";
        g_luaType[typeid(TestSubThing).name()] = "cc.TestSubThing";
        g_luaType[typeid(TestOther).name()] = "cc.TestOther";
    });
}

void LuaTest::SetUp()
{
    registerTestClasses();
    auto* manager = cocos2d::ScriptEngineManager::getInstance();
    manager->removeScriptEngine();
    manager->setScriptEngine(cocos2d::LuaEngine::getInstance());
}

void LuaTest::TearDown()
{
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    cocos2d::ScriptEngineManager::getInstance()->removeScriptEngine();
}

std::string LuaTest::eval(const std::string& code)
{
    lua_State* state = L();
    int top = lua_gettop(state);
    // With one result requested, a chunk that returns nothing still leaves nil, so eval answers
    // "nil" for it. A load or run error adds a test failure and answers "".
    if (luaL_loadstring(state, code.c_str()) != 0 || lua_pcall(state, 0, 1, 0) != 0) {
        std::string message = lua_tostring(state, -1) ? lua_tostring(state, -1) : "?";
        lua_settop(state, top);
        ADD_FAILURE() << "Lua error: " << message << "\nin: " << code;
        return "";
    }
    std::string result;
    if (lua_isboolean(state, -1)) {
        result = lua_toboolean(state, -1) ? "true" : "false";
    } else if (lua_isnil(state, -1)) {
        result = "nil";
    } else if (lua_isstring(state, -1)) {
        size_t len = 0;
        const char* s = lua_tolstring(state, -1, &len);
        result.assign(s, len);
    } else {
        // Other types, such as tables or userdata, come back as their type name, for example
        // "table".
        result = lua_typename(state, lua_type(state, -1));
    }
    // The stack is reset to its entry height on both paths, so repeated evals do not grow it.
    lua_settop(state, top);
    return result;
}

bool LuaTest::logContains(const std::string& text) const { return logCapture.contains(text); }

std::string LuaTest::rejectionOf(const std::string& code)
{
    // Only log lines added while this chunk runs are returned, joined by newlines.
    const size_t before = logLines().size();
    eval(code);
    const std::vector<std::string> after = logLines();
    std::string lines;
    for (size_t i = before; i < after.size(); ++i) {
        lines += (lines.empty() ? "" : "\n") + after[i];
    }
    return lines;
}
