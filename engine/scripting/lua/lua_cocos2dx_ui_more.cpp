// More ui widgets for scripts, under the names scripts written for the engine use.
#include "lua_cocos2dx_ui_more.h"

#include "LuaBindingMethods.h"
#include "LuaScriptCallbacks.h"
#include "LuaTypeNames.h"
#include "ui/CocosGUI.h"

using namespace cocos2d;
using namespace cocos2d::ui;

LUA_BIND_TYPE_NAME(cocos2d::ui::TextField, "ccui.TextField");
LUA_BIND_TYPE_NAME(cocos2d::ui::TextAtlas, "ccui.TextAtlas");
LUA_BIND_TYPE_NAME(cocos2d::ui::TextBMFont, "ccui.TextBMFont");

namespace {

using lua_binding::defineClass;

// The kind under which a widget keeps its one script event listener (the same kind the ui
// module's own widgets use, so a new listener replaces the old one).
const auto kWidgetEventHandler = static_cast<ScriptHandlerMgr::HandlerType>(
    static_cast<int>(ScriptHandlerMgr::HandlerType::EVENT_CUSTOM_ENDED) + 3);

// widget:addEventListener(function(sender, eventType) end) for a widget whose callback takes
// (Ref*, EventType).
template <class W>
int addEventListener(lua_State* L)
{
    auto* self = lua_binding::selfOf<W>(L);
    if (lua_binding_argc(L) != 1) lua_binding::raiseArgCount(L, lua_binding_argc(L), "1");
    int handler = lua_binding::functionArg(L, 2, 1, self, kWidgetEventHandler);
    self->addEventListener([handler](Ref* sender, typename W::EventType type) {
        lua_binding::callHandler(handler, [sender, type](lua_State* S) {
            object_to_luaval<Ref>(S, "cc.Ref", sender);
            lua_pushinteger(S, static_cast<int>(type));
            return 2;
        });
    });
    return 0;
}

template <class W>
W* createWidget()
{
    return W::create();
}

template <class W>
Ref* createInstance()
{
    return W::create();
}

// ---- text input

TextField* fieldCreate3(const std::string& placeholder, const std::string& font, int size)
{
    return TextField::create(placeholder, font, size);
}
void fieldSetStyle(TextField* f, const std::string& style) { f->setPasswordStyleText(style.c_str()); }
std::string fieldGetStyle(TextField* f) { return f->getPasswordStyleText(); }
void fieldUpdate(TextField* f, float dt) { f->update(dt); }

int registerTextField(lua_State* L)
{
    defineClass<TextField>(L, "TextField", "ccui.TextField", "ccui.Widget", {
        {"create", LUA_OVERLOADS(LUA_F(&createWidget<TextField>), LUA_F(&fieldCreate3))},
        {"new", LUA_FN(&createWidget<TextField>)},
        {"createInstance", LUA_FN(&createInstance<TextField>)},
        {"setTouchSize", LUA_FN(&TextField::setTouchSize)},
        {"getTouchSize", LUA_FN(&TextField::getTouchSize)},
        {"setTouchAreaEnabled", LUA_FN(&TextField::setTouchAreaEnabled)},
        {"hitTest", LUA_FN(&TextField::hitTest)},
        {"setPlaceHolder", LUA_FN(&TextField::setPlaceHolder)},
        {"getPlaceHolder", LUA_FN(&TextField::getPlaceHolder)},
        {"setFontSize", LUA_FN(&TextField::setFontSize)},
        {"getFontSize", LUA_FN(&TextField::getFontSize)},
        {"setFontName", LUA_FN(&TextField::setFontName)},
        {"getFontName", LUA_FN(&TextField::getFontName)},
        {"didNotSelectSelf", LUA_FN(&TextField::didNotSelectSelf)},
        {"setText", LUA_FN(&TextField::setText)},
        {"getStringValue", LUA_FN(&TextField::getStringValue)},
        {"getStringLength", LUA_FN(&TextField::getStringLength)},
        {"setMaxLengthEnabled", LUA_FN(&TextField::setMaxLengthEnabled)},
        {"isMaxLengthEnabled", LUA_FN(&TextField::isMaxLengthEnabled)},
        {"setMaxLength", LUA_FN(&TextField::setMaxLength)},
        {"getMaxLength", LUA_FN(&TextField::getMaxLength)},
        {"setPasswordEnabled", LUA_FN(&TextField::setPasswordEnabled)},
        {"isPasswordEnabled", LUA_FN(&TextField::isPasswordEnabled)},
        {"setPasswordStyleText", LUA_OVERLOADS(LUA_W(fieldSetStyle))},
        {"getPasswordStyleText", LUA_OVERLOADS(LUA_W(fieldGetStyle))},
        {"getAttachWithIME", LUA_FN(&TextField::getAttachWithIME)},
        {"setAttachWithIME", LUA_FN(&TextField::setAttachWithIME)},
        {"getDetachWithIME", LUA_FN(&TextField::getDetachWithIME)},
        {"setDetachWithIME", LUA_FN(&TextField::setDetachWithIME)},
        {"getInsertText", LUA_FN(&TextField::getInsertText)},
        {"setInsertText", LUA_FN(&TextField::setInsertText)},
        {"getDeleteBackward", LUA_FN(&TextField::getDeleteBackward)},
        {"setDeleteBackward", LUA_FN(&TextField::setDeleteBackward)},
        {"attachWithIME", LUA_FN(&TextField::attachWithIME)},
        {"setTextAreaSize", LUA_FN(&TextField::setTextAreaSize)},
        {"setTextHorizontalAlignment", LUA_FN(&TextField::setTextHorizontalAlignment)},
        {"setTextVerticalAlignment", LUA_FN(&TextField::setTextVerticalAlignment)},
        {"update", LUA_OVERLOADS(LUA_W(fieldUpdate))},
        {"getDescription", LUA_FN(&TextField::getDescription)},
        {"getVirtualRenderer", LUA_FN(&TextField::getVirtualRenderer)},
        {"getVirtualRendererSize", LUA_FN(&TextField::getVirtualRendererSize)},
    });
    return 1;
}

// ---- character-map and bitmap-font texts

TextAtlas* atlasCreate5(const std::string& s, const std::string& map, int w, int h, const std::string& first)
{
    return TextAtlas::create(s, map, w, h, first);
}
TextBMFont* bmfontCreate2(const std::string& text, const std::string& file) { return TextBMFont::create(text, file); }

int registerTexts(lua_State* L)
{
    defineClass<TextAtlas>(L, "TextAtlas", "ccui.TextAtlas", "ccui.Widget", {
        {"create", LUA_OVERLOADS(LUA_F(&createWidget<TextAtlas>), LUA_F(&atlasCreate5))},
        {"new", LUA_FN(&createWidget<TextAtlas>)},
        {"createInstance", LUA_FN(&createInstance<TextAtlas>)},
        {"setProperty", LUA_FN(&TextAtlas::setProperty)},
        {"setString", LUA_FN(&TextAtlas::setString)},
        {"getString", LUA_FN(&TextAtlas::getString)},
        {"getStringLength", LUA_FN(&TextAtlas::getStringLength)},
        {"adaptRenderers", LUA_FN(&TextAtlas::adaptRenderers)},
        {"getDescription", LUA_FN(&TextAtlas::getDescription)},
        {"getVirtualRenderer", LUA_FN(&TextAtlas::getVirtualRenderer)},
        {"getVirtualRendererSize", LUA_FN(&TextAtlas::getVirtualRendererSize)},
    });
    defineClass<TextBMFont>(L, "TextBMFont", "ccui.TextBMFont", "ccui.Widget", {
        {"create", LUA_OVERLOADS(LUA_F(&createWidget<TextBMFont>), LUA_F(&bmfontCreate2))},
        {"new", LUA_FN(&createWidget<TextBMFont>)},
        {"createInstance", LUA_FN(&createInstance<TextBMFont>)},
        {"setFntFile", LUA_FN(&TextBMFont::setFntFile)},
        {"setString", LUA_FN(&TextBMFont::setString)},
        {"getString", LUA_FN(&TextBMFont::getString)},
        {"getStringLength", LUA_FN(&TextBMFont::getStringLength)},
        {"getDescription", LUA_FN(&TextBMFont::getDescription)},
        {"getVirtualRenderer", LUA_FN(&TextBMFont::getVirtualRenderer)},
        {"getVirtualRendererSize", LUA_FN(&TextBMFont::getVirtualRendererSize)},
    });
    return 1;
}

// ---- event tables

struct EnumValue {
    const char* name;
    int value;
};

void setEnum(lua_State* L, const char* table, std::initializer_list<EnumValue> values)
{
    lua_createtable(L, 0, static_cast<int>(values.size()));
    for (const EnumValue& v : values) {
        lua_pushinteger(L, v.value);
        lua_setfield(L, -2, v.name);
    }
    lua_setfield(L, -2, table);
}

void registerEnums(lua_State* L)
{
    lua_getglobal(L, "ccui");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    // Spelled as the engine's scripts know it.
    setEnum(L, "TextFiledEventType",
            {{"attach_with_ime", 0}, {"detach_with_ime", 1}, {"insert_text", 2}, {"delete_backward", 3}});
    lua_pop(L, 1);
}

} // namespace

int register_all_cocos2dx_ui_more(lua_State* L)
{
    tolua_module(L, "ccui", 0);
    tolua_beginmodule(L, "ccui");
    registerTextField(L);
    registerTexts(L);
    lua_binding::extendClass(L, "TextField", "ccui.TextField", {
        {"addEventListener", addEventListener<TextField>},
        {"addEventListenerTextField", addEventListener<TextField>},
    });
    tolua_endmodule(L);
    registerEnums(L);
    return 1;
}
