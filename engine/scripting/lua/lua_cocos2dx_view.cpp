// cc.GLViewProtocol and cc.GLView for scripts, reached through cc.Director:getOpenGLView(): the
// frame, the design resolution with its policy (cc.ResolutionPolicy), the visible area and the scale.
#include "LuaBindingMethods.h"
#include "LuaTypeNames.h"
#include "lua_cocos2dx_manual.h"
#include "platform/CCGLView.h"

using namespace cocos2d;

// The script names given here are the same ones passed to defineClass below, so the two places
// must change together.
LUA_BIND_TYPE_NAME(cocos2d::GLViewProtocol, "cc.GLViewProtocol");
LUA_BIND_TYPE_NAME(cocos2d::GLView, "cc.GLView");

namespace {

// Joins the visible origin and size into one Rect so a script gets the visible area in one call:
// origin (0, 20) with size (960, 600) gives Rect(0, 20, 960, 600).
Rect viewGetVisibleRect(GLViewProtocol* view)
{
    const Vec2 origin = view->getVisibleOrigin();
    const Size size = view->getVisibleSize();
    return Rect(origin.x, origin.y, size.width, size.height);
}

// Lets scripts reach pollEvents under the name pollInputEvents.
void viewPollInputEvents(GLViewProtocol* view)
{
    view->pollEvents();
}

void viewSetFrameSize(GLViewProtocol* view, float width, float height)
{
    view->setFrameSize(width, height);
}

// Lets a script call createWithRect with only a name and a rect; the three-argument form takes the
// extra float.
GLView* viewCreateWithRect2(const std::string& name, Rect rect)
{
    return GLView::createWithRect(name, rect);
}

// These two wrappers are added onto the existing cc.Director class by extendClass below.
GLView* directorGetOpenGLView(Director* director)
{
    return director->getOpenGLView();
}

void directorSetOpenGLView(Director* director, GLView* view)
{
    director->setOpenGLView(view);
}

} // namespace

int lua_register_cocos2dx_GLView(lua_State* L)
{
    using namespace lua_binding;
    // GLViewProtocol is given cc.Ref as its script base, and GLView below derives from it, so a
    // cc.GLView also finds every method listed here.
    defineClass<GLViewProtocol>(L, "GLViewProtocol", "cc.GLViewProtocol", "cc.Ref", {
        {"end", LUA_FN(&GLViewProtocol::end)},
        {"isOpenGLReady", LUA_FN(&GLViewProtocol::isOpenGLReady)},
        {"swapBuffers", LUA_FN(&GLViewProtocol::swapBuffers)},
        {"setIMEKeyboardState", LUA_FN(&GLViewProtocol::setIMEKeyboardState)},
        {"pollInputEvents", LUA_OVERLOADS(LUA_W(viewPollInputEvents))},
        {"getFrameSize", LUA_FN(&GLViewProtocol::getFrameSize)},
        {"setFrameSize", LUA_OVERLOADS(LUA_W(viewSetFrameSize))},
        {"getVisibleSize", LUA_FN(&GLViewProtocol::getVisibleSize)},
        {"getVisibleOrigin", LUA_FN(&GLViewProtocol::getVisibleOrigin)},
        {"getVisibleRect", LUA_OVERLOADS(LUA_W(viewGetVisibleRect))},
        {"setDesignResolutionSize",
         LUA_OVERLOADS(LUA_M(GLViewProtocol, setDesignResolutionSize, void(float, float, ResolutionPolicy)))},
        {"getDesignResolutionSize", LUA_FN(&GLViewProtocol::getDesignResolutionSize)},
        {"getResolutionPolicy", LUA_FN(&GLViewProtocol::getResolutionPolicy)},
        {"setViewPortInPoints", LUA_FN(&GLViewProtocol::setViewPortInPoints)},
        {"getViewPortRect", LUA_FN(&GLViewProtocol::getViewPortRect)},
        {"setScissorInPoints", LUA_FN(&GLViewProtocol::setScissorInPoints)},
        {"isScissorEnabled", LUA_FN(&GLViewProtocol::isScissorEnabled)},
        {"getScissorRect", LUA_FN(&GLViewProtocol::getScissorRect)},
        {"setViewName", LUA_FN(&GLViewProtocol::setViewName)},
        {"getViewName", LUA_FN(&GLViewProtocol::getViewName)},
        {"getScaleX", LUA_FN(&GLViewProtocol::getScaleX)},
        {"getScaleY", LUA_FN(&GLViewProtocol::getScaleY)},
    });
    // isOpenGLReady and setIMEKeyboardState are bound again here so GLView's own versions are the
    // ones scripts call on a cc.GLView.
    defineClass<GLView>(L, "GLView", "cc.GLView", "cc.GLViewProtocol", {
        {"create", LUA_FN(&GLView::create)},
        {"createWithRect", LUA_OVERLOADS(LUA_S(GLView, createWithRect, GLView*(const std::string&, Rect, float)),
                                         LUA_F(&viewCreateWithRect2))},
        {"createWithFullScreen", LUA_FN(&GLView::createWithFullScreen)},
        {"isOpenGLReady", LUA_FN(&GLView::isOpenGLReady)},
        {"setIMEKeyboardState", LUA_FN(&GLView::setIMEKeyboardState)},
        {"setFrameZoomFactor", LUA_FN(&GLView::setFrameZoomFactor)},
        {"getFrameZoomFactor", LUA_FN(&GLView::getFrameZoomFactor)},
    });
    // cc.ResolutionPolicy, with the engine's values.
    static const struct {
        const char* name;
        ResolutionPolicy value;
    } policies[] = {
        {"EXACT_FIT", ResolutionPolicy::EXACT_FIT},       {"NO_BORDER", ResolutionPolicy::NO_BORDER},
        {"SHOW_ALL", ResolutionPolicy::SHOW_ALL},         {"FIXED_HEIGHT", ResolutionPolicy::FIXED_HEIGHT},
        {"FIXED_WIDTH", ResolutionPolicy::FIXED_WIDTH},   {"UNKNOWN", ResolutionPolicy::UNKNOWN},
    };
    // The policy table is stored with lua_setfield at -2, into whatever table sits on top of the
    // stack when this function starts, so the defineClass calls above must leave the stack as they
    // found it.
    lua_newtable(L);
    for (const auto& p : policies) {
        // Policies reach scripts as plain integers, the same values setDesignResolutionSize takes
        // back, as in cc.ResolutionPolicy.SHOW_ALL.
        lua_pushinteger(L, static_cast<lua_Integer>(p.value));
        lua_setfield(L, -2, p.name);
    }
    lua_setfield(L, -2, "ResolutionPolicy");
    extendClass(L, "Director", "cc.Director", {
        {"getOpenGLView", LUA_OVERLOADS(LUA_W(directorGetOpenGLView))},
        {"setOpenGLView", LUA_OVERLOADS(LUA_W(directorSetOpenGLView))},
    });
    // One result is reported: the table that was on top at entry, which stays there.
    return 1;
}
