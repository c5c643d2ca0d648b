#include "LuaEventDispatch.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include <lua.hpp>

#include "CCLuaEngine.h"
#include "CCLuaStack.h"
#include "LuaScriptAccess.h"
#include "base/CCDirector.h"
#include "base/CCScheduler.h"

char* copyChar(const char* text)
{
    if (!text) return nullptr;
    size_t size = std::strlen(text) + 1;
    char* copy = static_cast<char*>(std::malloc(size));
    if (copy) std::memcpy(copy, text, size);
    return copy;
}

namespace {
// The copies travel with the posted function and are freed after delivery, or with the queue if
// the event is never delivered.
struct PostedLuaEvent {
    char* name;
    int value;
    char* text1;
    char* text2;
    ~PostedLuaEvent()
    {
        std::free(name);
        std::free(text1);
        std::free(text2);
    }
};

void pushTextOrNil(lua_State* L, const char* text)
{
    if (text) {
        lua_pushstring(L, text);
    } else {
        lua_pushnil(L);
    }
}

void deliver(const PostedLuaEvent& event)
{
    lua_State* L = cocos2d::LuaEngine::getInstance()->getLuaStack()->getLuaState();
    if (!L) return;
    int top = lua_gettop(L);
    // The scripts' globals and tables may refuse a read (a strict _G); that is logged, and the
    // event is not delivered.
    lua_script::getGlobal(L, "EventManager");
    if (lua_istable(L, -1)) {
        lua_script::getField(L, -1, "dispatch");
        if (lua_isfunction(L, -1)) {
            pushTextOrNil(L, event.name);
            lua_pushinteger(L, event.value);
            pushTextOrNil(L, event.text1);
            pushTextOrNil(L, event.text2);
            // The scripts' errors are theirs: the message is dropped.
            lua_script::pcall(L, 4, 0, 0);
        }
    }
    lua_settop(L, top);
}
} // namespace

void _dispatch_lua_event(const char* name, int value, const char* text1, const char* text2)
{
    auto event = std::shared_ptr<PostedLuaEvent>(
        new PostedLuaEvent{copyChar(name), value, copyChar(text1), copyChar(text2)});
    // Any thread may post; after the director's end the event is dropped.
    cocos2d::Director::performInCocosThreadIfRunning([event] { deliver(*event); });
}
