// Calls per second of a typical bound engine method, node:setPosition(x, y), against a plain Lua C
// function taking the same arguments (plain(node, x, y)), both called from a Lua loop.
#include <benchmark/benchmark.h>

#include <string>

#include "CCLuaEngine.h"
#include "cocos2d.h"

using namespace cocos2d;

namespace {

constexpr int kCallsPerRun = 100000;

// Reads its three arguments as the binding does (an object and two numbers) and does nothing else.
int plainFunction(lua_State* L)
{
    (void)lua_touserdata(L, 1);
    volatile double x = luaL_checknumber(L, 2);
    volatile double y = luaL_checknumber(L, 3);
    (void)x;
    (void)y;
    return 0;
}

class LuaBench {
public:
    LuaBench()
    {
        auto* manager = ScriptEngineManager::getInstance();
        manager->setScriptEngine(LuaEngine::getInstance());
        L = LuaEngine::getInstance()->getLuaStack()->getLuaState();
        lua_register(L, "plain", plainFunction);
        run("node = cc.Node:create() node:retain()");
    }
    ~LuaBench()
    {
        run("node:release() node = nil");
        ScriptEngineManager::getInstance()->removeScriptEngine();
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
    void run(const std::string& code)
    {
        if (luaL_dostring(L, code.c_str()) != 0) {
            std::string error = lua_tostring(L, -1);
            lua_pop(L, 1);
            throw std::runtime_error(error);
        }
    }
    // Compiles a chunk once; each run calls it.
    int compile(const std::string& code)
    {
        luaL_loadstring(L, code.c_str());
        return luaL_ref(L, LUA_REGISTRYINDEX);
    }
    void call(int ref)
    {
        lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
        lua_call(L, 0, 0);
    }

    lua_State* L = nullptr;
};

void runLoop(benchmark::State& state, const std::string& body)
{
    LuaBench bench;
    int ref = bench.compile("local node, plain = node, plain for i = 1, " + std::to_string(kCallsPerRun) +
                            " do " + body + " end");
    for (auto _ : state) {
        bench.call(ref);
    }
    state.SetItemsProcessed(state.iterations() * kCallsPerRun);
}

void BM_NodeSetPosition(benchmark::State& state) { runLoop(state, "node:setPosition(i, i)"); }
void BM_NodeSetPositionTable(benchmark::State& state) { runLoop(state, "node:setPosition({x = i, y = i})"); }
void BM_NodeGetPositionX(benchmark::State& state) { runLoop(state, "node:getPositionX()"); }
void BM_PlainCFunction(benchmark::State& state) { runLoop(state, "plain(node, i, i)"); }

} // namespace

BENCHMARK(BM_NodeSetPosition);
BENCHMARK(BM_NodeSetPositionTable);
BENCHMARK(BM_NodeGetPositionX);
BENCHMARK(BM_PlainCFunction);
