// What the engine does when native code meets script state it does not control: globals and tables
// whose metatables refuse a read (a strict _G), bound functions that run script code (and the
// script's own calls inside it), and calls that ask for more memory than there is.
#include <new>
#include <stdexcept>
#include <string>

#include "LuaBindingSupport.h"
#include "lua_fixture.h"

namespace {

// The common strict-globals idiom: every unknown name read or written is an error.
const char* const kStrictGlobals = R"(
    setmetatable(_G, {
        __index = function(_, name) error("no global " .. tostring(name), 2) end,
        __newindex = function(_, name) error("no new global " .. tostring(name), 2) end,
    })
)";

// Registered without the bindings' guard, as a module of the program's own might be: whether a
// bound function is running, and a rejection of the call as a bound function would reject it.
int bindingRunning(lua_State* L)
{
    lua_pushboolean(L, LuaBindingCall::running());
    return 1;
}

int unguardedRejection(lua_State* L) { lua_binding::rejectCount(L, "test.unguarded", lua_gettop(L), "0"); }

class LuaScriptAccessTest : public LuaTest {
protected:
    void SetUp() override
    {
        LuaTest::SetUp();
        lua_register(L(), "bindingRunning", bindingRunning);
        lua_register(L(), "unguardedRejection", unguardedRejection);
    }
    // A global read raw, as a string ("nil" when missing).
    std::string rawGlobal(const char* name)
    {
        lua_pushstring(L(), name);
        lua_rawget(L(), LUA_GLOBALSINDEX);
        std::string value = lua_isstring(L(), -1) ? lua_tostring(L(), -1) : "nil";
        lua_pop(L(), 1);
        return value;
    }
};

TEST_F(LuaScriptAccessTest, TheStackRunsScriptsUnderAStrictGlobalTable)
{
    eval("function defined() rawset(_G, 'ran', (rawget(_G, 'ran') or 0) + 1) end");
    eval(kStrictGlobals);
    // No __G__TRACKBACK__ is defined: that is no error, and no log line.
    stack()->executeString("defined()");
    EXPECT_EQ("1", rawGlobal("ran"));
    stack()->executeGlobalFunction("defined");
    EXPECT_EQ("2", rawGlobal("ran"));
    EXPECT_FALSE(logContains("LUA ERROR")) << logLines().front();

    // A name the table refuses is a log line naming it; nothing runs.
    EXPECT_EQ(0, stack()->executeGlobalFunction("undefinedName"));
    EXPECT_TRUE(logContains("[LUA ERROR] reading 'undefinedName'"));
    EXPECT_TRUE(logContains("no global undefinedName"));
    EXPECT_EQ("2", rawGlobal("ran"));
    EXPECT_EQ(0, lua_gettop(L()));
}

TEST_F(LuaScriptAccessTest, ArgumentTablesAreReadAsTheScriptWouldReadThem)
{
    struct Case {
        const char* name;
        const char* table;
        const char* position; // after setPosition(table), from 5, 6
        const char* logged;   // "" for nothing
    } cases[] = {
        {"plain", "{x = 1, y = 2}", "1 2", ""},
        {"inherited", "setmetatable({}, {__index = {x = 3, y = 4}})", "3 4", ""},
        {"own fields first", "setmetatable({x = 7, y = 8}, {__index = function() error('never') end})", "7 8", ""},
        // A field its metatable refuses reads as a missing one, with a log line naming it.
        {"refused", "setmetatable({}, {__index = function(_, k) error('no field ' .. k) end})", "0 0",
         "[LUA ERROR] reading 'x'"},
    };
    for (const Case& c : cases) {
        const size_t before = logLines().size();
        EXPECT_EQ(c.position, eval(std::string("local n = cc.Node:create() n:setPosition(5, 6) n:setPosition(") +
                                   c.table + ") return n:getPositionX() .. ' ' .. n:getPositionY()"))
            << c.name;
        std::string logged;
        const std::vector<std::string> lines = logLines();
        for (size_t i = before; i < lines.size(); ++i) logged += lines[i] + "\n";
        if (c.logged[0] == '\0') {
            EXPECT_EQ("", logged) << c.name;
        } else {
            EXPECT_NE(std::string::npos, logged.find(c.logged)) << c.name << ": " << logged;
        }
    }
}

// A script callback that a bound function runs is script code like any other: the bound function's
// guard does not reach into it, so a rejection there behaves as at the top level (a Lua error for
// a function outside the guard, a log line for a bound one).
TEST_F(LuaScriptAccessTest, CallbacksRunByABindingAreCheckedAsAtTheTopLevel)
{
    eval(R"(
        function probe()
            local ok, message = pcall(unguardedRejection, 1, 2)
            seen = tostring(bindingRunning()) .. ' ' .. tostring(ok) .. ' ' .. tostring(message)
            cc.Node.setVisible(cc.Node:create())
        end
    )");
    const std::string atTopLevel = "false false test.unguarded has wrong number of arguments: 2, was expecting 0";
    eval("probe()");
    ASSERT_EQ(atTopLevel, eval("return seen"));
    ASSERT_TRUE(logContains("cc.Node:setVisible has wrong number of arguments: 0, was expecting 1"));

    struct Case {
        const char* name;
        const char* code;
    } cases[] = {
        {"node event handler", R"(
            local n = cc.Node:create()
            n:registerScriptHandler(function(event) if event == 'enter' then probe() end end)
            n:onEnter())"},
        {"enumerated child", R"(
            local n = cc.Node:create()
            local child = cc.Node:create()
            child:setName('c')
            n:addChild(child)
            n:enumerateChildren('c', function() probe() return true end))"},
        {"custom event", R"(
            local d = cc.Director:getInstance():getEventDispatcher()
            local listener = cc.EventListenerCustom:create('probe', function() probe() end)
            d:addEventListenerWithFixedPriority(listener, 1)
            d:dispatchCustomEvent('probe')
            d:removeEventListener(listener))"},
    };
    for (const Case& c : cases) {
        logCapture.clear();
        eval("seen = nil");
        eval(c.code);
        EXPECT_EQ(atTopLevel, eval("return seen")) << c.name;
        EXPECT_TRUE(logContains("cc.Node:setVisible has wrong number of arguments: 0, was expecting 1")) << c.name;
        EXPECT_FALSE(LuaBindingCall::running()) << c.name;
    }
}

// Bound functions that fail to allocate, registered as every binding is.
int throwsBadAlloc(lua_State*) { throw std::bad_alloc(); }
int throwsLengthError(lua_State*) { throw std::length_error("vector::reserve"); }

TEST_F(LuaScriptAccessTest, AnAllocationABindingCannotMakeIsALoggedRefusal)
{
    lua_pushvalue(L(), LUA_GLOBALSINDEX);
    lua_binding::addFunction(L(), "hungry", throwsBadAlloc, "test.hungry");
    lua_binding::addFunction(L(), "tooLong", throwsLengthError, "test.tooLong");
    lua_pop(L(), 1);
    for (const char* name : {"hungry", "tooLong"}) {
        logCapture.clear();
        // No error reaches the script, and nothing is returned.
        EXPECT_EQ("0", eval(std::string("return select('#', ") + name + "(1))")) << name;
        EXPECT_TRUE(logContains(std::string("test.") + name + ": not enough memory for this call, nothing done"))
            << name;
    }
}

TEST_F(LuaScriptAccessTest, AtlasCapacitiesAndParticleCountsAreBounded)
{
    eval("atlas = cc.TextureAtlas:createWithTexture(cc.Texture2D:new(), 4)");
    struct Case {
        const char* code;
        const char* result;
        const char* logged;
    } cases[] = {
        {"return tostring(atlas:resizeCapacity(1e12)) .. ' ' .. atlas:getCapacity()", "false 4", "out of range"},
        {"return tostring(atlas:resizeCapacity(-1)) .. ' ' .. atlas:getCapacity()", "false 4", "out of range"},
        {"return tostring(atlas:resizeCapacity(4194305)) .. ' ' .. atlas:getCapacity()", "false 4", "out of range"},
        {"return tostring(atlas:resizeCapacity(100000)) .. ' ' .. atlas:getCapacity()", "true 100000", ""},
        {"return tostring(cc.TextureAtlas:createWithTexture(cc.Texture2D:new(), 1e12))", "nil", "invalid"},
        {"return tostring(cc.ParticleSystemQuad:createWithTotalParticles(1e12))", "nil", "too many"},
        {"return tostring(cc.ParticleSystemQuad:createWithTotalParticles(100001))", "nil", "too many"},
        {"return cc.ParticleSystemQuad:createWithTotalParticles(100000):getTotalParticles()", "100000", ""},
    };
    for (const Case& c : cases) {
        logCapture.clear();
        EXPECT_EQ(c.result, eval(c.code)) << c.code;
        if (c.logged[0] != '\0') {
            EXPECT_TRUE(logContains(c.logged)) << c.code;
        } else {
            EXPECT_TRUE(logLines().empty()) << c.code << ": " << logLines().front();
        }
        EXPECT_FALSE(logContains("not enough memory")) << c.code;
    }
}

} // namespace
