/*
 * Tests how the Lua engine behaves through its LuaStack: state restarts, module loaders, handler
 * ids, error reporting, stack balance, bound objects and value conversions. Each test runs on the
 * LuaTest fixture. Its `eval` runs a chunk and returns the result as text, and `stack()`,
 * `engine()` and `L()` give the stack, the engine and the raw lua_State. Modules are served from
 * an in-memory map through `memoryLoader`, which a test installs with addLuaLoader before calling
 * require or executeScriptFile, so no script files are needed.
 */
#include "lua_fixture.h"

#include <climits>
#include <cmath>
#include <map>

#include "LuaBasicConversions.h"

using namespace cocos2d;

namespace {

// A function-local static, so the map lives for the whole test process: entries one test puts in
// are still there in later tests. Keys are module names exactly as passed to require.
std::map<std::string, std::string>& virtualModules()
{
    static std::map<std::string, std::string> modules;
    return modules;
}

// A searcher that serves modules from memory, through the stack's buffer loader.
int memoryLoader(lua_State* L)
{
    // luaL_checkstring raises a Lua error if the first argument is neither a string nor a number.
    std::string name = luaL_checkstring(L, 1);
    auto found = virtualModules().find(name);
    // Returning no value reads as nil to require, which then moves on to the next loader in
    // package.loaders.
    if (found == virtualModules().end()) {
        return 0;
    }
    // Compiles the module text without running it and leaves the chunk on the stack. That chunk is
    // the one value returned, and require then calls it.
    LuaEngine::getInstance()->getLuaStack()->luaLoadBuffer(L, found->second.data(),
                                                          static_cast<int>(found->second.size()), name.c_str());
    return 1;
}

} // namespace

// --- engine and state life cycle ---

TEST_F(LuaTest, RemovingTheEngineGivesAFreshStateNextTime)
{
    // `kept` lives only in the current state, so it shows whether a later state is really new.
    eval("kept = 42");
    EXPECT_EQ("42", eval("return kept"));
    LuaEngine* first = engine();
    lua_State* firstState = L();
    // Removing the engine leaves the manager with no script engine until one is set again.
    ScriptEngineManager::getInstance()->removeScriptEngine();
    EXPECT_EQ(nullptr, ScriptEngineManager::getInstance()->getScriptEngine());

    // After the removal getInstance gives an engine whose state has lost `kept`, while the cc
    // bindings are registered in it again.
    LuaEngine* second = LuaEngine::getInstance();
    ScriptEngineManager::getInstance()->setScriptEngine(second);
    (void)first;
    (void)firstState;
    EXPECT_EQ("nil", eval("return kept"));
    EXPECT_EQ("table", eval("return type(cc)"));
    EXPECT_EQ("table", eval("return type(cc.Ref)"));
}

TEST_F(LuaTest, PrintGoesToTheEngineLog)
{
    // Arguments are joined with tabs after a "[LUA-print] " prefix. The check stops at "table"
    // because tostring of a table also carries its address, which varies from run to run.
    eval("print('hello', 1, nil, true, {})");
    EXPECT_TRUE(logContains("[LUA-print] hello\t1\tnil\ttrue\ttable"));
}

// --- loaders and script files ---

TEST_F(LuaTest, RequireFindsModulesThroughAnAddedLoader)
{
    virtualModules()["virt.answer"] = "return { value = 41 + 1 }";
    // Each installed loader sees every require, so all the virtual modules become visible at once.
    stack()->addLuaLoader(memoryLoader);
    EXPECT_EQ("true", eval("return package.loaders[2] ~= nil and package.loaders[1] ~= nil"));
    // require passes 'virt.answer' to memoryLoader, which compiles the stored text; running it
    // returns a table whose value is 41 + 1 = 42.
    EXPECT_EQ("42", eval("return require('virt.answer').value"));
    // The preload searcher stays first, the added one second, the others after it.
    EXPECT_GE(std::stoi(eval("return #package.loaders")), 5);
}

TEST_F(LuaTest, ExecuteScriptFileIsARequireOfTheName)
{
    // The chunk counts its own runs in the global `runs` and returns 7, so both the run count and
    // the cached result can be checked.
    virtualModules()["src/main.lua"] = "runs = (runs or 0) + 1; return 7";
    stack()->addLuaLoader(memoryLoader);
    lua_State* state = L();
    // executeScriptFile must leave the stack exactly as high as it found it.
    int top = lua_gettop(state);
    engine()->executeScriptFile("src/main.lua");
    // The second call finds the name already in package.loaded, so the chunk does not run again.
    engine()->executeScriptFile("src/main.lua");
    EXPECT_EQ(top, lua_gettop(state));
    EXPECT_EQ("1", eval("return runs")); // a module runs once
    // The cache key is the name as given, slash and extension kept, and the value is what the
    // chunk returned.
    EXPECT_EQ("7", eval("return package.loaded['src/main.lua']"));
}

TEST_F(LuaTest, MissingModuleAndSyntaxErrorsAreReportedNotRaised)
{
    // An unterminated table constructor, so compiling the module fails.
    virtualModules()["broken.mod"] = "return {";
    stack()->addLuaLoader(memoryLoader);
    // A missing module gives 0 and a log line naming it; no error reaches the C++ caller.
    EXPECT_EQ(0, engine()->executeScriptFile("no.such.module"));
    EXPECT_TRUE(logContains("no.such.module"));
    // A syntax error also gives 0, and the log names the module being loaded.
    EXPECT_EQ(0, engine()->executeScriptFile("broken.mod"));
    EXPECT_TRUE(logContains("load \"broken.mod\""));
    // Neither failure leaves an error message on the stack.
    EXPECT_EQ(0, lua_gettop(L()));
}

TEST_F(LuaTest, LuaLoadBufferLoadsWithoutRunning)
{
    lua_State* state = L();
    const std::string chunk = "ran = true";
    // A result of 0 means the chunk compiled; the compiled function is left on top.
    ASSERT_EQ(0, stack()->luaLoadBuffer(state, chunk.data(), static_cast<int>(chunk.size()), "chunk"));
    EXPECT_TRUE(lua_isfunction(state, -1));
    // Pops the loaded function so the stack stays balanced for later evals.
    lua_pop(state, 1);
    // `ran` is still nil because loading never calls the chunk.
    EXPECT_EQ("nil", eval("return ran"));
}

TEST_F(LuaTest, AddSearchPathAppendsToPackagePath)
{
    stack()->addSearchPath("scripts");
    std::string path = eval("return package.path");
    // 13 is the length of "scripts/?.lua", so this checks that the new pattern ends package.path.
    EXPECT_EQ("scripts/?.lua", path.substr(path.size() - 13));
}

TEST_F(LuaTest, LuaSocketModulesLoad)
{
    EXPECT_EQ("function", eval("return type(require('socket.core').gettime)"));
    // 'YWJj' is the standard base64 form of 'abc'. The parentheses keep only b64's first result.
    EXPECT_EQ("YWJj", eval("return (require('mime.core').b64('abc'))"));
}

// --- handler ids ---

TEST_F(LuaTest, HandlerIdsCallAndRemove)
{
    lua_State* state = L();
    eval("function add(a, b) last = a + b; return a + b end");
    lua_getglobal(state, "add");
    // Registers the function at index -1 and returns its id. The function itself stays on the
    // stack, so it is popped next.
    int id = toluafix_ref_function(state, -1, 0);
    lua_pop(state, 1);
    ASSERT_GT(id, 0);

    stack()->pushInt(2);
    stack()->pushInt(3);
    // The top 2 values are the arguments. The call pops them along with the function's result and
    // returns that result as an int: 2 + 3 = 5.
    EXPECT_EQ(5, stack()->executeFunctionByHandler(id, 2));
    EXPECT_EQ(0, lua_gettop(state));

    // After the removal the id finds nothing, yet the one pushed argument must still be popped,
    // and the miss is logged.
    engine()->removeScriptHandler(id);
    stack()->pushInt(1);
    EXPECT_EQ(0, stack()->executeFunctionByHandler(id, 1));
    EXPECT_EQ(0, lua_gettop(state));
    EXPECT_TRUE(logContains("does not reference a Lua function"));
}

TEST_F(LuaTest, NonFunctionGetsIdZeroAndIdsAreNeverReused)
{
    lua_State* state = L();
    lua_pushnumber(state, 3);
    // Anything that is not a function gets id 0, which no call can reach.
    EXPECT_EQ(0, toluafix_ref_function(state, -1, 0));
    lua_pop(state, 1);
    eval("function f() return 1 end");
    lua_getglobal(state, "f");
    int a = toluafix_ref_function(state, -1, 0);
    toluafix_remove_function_by_refid(state, a);
    // The same function registered again after its removal gets a larger id, so an id is never
    // handed out twice.
    int b = toluafix_ref_function(state, -1, 0);
    lua_pop(state, 1);
    EXPECT_GT(b, a);
    // reallocateScriptHandler gives the same function a new, larger id, and calling through it
    // still returns f's 1.
    int c = engine()->reallocateScriptHandler(b);
    EXPECT_GT(c, b);
    EXPECT_EQ(1, stack()->executeFunctionByHandler(c, 0));
}

TEST_F(LuaTest, AHandlerIdKeptAcrossARestartFindsNothing)
{
    eval("function old() called = 'old' end");
    lua_getglobal(L(), "old");
    int oldId = toluafix_ref_function(L(), -1, 0);
    lua_pop(L(), 1);

    // Restarting the engine throws away the old state together with every id registered in it.
    ScriptEngineManager::getInstance()->removeScriptEngine();
    ScriptEngineManager::getInstance()->setScriptEngine(LuaEngine::getInstance());
    eval("function new() called = 'new' end");
    lua_getglobal(L(), "new");
    int newId = toluafix_ref_function(L(), -1, 0);
    lua_pop(L(), 1);
    // Ids keep counting across the restart, so an old id cannot collide with a new one.
    EXPECT_NE(oldId, newId);

    // The stale id runs nothing: `called` was never set in the new state.
    stack()->executeFunctionByHandler(oldId, 0);
    EXPECT_EQ("nil", eval("return called"));
    stack()->executeFunctionByHandler(newId, 0);
    EXPECT_EQ("new", eval("return called"));
}

// --- error handling ---

TEST_F(LuaTest, TrackbackHandlerSeesErrorsWhenPresent)
{
    // When a global __G__TRACKBACK__ exists it gets the error message; here it copies the message
    // to `seen`.
    eval("function __G__TRACKBACK__(msg) seen = tostring(msg) return msg end");
    eval("function bad() error('boom') end");
    lua_getglobal(L(), "bad");
    int id = toluafix_ref_function(L(), -1, 0);
    lua_pop(L(), 1);
    // A call that raises returns 0 and leaves nothing on the stack, even though the handler
    // returned the message.
    EXPECT_EQ(0, stack()->executeFunctionByHandler(id, 0));
    EXPECT_NE(std::string::npos, eval("return seen").find("boom"));
    EXPECT_EQ(0, lua_gettop(L()));
}

TEST_F(LuaTest, ErrorsWithoutTrackbackAreLogged)
{
    // With no traceback handler, a runtime error is written to the log under "[LUA ERROR]" with
    // its message.
    EXPECT_EQ(0, engine()->executeString("error('kaput')"));
    EXPECT_TRUE(logContains("[LUA ERROR]"));
    EXPECT_TRUE(logContains("kaput"));
    // Text that does not compile is reported the same way and also gives 0.
    EXPECT_EQ(0, engine()->executeString("this is not lua"));
    EXPECT_EQ(0, lua_gettop(L()));
}

TEST_F(LuaTest, StackHeightIsKeptByEveryNativeCall)
{
    eval("function ok() return 3 end function raise() error('x') end");
    lua_getglobal(L(), "ok");
    int okId = toluafix_ref_function(L(), -1, 0);
    lua_pop(L(), 1);
    lua_getglobal(L(), "raise");
    int raiseId = toluafix_ref_function(L(), -1, 0);
    lua_pop(L(), 1);

    // Each case names a native entry point and the int it must return. `true` counts as 1, and
    // every failure counts as 0.
    struct Case {
        const char* name;
        std::function<int(LuaStack*)> call;
        int expected;
    };
    // "unknown handler" and "not a function" push arguments that must be popped even though
    // nothing runs. In "results" the callback sees n results on top, so index -n is the first of
    // them, ok's 3.
    const std::vector<Case> cases = {
        {"string", [](LuaStack* s) { return s->executeString("return 4"); }, 4},
        {"string boolean", [](LuaStack* s) { return s->executeString("return true"); }, 1},
        {"string raising", [](LuaStack* s) { return s->executeString("error('e')"); }, 0},
        {"string syntax", [](LuaStack* s) { return s->executeString("return +"); }, 0},
        {"global", [](LuaStack* s) { return s->executeGlobalFunction("ok"); }, 3},
        {"missing global", [](LuaStack* s) { return s->executeGlobalFunction("nope"); }, 0},
        {"handler", [okId](LuaStack* s) { return s->executeFunctionByHandler(okId, 0); }, 3},
        {"handler with args", [okId](LuaStack* s) { s->pushInt(1); s->pushString("a"); return s->executeFunctionByHandler(okId, 2); }, 3},
        {"raising handler", [raiseId](LuaStack* s) { s->pushInt(1); return s->executeFunctionByHandler(raiseId, 1); }, 0},
        {"unknown handler", [](LuaStack* s) { s->pushInt(1); s->pushInt(2); return s->executeFunctionByHandler(999999, 2); }, 0},
        {"not a function", [](LuaStack* s) { s->pushInt(1); return s->executeFunction(0); }, 0},
        {"script file", [](LuaStack* s) { return s->executeScriptFile("absent.module"); }, 0},
        {"results", [okId](LuaStack* s) { int got = 0; s->executeFunction(okId, 0, 2, [&got](lua_State* L, int n) { got = static_cast<int>(lua_tointeger(L, -n)); }); return got; }, 3},
    };
    lua_State* state = L();
    lua_pushstring(state, "sentinel below"); // calls made while native code holds values on the stack
    for (const Case& c : cases) {
        // Every call must restore the height it started from and must not touch the sentinel at
        // index 1.
        int top = lua_gettop(state);
        EXPECT_EQ(c.expected, c.call(stack())) << c.name;
        EXPECT_EQ(top, lua_gettop(state)) << c.name;
        EXPECT_STREQ("sentinel below", lua_tostring(state, 1)) << c.name;
    }
    // Drops the sentinel so the test ends with an empty stack.
    lua_settop(state, 0);
}

// --- engine objects ---

TEST_F(LuaTest, AnObjectPushedTwiceIsTheSameUserdata)
{
    // The same object is pushed twice, through two different entry points and under two class
    // names.
    auto* thing = new TestSubThing();
    lua_State* state = L();
    object_to_luaval<TestThing>(state, "cc.TestThing", thing);
    stack()->pushObject(thing, "cc.Ref");
    // Both pushes must give the very same userdata, not two wrappers around one pointer.
    EXPECT_TRUE(lua_rawequal(state, -1, -2));
    // Typed by its most derived bound class, whatever the pointer type it was pushed as.
    lua_setglobal(state, "b");
    // lua_setglobal pops the top value, so `b` gets the second push and `a` the first.
    lua_setglobal(state, "a");
    EXPECT_EQ("true", eval("return tolua.type(a) == 'cc.TestSubThing'"));
    // Fields a script puts on the object survive garbage collection while the object lives.
    eval("a.note = 'kept'; a = nil; b = nil; collectgarbage(); collectgarbage()");
    // Pushing again after the collections must bring back the same fields a script set.
    stack()->pushObject(thing, "cc.Ref");
    lua_setglobal(state, "c");
    EXPECT_EQ("kept", eval("return c.note"));
    // Pushing gives the object a nonzero Lua id.
    EXPECT_NE(0, thing->_luaID);
    // Drops the one reference that new gave the object.
    thing->release();
}

TEST_F(LuaTest, ADestroyedObjectsUserdataNoLongerReachesIt)
{
    auto* thing = new TestThing();
    thing->value = 9;
    object_to_luaval<TestThing>(L(), "cc.TestThing", thing);
    lua_setglobal(L(), "t");
    EXPECT_EQ("9", eval("return t:getValue()"));
    EXPECT_EQ("false", eval("return tolua.isnull(t)"));
    // `alive` counts the TestThing instances still in existence, so 0 proves this release
    // destroyed the object.
    thing->release(); // destroyed: Ref's destructor tells the engine
    EXPECT_EQ(0, TestThing::alive);
    // A method call on the dead userdata raises an error, which pcall turns into false.
    EXPECT_EQ("false", eval("return (pcall(function() return t:getValue() end))"));
    // tolua.isnull also answers true for nil and for a plain table.
    EXPECT_EQ("true", eval("return tolua.isnull(t) and tolua.isnull(nil) and tolua.isnull({})"));
    lua_getglobal(L(), "t");
    TestThing* out = nullptr;
    // Conversion back to a C++ pointer refuses the dead userdata.
    EXPECT_FALSE(luaval_to_object<TestThing>(L(), -1, "cc.TestThing", &out));
    lua_pop(L(), 1);

    // A new object never inherits the dead one's userdata or fields.
    eval("t.mark = 1");
    auto* again = new TestThing();
    object_to_luaval<TestThing>(L(), "cc.TestThing", again);
    lua_setglobal(L(), "u");
    // `u` must be a different userdata that does not see the `mark` set on the dead `t`.
    EXPECT_EQ("true", eval("return rawequal(t, u) == false and u.mark == nil"));
    again->release();
}

TEST_F(LuaTest, ObjectsPushedIntoAnEarlierStateAreTrackedInTheNewOne)
{
    auto* thing = new TestThing();
    stack()->pushObject(thing, "cc.TestThing");
    lua_pop(L(), 1);
    ScriptEngineManager::getInstance()->removeScriptEngine();
    ScriptEngineManager::getInstance()->setScriptEngine(LuaEngine::getInstance());
    // The object was first pushed into the state that has now been replaced. Pushing it into the
    // new state must still tie it to the new userdata.
    stack()->pushObject(thing, "cc.TestThing");
    lua_setglobal(L(), "t");
    thing->release();
    // Releasing the object must cut off `t` in the new state too.
    EXPECT_EQ("false", eval("return (pcall(function() return t:getValue() end))"));
}

TEST_F(LuaTest, TypeChecksFollowInheritance)
{
    auto* sub = new TestSubThing();
    auto* other = new TestOther();
    lua_State* state = L();
    ASSERT_EQ(0, lua_gettop(state));
    stack()->pushObject(sub, "cc.TestSubThing");
    stack()->pushObject(other, "cc.TestOther");
    struct Case {
        int index;
        const char* type;
        bool expected;
    };
    // Index 1 holds the TestSubThing and index 2 the TestOther. A type check passes for the
    // object's own class and its ancestors, and fails for a sibling class.
    const Case cases[] = {
        {1, "cc.TestSubThing", true}, {1, "cc.TestThing", true}, {1, "cc.Ref", true},
        {1, "cc.TestOther", false},   {2, "cc.TestThing", false}, {2, "cc.Ref", true},
    };
    for (const Case& c : cases) {
        tolua_Error err;
        EXPECT_EQ(c.expected, tolua_isusertype(state, c.index, c.type, 0, &err) != 0) << c.index << " " << c.type;
    }
    TestThing* asThing = nullptr;
    EXPECT_TRUE(luaval_to_object<TestThing>(state, -2, "cc.TestThing", &asThing));
    EXPECT_EQ(sub, asThing);
    // A TestOther is a Ref but not a TestThing, so the checked conversion refuses it.
    EXPECT_FALSE(luaval_to_object<TestThing>(state, -1, "cc.TestThing", &asThing));
    // The unchecked conversion gives nullptr for an object of an unrelated class and for a number.
    EXPECT_EQ(nullptr, luaval_to_object_unchecked<TestThing>(state, -1));
    lua_pushnumber(state, 5);
    EXPECT_EQ(nullptr, luaval_to_object_unchecked<TestThing>(state, -1));
    // Clears the stack before the releases destroy both objects.
    lua_settop(state, 0);
    sub->release();
    other->release();
}

TEST_F(LuaTest, ScriptHandlerMgrReleasesHandlersWithTheirObject)
{
    auto* thing = new TestThing();
    stack()->pushObject(thing, "cc.TestThing");
    lua_setglobal(L(), "t");
    // The numeric kind 3 is the one the test then looks up as HandlerType::SCHEDULE.
    eval("function h() return 11 end; ScriptHandlerMgr:getInstance():registerScriptHandler(t, h, 3)");
    auto* mgr = ScriptHandlerMgr::getInstance();
    int id = mgr->getObjectHandler(thing, ScriptHandlerMgr::HandlerType::SCHEDULE);
    ASSERT_GT(id, 0);
    EXPECT_EQ(11, stack()->executeFunctionByHandler(id, 0));

    // A second registration of the same kind replaces (and releases) the first.
    eval("ScriptHandlerMgr:getInstance():registerScriptHandler(t, function() return 12 end, 3)");
    int second = mgr->getObjectHandler(thing, ScriptHandlerMgr::HandlerType::SCHEDULE);
    EXPECT_NE(id, second);
    // The replaced id no longer reaches any function.
    EXPECT_EQ(0, stack()->executeFunctionByHandler(id, 0));
    EXPECT_EQ(12, stack()->executeFunctionByHandler(second, 0));

    thing->release();
    // Destroying the object clears its entry in the manager and frees the handler it held.
    EXPECT_EQ(0, mgr->getObjectHandler(thing, ScriptHandlerMgr::HandlerType::SCHEDULE));
    EXPECT_EQ(0, stack()->executeFunctionByHandler(second, 0));
}

// --- conversions ---

// Quantities (tags, counts, sizes) are held at their type's ends; bit patterns (flags, masks, GL
// enumerations, colours as one number) and unsigned 32-bit arguments keep the low bits, as 3.2
// reads them (-1 is the largest). Neither ever overflows.
TEST_F(LuaTest, IntegerConversionsNeverOverflow)
{
    // One row per value pushed. The columns give what each converter must yield. For 3e9: i32
    // clamps to INT_MAX; i32Bits keeps the low 32 bits, 3000000000 - 4294967296 = -1294967296; u32
    // fits exactly; u16 clamps to 65535. -1.9 truncates to -1, and its unsigned bits are
    // 0xFFFFFFFF. NaN becomes 0 everywhere.
    struct Case {
        double in;
        int i32;
        unsigned int u32;
        int i32Bits;
        unsigned int u32Bits;
        uint16_t u16;
        long long i64;
    };
    const Case cases[] = {
        {0, 0, 0u, 0, 0u, 0, 0},
        {-1.9, -1, 0xFFFFFFFFu, -1, 0xFFFFFFFFu, 0, -1},
        {300.7, 300, 300u, 300, 300u, 300, 300},
        {65536.0, 65536, 65536u, 65536, 65536u, 65535, 65536},
        {2147483647.0, INT_MAX, 2147483647u, INT_MAX, 0x7FFFFFFFu, 65535, 2147483647LL},
        {2147483648.0, INT_MAX, 2147483648u, INT_MIN, 0x80000000u, 65535, 2147483648LL},
        {3e9, INT_MAX, 3000000000u, -1294967296, 3000000000u, 65535, 3000000000LL},
        {4294967295.0, INT_MAX, UINT_MAX, -1, 0xFFFFFFFFu, 65535, 4294967295LL},
        {4294967296.0, INT_MAX, 0u, 0, 0u, 65535, 4294967296LL},
        {-2147483648.0, INT_MIN, 0x80000000u, INT_MIN, 0x80000000u, 0, -2147483648LL},
        {1e20, INT_MAX, 0xFFFFFFFFu, -1, 0xFFFFFFFFu, 65535, LLONG_MAX},
        {-1e20, INT_MIN, 0u, 0, 0u, 0, LLONG_MIN},
        {NAN, 0, 0u, 0, 0u, 0, 0},
    };
    lua_State* state = L();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        lua_pushnumber(state, c.in);
        // The starting values appear nowhere in the table, so a converter that writes nothing is
        // caught.
        int i32 = 12345, i32Bits = 12345;
        unsigned int u32 = 12345, u32Bits = 12345;
        uint16_t u16 = 123;
        unsigned short us = 123;
        long long i64 = 12345;
        long l = 12345;
        ssize_t ss = 12345;
        // Every converter reports success for any number, NaN included.
        EXPECT_TRUE(luaval_to_int32(state, -1, &i32));
        EXPECT_TRUE(luaval_to_uint32(state, -1, &u32));
        EXPECT_TRUE(luaval_to_int32_bits(state, -1, &i32Bits));
        EXPECT_TRUE(luaval_to_uint32_bits(state, -1, &u32Bits));
        EXPECT_TRUE(luaval_to_uint16(state, -1, &u16));
        EXPECT_TRUE(luaval_to_ushort(state, -1, &us));
        EXPECT_TRUE(luaval_to_long_long(state, -1, &i64));
        EXPECT_TRUE(luaval_to_long(state, -1, &l));
        EXPECT_TRUE(luaval_to_ssize(state, -1, &ss));
        EXPECT_EQ(c.i32, i32);
        EXPECT_EQ(c.u32, u32);
        EXPECT_EQ(c.i32Bits, i32Bits);
        EXPECT_EQ(c.u32Bits, u32Bits);
        EXPECT_EQ(c.u16, u16);
        // The ushort converter is held to the same column as uint16, and long and ssize_t to the
        // 64-bit one.
        EXPECT_EQ(c.u16, us);
        EXPECT_EQ(c.i64, i64);
        EXPECT_EQ(c.i64, l);
        EXPECT_EQ(c.i64, ss);
        lua_pop(state, 1);
    }
    lua_pushstring(state, "abc");
    int untouched = 5;
    unsigned int untouchedBits = 6;
    // A string that is not a number is refused, and the outputs keep their earlier values.
    EXPECT_FALSE(luaval_to_int32(state, -1, &untouched));
    EXPECT_FALSE(luaval_to_uint32_bits(state, -1, &untouchedBits));
    EXPECT_EQ(5, untouched);
    EXPECT_EQ(6u, untouchedBits);
    bool flag = false;
    // A boolean converter does not take a string either.
    EXPECT_FALSE(luaval_to_boolean(state, -1, &flag));
    lua_pop(state, 1);
}

TEST_F(LuaTest, StringConversionKeepsEmbeddedZeros)
{
    lua_State* state = L();
    lua_pushlstring(state, "a\0b", 3);
    std::string out;
    // The length is taken from Lua, so the zero byte in the middle is kept: 3 bytes.
    EXPECT_TRUE(luaval_to_std_string(state, -1, &out));
    EXPECT_EQ(std::string("a\0b", 3), out);
    lua_pushnumber(state, 12);
    // A number converts to its text form.
    EXPECT_TRUE(luaval_to_std_string(state, -1, &out));
    EXPECT_EQ("12", out);
    lua_newtable(state);
    // A table is refused.
    EXPECT_FALSE(luaval_to_std_string(state, -1, &out));
    // Clears all three pushed values at once.
    lua_settop(state, 0);
}

TEST_F(LuaTest, LuaValuesPushAsTables)
{
    auto* thing = new TestThing();
    LuaValueDict dict;
    dict["n"] = LuaValue::intValue(3);
    dict["s"] = LuaValue::stringValue("x");
    dict["list"] = LuaValue::arrayValue({LuaValue::booleanValue(true), LuaValue::floatValue(1.5f)});
    dict["obj"] = LuaValue::ccobjectValue(thing, "cc.TestThing");
    // The dictionary becomes a table. Arrays become lists starting at 1, and the object becomes
    // userdata typed by the given class name.
    stack()->pushLuaValueDict(dict);
    lua_setglobal(L(), "d");
    EXPECT_EQ("true", eval("return d.n == 3 and d.s == 'x' and d.list[1] == true and d.list[2] == 1.5 "
                           "and tolua.type(d.obj) == 'cc.TestThing'"));
    dict.clear();
    thing->release();
}
