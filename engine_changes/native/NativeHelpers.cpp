/*
 * Collects small client helpers. cccp caches the director's visible area in four file-local floats
 * on its first anchored call and offsets positions from it, and cccp_reset zeroes that cache.
 * convertCocos2dPointToView maps scene points to view pixels. _dispatch_lua_event copies its
 * strings, posts a script call to the main thread and frees the copies there.
 */
#include "NativeHelpers.h"

#include <cstdlib>
#include <cstring>

#include "CCLuaEngine.h"
#include "base/CCDirector.h"
#include "base/CCScheduler.h"
#include "platform/CCGLView.h"

using namespace cocos2d;

namespace {
// Origin and size of the visible area at the first use of cccp.
float s_visibleX = 0, s_visibleY = 0, s_visibleWidth = 0, s_visibleHeight = 0;
} // namespace

Vec2 cccp(float x, float y, const char* anchor)
{
    if (!anchor) {
        return Vec2(x, y);
    }
    // A zero width marks the cache empty, which is the state cccp_reset restores.
    if (s_visibleWidth == 0) {
        Director* director = Director::getInstance();
        Vec2 origin = director->getVisibleOrigin();
        Size size = director->getVisibleSize();
        s_visibleX = origin.x;
        s_visibleY = origin.y;
        s_visibleWidth = size.width;
        s_visibleHeight = size.height;
    }
    char h = anchor[0];
    // The vertical letter is read only after a non-null first letter, so an empty anchor never
    // reads past its terminator.
    char v = h ? anchor[1] : '\0';
    if (h == 'r') {
        x += s_visibleWidth;
    } else if (h == 'c') {
        x += s_visibleWidth * 0.5f;
    }
    if (v == 'c') {
        y += s_visibleHeight * 0.5f;
    } else if (v == 't') {
        y += s_visibleHeight;
    }
    return Vec2(s_visibleX + x, s_visibleY + y);
}

void cccp_reset()
{
    s_visibleX = s_visibleY = s_visibleWidth = s_visibleHeight = 0;
}

void convertCocos2dPointToView(int x, int y, int* viewX, int* viewY)
{
    Director* director = Director::getInstance();
    GLView* view = director->getOpenGLView();
    // Without a view the frame is zero-sized, so both results become 0 rather than being left
    // untouched.
    Size frame = view ? view->getFrameSize() : Size();
    Vec2 origin = director->getVisibleOrigin();
    Size visible = director->getVisibleSize();
    if (visible.width == 0 || visible.height == 0) {
        // No visible area yet: nothing sensible to scale by.
        return;
    }
    float vx = (static_cast<float>(x) - origin.x) * frame.width / visible.width;
    float vy = (visible.height - (static_cast<float>(y) - origin.y)) * frame.height / visible.height;
    if (viewX) {
        *viewX = static_cast<int>(vx);
    }
    if (viewY) {
        *viewY = static_cast<int>(vy);
    }
}

char* copyChar(const char* text)
{
    if (!text) {
        return nullptr;
    }
    // The size counts the terminator, so memcpy copies it too; a failed malloc returns null, the
    // same as a null input.
    size_t size = strlen(text) + 1;
    char* copy = static_cast<char*>(malloc(size));
    if (copy) {
        memcpy(copy, text, size);
    }
    return copy;
}

void _dispatch_lua_event(const char* name, int value, const char* text1, const char* text2)
{
    // The texts are copied because the caller's buffers may be gone by the time the queued call
    // runs; a null text stays null and reaches the script as nil.
    char* nameCopy = copyChar(name);
    char* text1Copy = copyChar(text1);
    char* text2Copy = copyChar(text2);
    cocos2d::Director::getInstance()->getScheduler()->performFunctionInCocosThread(
        [nameCopy, value, text1Copy, text2Copy]() {
            lua_State* L = cocos2d::LuaEngine::getInstance()->getLuaStack()->getLuaState();
            // The saved top lets lua_settop drop the global, the field and any error message,
            // whichever branch was taken.
            int top = lua_gettop(L);
            lua_getglobal(L, "EventManager");
            if (lua_istable(L, -1)) {
                lua_getfield(L, -1, "dispatch");
                if (lua_isfunction(L, -1)) {
                    auto pushText = [L](const char* text) {
                        if (text) {
                            lua_pushstring(L, text);
                        } else {
                            lua_pushnil(L);
                        }
                    };
                    pushText(nameCopy);
                    lua_pushinteger(L, value);
                    pushText(text1Copy);
                    pushText(text2Copy);
                    lua_pcall(L, 4, 0, 0); // an error message is dropped with the rest below
                }
            }
            lua_settop(L, top);
            // The copies are freed on every path, including when EventManager or its dispatch
            // function is missing.
            free(nameCopy);
            free(text1Copy);
            free(text2Copy);
        });
}
