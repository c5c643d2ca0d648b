// libFuzzer target: the game-server connection's receive buffer as a byte stream. The input
// arrives in chunks whose sizes come from its first bytes; every complete packet is framed,
// decoded and handed to a script `dispatch` that reads it; a reset comes in between at times.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include <lua.hpp>

#include "network/NetServices.h"
#include "network/ZWNetSocketWrapper.h"
#include "proto/DataCacheWrapperLua.h"
#include "utils/LuaBridge.h"

namespace {

struct FuzzServices : NetServices {
    std::vector<std::function<void()>> queue;
    void performFunctionInMainThread(std::function<void()> fn) override { queue.push_back(std::move(fn)); }
    void scheduleUpdate(void*, std::function<void(float)>) override {}
    void unscheduleUpdate(void*) override {}
    void messageBox2(const char*, const char*, const char*, const char*, std::function<void()>,
                     std::function<void()>) override {}
    void messageBox(const char*, const char*) override {}
    void restartSoftly() override {}
    void endDirector() override {}
    void runQueued()
    {
        auto fns = std::move(queue);
        queue.clear();
        for (auto& fn : fns) fn();
    }
};

lua_State* state()
{
    static lua_State* L = [] {
        lua_State* s = luaL_newstate();
        luaL_openlibs(s);
        zw_register_pkg_interface(s);
        luaL_dostring(s, R"(
            function dispatch(p)
                if not p then return end
                p:getPkgCMD()
                p:beginReadSG()
                local n = p:getCurAmfSize()
                for i = 0, math.min(n, 8) do
                    p:readInt32SG(i); p:readStringSG(i); p:readDoubleSG(i); p:readBinDataSG(i)
                end
                p:readAmf(0); p:getCurAmfSize(); p:popTopAmf()
            end
            EventManager = { dispatch = function() end }
        )");
        lua_settop(s, 0);
        return s;
    }();
    return L;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzServices services;
    setNetServices(&services);
    lua_State* L = state();
    zw_set_main_lua_state_provider([L] { return L; });
    ZWNetSocketWrapperImp* imp = ZWNetSocketWrapper::sharedZWNetSocketWrapper()->imp();
    if (size < 2) return 0;
    const size_t chunk = 1 + data[0] % 64;
    const bool resets = data[1] & 1;
    size_t at = 2;
    while (at < size) {
        const size_t n = size - at < chunk ? size - at : chunk;
        imp->appendReceived(data + at, n);
        at += n;
        for (int i = 0; i < 4 && imp->dispatchPackage(); ++i) {
        }
        if (resets && (at / chunk) % 5 == 0) imp->reset(false);
        services.runQueued();
    }
    while (imp->dispatchPackage()) {
    }
    services.runQueued();
    ZWNetSocketWrapper::destoryInstance();
    lua_settop(L, 0);
    lua_gc(L, LUA_GCCOLLECT, 0);
    return 0;
}
