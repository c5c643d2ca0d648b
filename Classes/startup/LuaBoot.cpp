/*
 * Hands the client to its scripts. lua_boot drops the current script engine, restores the
 * archive-aware Lua loader and takes the engine's state. Every native module registration goes
 * through bootStep in a fixed order, so an observer sees each name just before it runs. The
 * globals come next, built from the kept patch-check results. Then the server's redirect notice,
 * if any, is shown, and src/tulsk.lua is run unless that notice stops the game.
 */
#include "startup/LuaBoot.h"

#include "cocos2d.h"
#include "CCLuaEngine.h"
#include "LuaScriptAccess.h"

#include "Cocos2dxLuaLoader.h"
#include "startup/LuaModules.h"
#include "MessageBox2.h"
#include "InnerWebViewHelper.h"
#include "patch/PatchCheckState.h"
#include "patch/PatchThread.h"

extern "C" {
#include "lauxlib.h"
#include "lua.h"
}

USING_NS_CC;

#include "device_services/DeviceInfo.h"
#include "utils/LuaBridge.h"

// server_list is set only when the check returned servers, so scripts find it unset otherwise.
// Each entry has string id, name and host and integer port and flag; atoi turns a missing or
// non-numeric value into 0.
void lua_boot_set_globals(lua_State* L)
{
    LuaGuard guard(L);
    PatchCheckResults results = patch_check_get_results();
    if (!results.serverList.empty()) {
        // The outer list stays at -2 under each entry table; lua_rawseti pops the entry into slot
        // i, counting from 1.
        lua_newtable(L);
        int i = 1;
        for (const auto& server : results.serverList) {
            lua_newtable(L);
            // A missing key yields an empty string, so string fields are never nil.
            auto text = [&](const char* key) {
                auto it = server.find(key);
                return it == server.end() ? std::string() : it->second;
            };
            lua_pushstring(L, text("id").c_str());
            lua_setfield(L, -2, "id");
            lua_pushstring(L, text("name").c_str());
            lua_setfield(L, -2, "name");
            lua_pushstring(L, text("host").c_str());
            lua_setfield(L, -2, "host");
            lua_pushinteger(L, atoi(text("port").c_str()));
            lua_setfield(L, -2, "port");
            lua_pushinteger(L, atoi(text("flag").c_str()));
            lua_setfield(L, -2, "flag");
            lua_rawseti(L, -2, i++);
        }
        lua_script::rawSetGlobal(L, "server_list");
    }
    lua_pushnumber(L, static_cast<lua_Number>(thirdparty_get_memory_size()));
    lua_script::rawSetGlobal(L, "SYSTEM_MEMORY_SIZE");
    lua_pushstring(L, TULSK_GAME_VERSION);
    lua_script::rawSetGlobal(L, "GAME_VERSION");
}

namespace {

// Function-local static; empty means no observer is called.
std::function<void(const char*, lua_State*)>& stepObserver()
{
    static std::function<void(const char*, lua_State*)> observer;
    return observer;
}

template <typename Step>
void bootStep(lua_State* L, const char* name, Step step)
{
    // The observer runs before the step, so it sees the state as the step receives it.
    if (stepObserver()) stepObserver()(name, L);
    step(L);
}

} // namespace

void lua_boot_set_step_observer(std::function<void(const char*, lua_State*)> observer)
{
    stepObserver() = std::move(observer);
}

void lua_boot()
{
    // The engine is taken off first; it is set again as the second step, after the package
    // interface is registered.
    ScriptEngineManager::getInstance()->removeScriptEngine();
    // Scripts are found in their encoded, compiled or plain form, in archives and ".ar" copies too.
    LuaStack::setDefaultLuaLoader(cocos2dx_lua_loader);
    LuaEngine* engine = LuaEngine::getInstance();
    lua_State* L = engine->getLuaStack()->getLuaState();

    // The order is fixed: later modules may rely on what earlier ones registered.
    bootStep(L, "zw_register_pkg_interface", zw_register_pkg_interface);
    bootStep(L, "setScriptEngine", [engine](lua_State*) { ScriptEngineManager::getInstance()->setScriptEngine(engine); });
    bootStep(L, "battlefield_register_script", battlefield_register_script);
    bootStep(L, "socket_register_script", socket_register_script);
    bootStep(L, "MathBit_register_script", MathBit_register_script);
    bootStep(L, "playlog_register_script", playlog_register_script);
    bootStep(L, "thirdparty_sdk_register", thirdparty_sdk_register);
    bootStep(L, "webview_register_script", webview_register_script);
    bootStep(L, "world_filter_init", world_filter_init);
    bootStep(L, "MyNotification_register_script", MyNotification_register_script);
    bootStep(L, "lua_register_ScrollviewAdapt_interface", lua_register_ScrollviewAdapt_interface);
    bootStep(L, "lua_register_DownloadMgr_interface", lua_register_DownloadMgr_interface);
    bootStep(L, "lua_register_HttpClientGet_interface", lua_register_HttpClientGet_interface);

    lua_boot_set_globals(L);

    PatchCheckResults results = patch_check_get_results();
    // A notice needs both a URL and a prompt. Without the stop flag the dialog only informs: the
    // main script runs at once without waiting for an answer.
    if (!results.redirectUrl.empty() && !results.redirectPrompt.empty()) {
        std::string url = results.redirectUrl;
        bool stop = results.redirectStopGame;
        // Confirm opens the URL; with the stop flag, either button then ends the director.
        MessageBox2(results.redirectPrompt.c_str(), "提示", "確定", "取消",
                    [url, stop] {
                        system_open_url(url.c_str());
                        if (stop) {
                            Director::getInstance()->end();
                        }
                    },
                    [stop] {
                        if (stop) {
                            Director::getInstance()->end();
                        }
                    });
        // Stopping skips the main script; the dialog's buttons end the game.
        if (stop) {
            return;
        }
    }
    engine->executeScriptFile("src/tulsk.lua");
}
