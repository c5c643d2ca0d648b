/*
 * Adds script methods to existing engine classes. Each C function takes self loosely, checks its
 * argument count and kinds, then calls or sets the engine object and returns how many results it
 * pushed, which is 0 except for the sound query. Registration opens the cc and ccui modules in
 * turn and hands each class its method table through the binding helper.
 */
#include "lua_cocos2dx_additions.h"

#include "CCLuaEngine.h"
#include "LuaBindingMethods.h"
#include "LuaBasicConversions.h"
#include "LuaGeometryConversions.h"
#include "tolua_fix.h"
#include "ui/UIRichText.h"
#include "ui/UIWidget.h"

using namespace cocos2d;

namespace {

// Self from slot 1 without the usual type check: any live engine object of class T, else null
// (nil, a plain value, a released object or an object of another class).
template <class T>
T* lenientSelf(lua_State* L)
{
    // Only a usertype that tolua accepts as cc.Ref passes; the dynamic_cast then answers null for
    // any other class.
    tolua_Error err;
    if (!tolua_isusertype(L, 1, "cc.Ref", 0, &err)) return nullptr;
    return dynamic_cast<T*>(static_cast<Ref*>(tolua_tousertype(L, 1, nullptr)));
}

} // namespace

int lua_cocos2dx_ui_RichElement_addTapEvent(lua_State* L)
{
    auto* self = lenientSelf<ui::RichElement>(L);
    // Exactly one argument after self is accepted; any other count registers nothing.
    if (!self || lua_gettop(L) != 2) return 0;
    // Kept for the life of the process; a value that is no function gives handler 0, which runs
    // nothing but still makes the element tappable.
    int handler = toluafix_ref_function(L, 2, 0);
    self->addTapEvent([handler]() {
        // The engine is looked up when the tap fires, not when the handler is registered, and the
        // cast answers null when the script engine is not the Lua one.
        auto* engine = dynamic_cast<LuaEngine*>(ScriptEngineManager::getInstance()->getScriptEngine());
        if (engine && handler != 0) engine->getLuaStack()->executeFunctionByHandler(handler, 0);
    });
    return 0;
}

int lua_cocos2dx_ui_RichElementText_setOutLine(lua_State* L)
{
    auto* self = lenientSelf<ui::RichElementText>(L);
    if (!self) return 0;
    Color4B color(0, 0, 0, 0);
    int size = 3;
    // Arguments are read only in the full form with colour and size. Any other count keeps both
    // defaults, and each argument that fails its own check keeps its default: a valid table with a
    // string size gives that colour at size 3.
    if (lua_gettop(L) == 3) {
        Color4B readColor;
        if (lua_istable(L, 2) && luaval_to_color4b(L, 2, &readColor)) color = readColor;
        int readSize = 0;
        if (lua_isnumber(L, 3) && luaval_to_int32(L, 3, &readSize)) size = readSize;
    }
    // The fields are written directly, and the outline is switched on even when only the defaults
    // apply.
    self->_outlineColor = color;
    self->_outlineSize = size;
    self->_outlineEnabled = true;
    return 0;
}

int lua_cocos2dx_ui_Widget_setSoundEnabled(lua_State* L)
{
    auto* self = lenientSelf<ui::Widget>(L);
    if (!self || lua_gettop(L) != 2 || !lua_isboolean(L, 2)) return 0;
    self->setSoundEnabled(lua_toboolean(L, 2) != 0);
    return 0;
}

int lua_cocos2dx_ui_Widget_isSoundEnabled(lua_State* L)
{
    auto* self = lenientSelf<ui::Widget>(L);
    if (!self || lua_gettop(L) != 1) return 0;
    lua_pushboolean(L, self->isSoundEnabled());
    return 1;
}

int lua_cocos2dx_ui_Widget_setProtectedNodeAlphaTest(lua_State* L)
{
    auto* self = lenientSelf<ProtectedNode>(L);
    if (!self || lua_gettop(L) != 2 || !lua_isnumber(L, 2)) return 0;
    // The script's number is narrowed to float.
    self->setProtectedNodeAlphaTest(static_cast<float>(lua_tonumber(L, 2)));
    return 0;
}

void register_lua_cocos2dx_additions(lua_State* L)
{
    // ProtectedNode belongs to the cc module and the widget classes to ccui, so each group is
    // registered between its own module begin and end.
    tolua_beginmodule(L, "cc");
    lua_binding::extendClass(L, "ProtectedNode", "cc.ProtectedNode",
                             {
                                 {"setProtectedNodeAlphaTest", lua_cocos2dx_ui_Widget_setProtectedNodeAlphaTest},
                             });
    tolua_endmodule(L);
    tolua_beginmodule(L, "ccui");
    lua_binding::extendClass(L, "Widget", "ccui.Widget",
                             {
                                 {"setSoundEnabled", lua_cocos2dx_ui_Widget_setSoundEnabled},
                                 {"isSoundEnabled", lua_cocos2dx_ui_Widget_isSoundEnabled},
                             });
    lua_binding::extendClass(L, "RichElementText", "ccui.RichElementText",
                             {
                                 {"setOutLine", lua_cocos2dx_ui_RichElementText_setOutLine},
                             });
    lua_binding::extendClass(L, "RichElement", "ccui.RichElement",
                             {
                                 {"addTapEvent", lua_cocos2dx_ui_RichElement_addTapEvent},
                             });
    tolua_endmodule(L);
}
