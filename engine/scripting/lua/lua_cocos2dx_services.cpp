// Process services for scripts: the application, the device and the simple audio engine.
#include "LuaBindingMethods.h"
#include "platform/CCDevice.h"
#include "LuaTypeNames.h"
#include "lua_cocos2dx_manual.h"

using namespace cocos2d;
using CocosDenshion::SimpleAudioEngine;

namespace {

// Binds the application, the device and the simple audio engine to scripts as plain classes with
// no parent. The audio engine and the application are reached through their singletons. Small
// wrappers adapt std::string paths to the const char* calls and enum results to plain integers,
// and they give each argument count its own entry. The audio engine gets each method under two
// names, the long one and the shorter one older scripts call. Platform and language constants are
// numbered by their position in two name arrays and stored last, on the table at the top of the
// stack.
int lua_SimpleAudioEngine_getInstance(lua_State* L)
{
    tolua_pushusertype(L, SimpleAudioEngine::getInstance(), "cc.SimpleAudioEngine");
    return 1;
}

// SimpleAudioEngine:end(): the engine is gone, so every script value of it is cut loose first and
// later calls through it raise an error instead of reaching freed memory.
int lua_SimpleAudioEngine_end(lua_State* L)
{
    // The detach has to come before end(): it is matched against this instance pointer, which no
    // longer names a live engine once end() has run.
    lua_binding::detachPlainObject(L, SimpleAudioEngine::getInstance(), "cc.SimpleAudioEngine");
    SimpleAudioEngine::end();
    return 0;
}

int lua_Application_getInstance(lua_State* L)
{
    // When there is no application object the script gets nil rather than a userdata around a null
    // pointer.
    Application* app = Application::getInstance();
    if (app == nullptr) {
        lua_pushnil(L);
    } else {
        tolua_pushusertype(L, app, "cc.Application");
    }
    return 1;
}

// The string lives until the call returns, so c_str() is valid for the whole engine call.
void playMusic(SimpleAudioEngine* self, const std::string& path) { self->playBackgroundMusic(path.c_str()); }
void playMusicLoop(SimpleAudioEngine* self, const std::string& path, bool loop)
{
    self->playBackgroundMusic(path.c_str(), loop);
}
void stopMusic(SimpleAudioEngine* self) { self->stopBackgroundMusic(); }
void stopMusicRelease(SimpleAudioEngine* self, bool release) { self->stopBackgroundMusic(release); }
// Wrappers exist only for one, two or five arguments after self: path; path and loop; or path,
// loop, pitch, pan and gain. No form takes three or four arguments.
unsigned int playEffect1(SimpleAudioEngine* self, const std::string& path) { return self->playEffect(path.c_str()); }
unsigned int playEffect2(SimpleAudioEngine* self, const std::string& path, bool loop)
{
    return self->playEffect(path.c_str(), loop);
}
unsigned int playEffect5(SimpleAudioEngine* self, const std::string& path, bool loop, float pitch, float pan, float gain)
{
    return self->playEffect(path.c_str(), loop, pitch, pan, gain);
}
// The enum is returned as its integer value, which scripts compare with the LANGUAGE_* constants
// set below; applicationPlatform does the same for PLATFORM_OS_*.
int applicationLanguage(Application* self) { return static_cast<int>(self->getCurrentLanguage()); }
int applicationPlatform(Application* self) { return static_cast<int>(self->getTargetPlatform()); }
// Only an iOS build can run on a 64-bit iPhone.
bool applicationIsIOS64bit(Application*) { return false; }
std::string applicationLanguageCode(Application* self)
{
    const char* code = self->getCurrentLanguageCode();
    // A null language code reaches the script as an empty string, never as nil.
    return code ? code : "";
}

bool applicationOpenURL(Application* self, const std::string& url) { return self->openURL(url); }

// Stores the integer under name in the table just below the pushed value; the stack height is the
// same before and after.
void setConstant(lua_State* L, const char* name, int value)
{
    lua_pushinteger(L, value);
    lua_setfield(L, -2, name);
}

// The values scripts of the engine 3.2 compare getTargetPlatform() and getCurrentLanguage() with,
// as 3.2 defines them for scripts.
void setApplicationConstants(lua_State* L)
{
    // The position in this array is the value: PLATFORM_OS_WINDOWS is 0, PLATFORM_OS_ANDROID 3 and
    // PLATFORM_OS_WP8 11. Reordering or inserting entries changes the numbers scripts see.
    const char* platforms[] = {"PLATFORM_OS_WINDOWS", "PLATFORM_OS_LINUX", "PLATFORM_OS_MAC", "PLATFORM_OS_ANDROID",
                               "PLATFORM_OS_IPHONE", "PLATFORM_OS_IPAD", "PLATFORM_OS_BLACKBERRY", "PLATFORM_OS_NACL",
                               "PLATFORM_OS_EMSCRIPTEN", "PLATFORM_OS_TIZEN", "PLATFORM_OS_WINRT", "PLATFORM_OS_WP8"};
    // The count comes from the array size, so the loop covers all twelve names.
    for (int i = 0; i < int(sizeof(platforms) / sizeof(platforms[0])); ++i) setConstant(L, platforms[i], i);
    // Numbered the same way by position: LANGUAGE_ENGLISH is 0, LANGUAGE_KOREAN 7 and
    // LANGUAGE_ARABIC 11.
    const char* languages[] = {"LANGUAGE_ENGLISH", "LANGUAGE_CHINESE", "LANGUAGE_FRENCH", "LANGUAGE_ITALIAN",
                               "LANGUAGE_GERMAN", "LANGUAGE_SPANISH", "LANGUAGE_RUSSIAN", "LANGUAGE_KOREAN",
                               "LANGUAGE_JAPANESE", "LANGUAGE_HUNGARIAN", "LANGUAGE_PORTUGUESE", "LANGUAGE_ARABIC"};
    for (int i = 0; i < int(sizeof(languages) / sizeof(languages[0])); ++i) setConstant(L, languages[i], i);
}

} // namespace

// The three plain classes are defined first, and the constants then go onto the table on top of
// the stack.
int lua_register_cocos2dx_Services(lua_State* L)
{
    using namespace lua_binding;
    // The empty string gives the class no parent; destroyInstance is bound to the same function as
    // end, so it also detaches script values before ending.
    definePlainClass(L, "SimpleAudioEngine", "cc.SimpleAudioEngine", "",
                     {
                         {"getInstance", lua_SimpleAudioEngine_getInstance},
                         {"end", lua_SimpleAudioEngine_end},
                         {"destroyInstance", lua_SimpleAudioEngine_end},
                         {"preloadBackgroundMusic", LUA_FN(&SimpleAudioEngine::preloadBackgroundMusic)},
                         {"playBackgroundMusic", LUA_OVERLOADS(LUA_W(playMusic), LUA_W(playMusicLoop))},
                         {"stopBackgroundMusic", LUA_OVERLOADS(LUA_W(stopMusic), LUA_W(stopMusicRelease))},
                         {"pauseBackgroundMusic", LUA_FN(&SimpleAudioEngine::pauseBackgroundMusic)},
                         {"resumeBackgroundMusic", LUA_FN(&SimpleAudioEngine::resumeBackgroundMusic)},
                         {"rewindBackgroundMusic", LUA_FN(&SimpleAudioEngine::rewindBackgroundMusic)},
                         {"willPlayBackgroundMusic", LUA_FN(&SimpleAudioEngine::willPlayBackgroundMusic)},
                         {"isBackgroundMusicPlaying", LUA_FN(&SimpleAudioEngine::isBackgroundMusicPlaying)},
                         {"getBackgroundMusicVolume", LUA_FN(&SimpleAudioEngine::getBackgroundMusicVolume)},
                         {"setBackgroundMusicVolume", LUA_FN(&SimpleAudioEngine::setBackgroundMusicVolume)},
                         // The names 3.2's binding gives the same methods (its "AudioEngine.lua" calls these).
                         {"preloadMusic", LUA_FN(&SimpleAudioEngine::preloadBackgroundMusic)},
                         {"playMusic", LUA_OVERLOADS(LUA_W(playMusic), LUA_W(playMusicLoop))},
                         {"stopMusic", LUA_OVERLOADS(LUA_W(stopMusic), LUA_W(stopMusicRelease))},
                         {"pauseMusic", LUA_FN(&SimpleAudioEngine::pauseBackgroundMusic)},
                         {"resumeMusic", LUA_FN(&SimpleAudioEngine::resumeBackgroundMusic)},
                         {"rewindMusic", LUA_FN(&SimpleAudioEngine::rewindBackgroundMusic)},
                         {"willPlayMusic", LUA_FN(&SimpleAudioEngine::willPlayBackgroundMusic)},
                         {"isMusicPlaying", LUA_FN(&SimpleAudioEngine::isBackgroundMusicPlaying)},
                         {"getMusicVolume", LUA_FN(&SimpleAudioEngine::getBackgroundMusicVolume)},
                         {"setMusicVolume", LUA_FN(&SimpleAudioEngine::setBackgroundMusicVolume)},
                         {"getEffectsVolume", LUA_FN(&SimpleAudioEngine::getEffectsVolume)},
                         {"setEffectsVolume", LUA_FN(&SimpleAudioEngine::setEffectsVolume)},
                         {"playEffect", LUA_OVERLOADS(LUA_W(playEffect1), LUA_W(playEffect2), LUA_W(playEffect5))},
                         {"pauseEffect", LUA_FN(&SimpleAudioEngine::pauseEffect)},
                         {"pauseAllEffects", LUA_FN(&SimpleAudioEngine::pauseAllEffects)},
                         {"resumeEffect", LUA_FN(&SimpleAudioEngine::resumeEffect)},
                         {"resumeAllEffects", LUA_FN(&SimpleAudioEngine::resumeAllEffects)},
                         {"stopEffect", LUA_FN(&SimpleAudioEngine::stopEffect)},
                         {"stopAllEffects", LUA_FN(&SimpleAudioEngine::stopAllEffects)},
                         {"preloadEffect", LUA_FN(&SimpleAudioEngine::preloadEffect)},
                         {"unloadEffect", LUA_FN(&SimpleAudioEngine::unloadEffect)},
                     });
    // Besides getInstance, only these calls are reachable from scripts, and every one except
    // setAnimationInterval goes through a wrapper.
    definePlainClass(L, "Application", "cc.Application", "",
                     {
                         {"getInstance", lua_Application_getInstance},
                         {"getCurrentLanguage", LUA_OVERLOADS(LUA_W(applicationLanguage))},
                         {"getCurrentLanguageCode", LUA_OVERLOADS(LUA_W(applicationLanguageCode))},
                         {"getTargetPlatform", LUA_OVERLOADS(LUA_W(applicationPlatform))},
                         {"isIOS64bit", LUA_OVERLOADS(LUA_W(applicationIsIOS64bit))},
                         {"setAnimationInterval", LUA_FN(&Application::setAnimationInterval)},
                         {"openURL", LUA_OVERLOADS(LUA_W(applicationOpenURL))},
                     });
    // Only three static device calls are exposed here.
    definePlainClass(L, "Device", "cc.Device", "", {
        {"getDPI", LUA_FN(&Device::getDPI)},
        {"setAccelerometerEnabled", LUA_FN(&Device::setAccelerometerEnabled)},
        {"setAccelerometerInterval", LUA_FN(&Device::setAccelerometerInterval)},
    });
    // Stores the PLATFORM_OS_* and LANGUAGE_* integers on the table that is on top of the stack
    // once the classes are defined.
    setApplicationConstants(L);
    return 1;
}
