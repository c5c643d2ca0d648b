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
LUA_BIND_TYPE_NAME(cocos2d::ui::ListView, "ccui.ListView");
LUA_BIND_TYPE_NAME(cocos2d::ui::PageView, "ccui.PageView");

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

// ---- lists and pages

const Vector<Widget*>& listItems(ListView* l) { return l->getItems(); }
int listIndex(ListView* l, Widget* item) { return static_cast<int>(l->getIndex(item)); }
int listSelected(ListView* l) { return static_cast<int>(l->getCurSelectedIndex()); }
void listUpdate(ListView* l, float dt) { l->update(dt); }

const Vector<Layout*>& pageList(PageView* p) { return p->getPages(); }
int pageIndex(PageView* p) { return static_cast<int>(p->getCurPageIndex()); }
void pageUpdate(PageView* p, float dt) { p->update(dt); }

int registerLists(lua_State* L)
{
    defineClass<ListView>(L, "ListView", "ccui.ListView", "ccui.ScrollView", {
        {"create", LUA_FN(&createWidget<ListView>)},
        {"new", LUA_FN(&createWidget<ListView>)},
        {"createInstance", LUA_FN(&createInstance<ListView>)},
        {"setItemModel", LUA_FN(&ListView::setItemModel)},
        {"pushBackDefaultItem", LUA_FN(&ListView::pushBackDefaultItem)},
        {"insertDefaultItem", LUA_FN(&ListView::insertDefaultItem)},
        {"pushBackCustomItem", LUA_FN(&ListView::pushBackCustomItem)},
        {"insertCustomItem", LUA_FN(&ListView::insertCustomItem)},
        {"removeLastItem", LUA_FN(&ListView::removeLastItem)},
        {"removeItem", LUA_FN(&ListView::removeItem)},
        {"removeAllItems", LUA_FN(&ListView::removeAllItems)},
        {"getItem", LUA_FN(&ListView::getItem)},
        {"getItems", LUA_OVERLOADS(LUA_W(listItems))},
        {"getIndex", LUA_OVERLOADS(LUA_W(listIndex))},
        {"setGravity", LUA_FN(&ListView::setGravity)},
        {"setItemsMargin", LUA_FN(&ListView::setItemsMargin)},
        {"getItemsMargin", LUA_FN(&ListView::getItemsMargin)},
        {"setDirection", LUA_FN(&ListView::setDirection)},
        {"requestRefreshView", LUA_FN(&ListView::requestRefreshView)},
        {"refreshView", LUA_FN(&ListView::refreshView)},
        {"doLayout", LUA_FN(&ListView::doLayout)},
        {"getCurSelectedIndex", LUA_OVERLOADS(LUA_W(listSelected))},
        {"getDescription", LUA_FN(&ListView::getDescription)},
        {"update", LUA_OVERLOADS(LUA_W(listUpdate))},
    });
    defineClass<PageView>(L, "PageView", "ccui.PageView", "ccui.Layout", {
        {"create", LUA_FN(&createWidget<PageView>)},
        {"new", LUA_FN(&createWidget<PageView>)},
        {"createInstance", LUA_FN(&createInstance<PageView>)},
        {"addWidgetToPage", LUA_FN(&PageView::addWidgetToPage)},
        {"addPage", LUA_FN(&PageView::addPage)},
        {"insertPage", LUA_FN(&PageView::insertPage)},
        {"removePage", LUA_FN(&PageView::removePage)},
        {"removePageAtIndex", LUA_FN(&PageView::removePageAtIndex)},
        {"removeAllPages", LUA_FN(&PageView::removeAllPages)},
        {"scrollToPage", LUA_FN(&PageView::scrollToPage)},
        {"getCurPageIndex", LUA_OVERLOADS(LUA_W(pageIndex))},
        {"getPages", LUA_OVERLOADS(LUA_W(pageList))},
        {"getPage", LUA_FN(&PageView::getPage)},
        {"setCustomScrollThreshold", LUA_FN(&PageView::setCustomScrollThreshold)},
        {"getCustomScrollThreshold", LUA_FN(&PageView::getCustomScrollThreshold)},
        {"setUsingCustomScrollThreshold", LUA_FN(&PageView::setUsingCustomScrollThreshold)},
        {"isUsingCustomScrollThreshold", LUA_FN(&PageView::isUsingCustomScrollThreshold)},
        {"setLayoutType", LUA_FN(&PageView::setLayoutType)},
        {"getLayoutType", LUA_FN(&PageView::getLayoutType)},
        {"update", LUA_OVERLOADS(LUA_W(pageUpdate))},
        {"getDescription", LUA_FN(&PageView::getDescription)},
    });
    return 1;
}

// listView:addScrollViewEventListener(function(sender, eventType) end): the scroll view's events,
// kept under their own handler kind so that both listeners live side by side.
int lua_ListView_addScrollViewEventListener(lua_State* L)
{
    auto* self = lua_binding::selfOf<ListView>(L);
    if (lua_binding_argc(L) != 1) lua_binding::raiseArgCount(L, lua_binding_argc(L), "1");
    const auto kind = static_cast<ScriptHandlerMgr::HandlerType>(static_cast<int>(kWidgetEventHandler) + 1);
    int handler = lua_binding::functionArg(L, 2, 1, self, kind);
    self->addScrollViewEventListener([handler](Ref* sender, ScrollView::EventType type) {
        lua_binding::callHandler(handler, [sender, type](lua_State* S) {
            object_to_luaval<Ref>(S, "cc.Ref", sender);
            lua_pushinteger(S, static_cast<int>(type));
            return 2;
        });
    });
    return 0;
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
    setEnum(L, "ListViewDirection", {{"none", 0}, {"vertical", 1}, {"horizontal", 2}});
    setEnum(L, "ListViewMoveDirection", {{"none", 0}, {"up", 1}, {"down", 2}, {"left", 3}, {"right", 4}});
    setEnum(L, "ListViewEventType", {{"ONSELECTEDITEM_START", 0}, {"ONSELECTEDITEM_END", 1}});
    setEnum(L, "ListViewGravity",
            {{"left", 0}, {"right", 1}, {"centerHorizontal", 2}, {"top", 3}, {"bottom", 4}, {"centerVertical", 5}});
    setEnum(L, "PageViewEventType", {{"turning", 0}});
    setEnum(L, "PVTouchDir", {{"touchLeft", 0}, {"touchRight", 1}});
    lua_pop(L, 1);
}

} // namespace

int register_all_cocos2dx_ui_more(lua_State* L)
{
    tolua_module(L, "ccui", 0);
    tolua_beginmodule(L, "ccui");
    registerTextField(L);
    registerTexts(L);
    registerLists(L);
    lua_binding::extendClass(L, "TextField", "ccui.TextField", {
        {"addEventListener", addEventListener<TextField>},
        {"addEventListenerTextField", addEventListener<TextField>},
    });
    lua_binding::extendClass(L, "ListView", "ccui.ListView", {
        {"addEventListener", addEventListener<ListView>},
        {"addEventListenerListView", addEventListener<ListView>},
        {"addScrollViewEventListener", lua_ListView_addScrollViewEventListener},
    });
    lua_binding::extendClass(L, "PageView", "ccui.PageView", {
        {"addEventListener", addEventListener<PageView>},
        {"addEventListenerPageView", addEventListener<PageView>},
    });
    tolua_endmodule(L);
    registerEnums(L);
    return 1;
}
