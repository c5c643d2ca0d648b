// More ui widgets for scripts, under the names scripts written for the engine use.
#include "lua_cocos2dx_ui_more.h"

#include "LuaBindingMethods.h"
#include "LuaBindingSupport.h"
#include "LuaScriptCallbacks.h"
#include "LuaTypeNames.h"
#include "base/CCEventFocus.h"
#include "base/CCEventListenerFocus.h"
#include "ui/CocosGUI.h"
#include "LuaScriptAccess.h"

using namespace cocos2d;
using namespace cocos2d::ui;

// Each line pairs a C++ type with the script class name that the matching defineClass call below
// registers, so the two strings must stay identical. The two focus types are named under "cc", not
// "ccui", because registerFocusEvents defines them inside module "cc".
LUA_BIND_TYPE_NAME(cocos2d::ui::TextField, "ccui.TextField");
LUA_BIND_TYPE_NAME(cocos2d::ui::TextAtlas, "ccui.TextAtlas");
LUA_BIND_TYPE_NAME(cocos2d::ui::TextBMFont, "ccui.TextBMFont");
LUA_BIND_TYPE_NAME(cocos2d::ui::ListView, "ccui.ListView");
LUA_BIND_TYPE_NAME(cocos2d::ui::PageView, "ccui.PageView");
LUA_BIND_TYPE_NAME(cocos2d::ui::RelativeLayoutParameter, "ccui.RelativeLayoutParameter");
LUA_BIND_TYPE_NAME(cocos2d::ui::HBox, "ccui.HBox");
LUA_BIND_TYPE_NAME(cocos2d::ui::VBox, "ccui.VBox");
LUA_BIND_TYPE_NAME(cocos2d::ui::RelativeBox, "ccui.RelativeBox");
LUA_BIND_TYPE_NAME(cocos2d::EventFocus, "cc.EventFocus");
LUA_BIND_TYPE_NAME(cocos2d::EventListenerFocus, "cc.EventListenerFocus");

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
    // The widget is read from stack slot 1. lua_binding_argc counts only what follows it, so
    // exactly one argument, the function, is accepted; any other count goes to raiseArgCount with
    // the expected count "1".
    auto* self = lua_binding::selfOf<W>(L);
    if (lua_binding_argc(L) != 1) lua_binding::raiseArgCount(L, lua_binding_argc(L), "1");
    // Takes the function at stack slot 2 (reported to the script as argument 1) and records it
    // against this widget under kWidgetEventHandler. The integer it answers is the only thing the
    // C++ callback keeps.
    int handler = lua_binding::functionArg(L, 2, 1, self, kWidgetEventHandler);
    // The callback captures only the handler number, never L, so it works no matter which
    // coroutine registered it. callHandler supplies the state S when the widget fires, and the
    // inner lambda pushes the arguments and reports how many.
    self->addEventListener([handler](Ref* sender, typename W::EventType type) {
        lua_binding::callHandler(handler, [sender, type](lua_State* S) {
            object_to_luaval<Ref>(S, "cc.Ref", sender);
            // The event type goes to the script as a plain integer. Scripts compare it with the
            // tables registerEnums adds, e.g. ccui.TextFiledEventType.insert_text, which is 2.
            lua_pushinteger(S, static_cast<int>(type));
            return 2;
        });
    });
    // Nothing is returned to the script. Listener setup has no result.
    return 0;
}

// W::create is overloaded for several widgets (fieldCreate3 calls a three-argument form), so
// &W::create could not be named as one function pointer. This wrapper fixes the argument-free form
// and keeps the widget's own return type.
template <class W>
W* createWidget()
{
    return W::create();
}

// Makes the same argument-free widget as createWidget, but the result is typed as Ref*.
// "createInstance" therefore hands back a base-typed pointer rather than the concrete widget type.
template <class W>
Ref* createInstance()
{
    return W::create();
}

// ---- text input

TextField* fieldCreate3(const std::string& placeholder, const std::string& font, int size)
{
    // The three-argument overload of "create": placeholder text, font name, font size.
    return TextField::create(placeholder, font, size);
}
// setPasswordStyleText takes a C string, so the script's std::string is passed as c_str(). The
// getter and update wrappers are plain functions so that LUA_W can bind them as they stand.
void fieldSetStyle(TextField* f, const std::string& style) { f->setPasswordStyleText(style.c_str()); }
std::string fieldGetStyle(TextField* f) { return f->getPasswordStyleText(); }
void fieldUpdate(TextField* f, float dt) { f->update(dt); }

int registerTextField(lua_State* L)
{
    // Defines ccui.TextField as a subclass of ccui.Widget inside whatever module is open;
    // register_all_cocos2dx_ui_more opens "ccui" first. "create" picks its overload by the
    // arguments given (none, or three), while "new" only ever makes the empty field.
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
    // The caller ignores this value.
    return 1;
}

// ---- character-map and bitmap-font texts

TextAtlas* atlasCreate5(const std::string& s, const std::string& map, int w, int h, const std::string& first)
{
    // Arguments in order: the string to show, the character-map file, one character's width and
    // height, and the map's first character.
    return TextAtlas::create(s, map, w, h, first);
}
// The two-argument "create": text and bitmap-font file.
TextBMFont* bmfontCreate2(const std::string& text, const std::string& file) { return TextBMFont::create(text, file); }

int registerTexts(lua_State* L)
{
    // TextAtlas and TextBMFont are both direct script subclasses of ccui.Widget. Each "create"
    // takes either no arguments or the full argument list of the wrapper above.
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
// The index and the selected index are cast to int, so scripts receive plain integers.
int listIndex(ListView* l, Widget* item) { return static_cast<int>(l->getIndex(item)); }
int listSelected(ListView* l) { return static_cast<int>(l->getCurSelectedIndex()); }
// A plain-function wrapper, so that LUA_W can bind update with its time step.
void listUpdate(ListView* l, float dt) { l->update(dt); }

// Passes the view's own page vector by const reference, without copying it here.
const Vector<Layout*>& pageList(PageView* p) { return p->getPages(); }
int pageIndex(PageView* p) { return static_cast<int>(p->getCurPageIndex()); }
void pageUpdate(PageView* p, float dt) { p->update(dt); }

int registerLists(lua_State* L)
{
    // ListView's script parent is ccui.ScrollView, so scroll methods bound there apply to lists as
    // well. Its "create" has only the argument-free form.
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
    // PageView's script parent is ccui.Layout, not ScrollView.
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
    // One kind past the widget listener's kind, so a scroll listener and an event listener can
    // both be kept on one list. If EVENT_CUSTOM_ENDED is N, event listeners use N+3 and scroll
    // listeners use N+4.
    const auto kind = static_cast<ScriptHandlerMgr::HandlerType>(static_cast<int>(kWidgetEventHandler) + 1);
    int handler = lua_binding::functionArg(L, 2, 1, self, kind);
    // Same calling pattern as addEventListener: the sender is pushed as cc.Ref and the ScrollView
    // event type as an integer, giving two arguments.
    self->addScrollViewEventListener([handler](Ref* sender, ScrollView::EventType type) {
        lua_binding::callHandler(handler, [sender, type](lua_State* S) {
            object_to_luaval<Ref>(S, "cc.Ref", sender);
            lua_pushinteger(S, static_cast<int>(type));
            return 2;
        });
    });
    return 0;
}

// ---- layout parameters and boxes

template <class P>
P* newParameter()
{
    // Wraps the argument-free create for layout parameters, so the result keeps the concrete
    // parameter type.
    return P::create();
}

// The second "create" overload for boxes, taking a Size. With a Size the call goes to
// B::create(size); with no arguments it goes to createWidget.
template <class B>
B* boxWithSize(const Size& size)
{
    return B::create(size);
}

int registerLayouts(lua_State* L)
{
    // extendClass adds methods to classes the ui module has already registered, so this must run
    // after register_all_cocos2dx_ui. Only RelativeLayoutParameter and the boxes are newly defined
    // in this function.
    lua_binding::extendClass(L, "LayoutParameter", "ccui.LayoutParameter", {
        {"new", LUA_FN(&newParameter<LayoutParameter>)},
        {"createCloneInstance", LUA_FN(&LayoutParameter::createCloneInstance)},
        {"copyProperties", LUA_FN(&LayoutParameter::copyProperties)},
    });
    lua_binding::extendClass(L, "LinearLayoutParameter", "ccui.LinearLayoutParameter", {
        {"new", LUA_FN(&newParameter<LinearLayoutParameter>)},
        {"createCloneInstance", LUA_FN(&LinearLayoutParameter::createCloneInstance)},
        {"copyProperties", LUA_FN(&LinearLayoutParameter::copyProperties)},
    });
    // RelativeLayoutParameter inherits its script methods from ccui.LayoutParameter, which is
    // registered before this call.
    defineClass<RelativeLayoutParameter>(L, "RelativeLayoutParameter", "ccui.RelativeLayoutParameter",
                                         "ccui.LayoutParameter", {
        {"create", LUA_FN(&newParameter<RelativeLayoutParameter>)},
        {"new", LUA_FN(&newParameter<RelativeLayoutParameter>)},
        {"setAlign", LUA_FN(&RelativeLayoutParameter::setAlign)},
        {"getAlign", LUA_FN(&RelativeLayoutParameter::getAlign)},
        {"setRelativeToWidgetName", LUA_FN(&RelativeLayoutParameter::setRelativeToWidgetName)},
        {"getRelativeToWidgetName", LUA_FN(&RelativeLayoutParameter::getRelativeToWidgetName)},
        {"setRelativeName", LUA_FN(&RelativeLayoutParameter::setRelativeName)},
        {"getRelativeName", LUA_FN(&RelativeLayoutParameter::getRelativeName)},
        {"createCloneInstance", LUA_FN(&RelativeLayoutParameter::createCloneInstance)},
        {"copyProperties", LUA_FN(&RelativeLayoutParameter::copyProperties)},
    });
    // All three boxes are ccui.Layout subclasses. They add only the two ways of building one and
    // rely on Layout for everything else.
    defineClass<HBox>(L, "HBox", "ccui.HBox", "ccui.Layout", {
        {"create", LUA_OVERLOADS(LUA_F(&createWidget<HBox>), LUA_F(&boxWithSize<HBox>))},
        {"new", LUA_FN(&createWidget<HBox>)},
    });
    defineClass<VBox>(L, "VBox", "ccui.VBox", "ccui.Layout", {
        {"create", LUA_OVERLOADS(LUA_F(&createWidget<VBox>), LUA_F(&boxWithSize<VBox>))},
        {"new", LUA_FN(&createWidget<VBox>)},
    });
    defineClass<RelativeBox>(L, "RelativeBox", "ccui.RelativeBox", "ccui.Layout", {
        {"create", LUA_OVERLOADS(LUA_F(&createWidget<RelativeBox>), LUA_F(&boxWithSize<RelativeBox>))},
        {"new", LUA_FN(&createWidget<RelativeBox>)},
    });
    // Layout is extended here and again in registerFocus; each call contributes a different set of
    // names.
    lua_binding::extendClass(L, "Layout", "ccui.Layout", {
        {"new", LUA_FN(&createWidget<Layout>)},
        {"createInstance", LUA_FN(&createInstance<Layout>)},
    });
    return 1;
}

// ---- focus

EventFocus* focusEventNew(Widget* lose, Widget* get)
{
    // EventFocus is built with new and then autoreleased, matching the ownership of objects that
    // create() returns. The first argument is the widget losing focus and the second is the widget
    // gaining it.
    auto* event = new EventFocus(lose, get);
    event->autorelease();
    return event;
}
EventListenerFocus* focusListenerCreate() { return EventListenerFocus::create(); }

int registerFocus(lua_State* L)
{
    // Adds "new" and the focus queries and controls to the ui module's existing ccui.Widget class.
    lua_binding::extendClass(L, "Widget", "ccui.Widget", {
        {"new", LUA_FN(&createWidget<Widget>)},
        {"setFocused", LUA_FN(&Widget::setFocused)},
        {"isFocused", LUA_FN(&Widget::isFocused)},
        {"setFocusEnabled", LUA_FN(&Widget::setFocusEnabled)},
        {"isFocusEnabled", LUA_FN(&Widget::isFocusEnabled)},
        {"findNextFocusedWidget", LUA_FN(&Widget::findNextFocusedWidget)},
        {"requestFocus", LUA_FN(&Widget::requestFocus)},
        {"getCurrentFocusedWidget", LUA_FN(&Widget::getCurrentFocusedWidget)},
        {"enableDpadNavigation", LUA_FN(&Widget::enableDpadNavigation)},
    });
    lua_binding::extendClass(L, "Layout", "ccui.Layout", {
        {"setLoopFocus", LUA_FN(&Layout::setLoopFocus)},
        {"isLoopFocus", LUA_FN(&Layout::isLoopFocus)},
        {"setPassFocusToChild", LUA_FN(&Layout::setPassFocusToChild)},
        {"isPassFocusToChild", LUA_FN(&Layout::isPassFocusToChild)},
    });
    return 1;
}

// cc.EventFocus and cc.EventListenerFocus live in module "cc".
void registerFocusEvents(lua_State* L)
{
    // Runs after "ccui" has been closed, so "cc" is declared at the top level rather than nested
    // inside ccui.
    tolua_module(L, "cc", 0);
    tolua_beginmodule(L, "cc");
    // cc.EventFocus exposes only "new", built through focusEventNew with its two widget arguments.
    defineClass<EventFocus>(L, "EventFocus", "cc.EventFocus", "cc.Event", {
        {"new", LUA_FN(&focusEventNew)},
    });
    defineClass<EventListenerFocus>(L, "EventListenerFocus", "cc.EventListenerFocus", "cc.EventListener", {
        {"create", LUA_FN(&focusListenerCreate)},
        {"checkAvailable", LUA_FN(&EventListenerFocus::checkAvailable)},
        {"clone", LUA_FN(&EventListenerFocus::clone)},
    });
    // Closes "cc" and leaves the open-module state as it was on entry.
    tolua_endmodule(L);
}

// ---- the engine's widgets made with new, and their instance factories

template <class E>
E* newElement()
{
    // The rich elements are created bare and autoreleased, so a script is expected to call
    // :init(...) on the result next, e.g. ccui.RichElementText:new() followed by :init(...).
    auto* element = new E();
    element->autorelease();
    return element;
}

int registerConstructors(lua_State* L)
{
// Gives each named ui class, already registered by the ui module, a "new" and a "createInstance"
// built from the argument-free create. #CLASS supplies both the class name and the "ccui."
// prefixed name.
#define TULSK_WIDGET_CONSTRUCTORS(CLASS)                                                                    \
    lua_binding::extendClass(L, #CLASS, "ccui." #CLASS, {                                                  \
        {"new", LUA_FN(&createWidget<CLASS>)},                                                             \
        {"createInstance", LUA_FN(&createInstance<CLASS>)},                                                \
    })
    TULSK_WIDGET_CONSTRUCTORS(Button);
    TULSK_WIDGET_CONSTRUCTORS(CheckBox);
    TULSK_WIDGET_CONSTRUCTORS(ImageView);
    TULSK_WIDGET_CONSTRUCTORS(Text);
    TULSK_WIDGET_CONSTRUCTORS(LoadingBar);
    TULSK_WIDGET_CONSTRUCTORS(Slider);
    TULSK_WIDGET_CONSTRUCTORS(ScrollView);
    TULSK_WIDGET_CONSTRUCTORS(RichText);
#undef TULSK_WIDGET_CONSTRUCTORS
    // RichElement and its three subclasses get newElement in place of createWidget, along with
    // their own init.
    lua_binding::extendClass(L, "RichElement", "ccui.RichElement", {
        {"new", LUA_FN(&newElement<RichElement>)},
        {"init", LUA_FN(&RichElement::init)},
    });
    lua_binding::extendClass(L, "RichElementText", "ccui.RichElementText", {
        {"new", LUA_FN(&newElement<RichElementText>)},
        {"init", LUA_FN(&RichElementText::init)},
    });
    lua_binding::extendClass(L, "RichElementImage", "ccui.RichElementImage", {
        {"new", LUA_FN(&newElement<RichElementImage>)},
        {"init", LUA_FN(&RichElementImage::init)},
    });
    lua_binding::extendClass(L, "RichElementCustomNode", "ccui.RichElementCustomNode", {
        {"new", LUA_FN(&newElement<RichElementCustomNode>)},
        {"init", LUA_FN(&RichElementCustomNode::init)},
    });
    return 1;
}

// ---- event tables

void registerEnums(lua_State* L)
{
    // Pushes the global ccui table. If it is missing or not a table, it is popped and no event
    // tables are written.
    lua_script::rawGetGlobal(L, "ccui");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    // Spelled as the engine's scripts know it.
    lua_binding_set_integer_table(L, "TextFiledEventType",
            {{"attach_with_ime", 0}, {"detach_with_ime", 1}, {"insert_text", 2}, {"delete_backward", 3}});
    // Each call writes a name-to-integer table into ccui, e.g. ccui.ListViewGravity.centerVertical
    // is 5 and ccui.RelativeAlign.locationBelowRightAlign is 21.
    lua_binding_set_integer_table(L, "ListViewDirection", {{"none", 0}, {"vertical", 1}, {"horizontal", 2}});
    lua_binding_set_integer_table(L, "ListViewMoveDirection", {{"none", 0}, {"up", 1}, {"down", 2}, {"left", 3}, {"right", 4}});
    lua_binding_set_integer_table(L, "ListViewEventType", {{"ONSELECTEDITEM_START", 0}, {"ONSELECTEDITEM_END", 1}});
    lua_binding_set_integer_table(L, "ListViewGravity",
            {{"left", 0}, {"right", 1}, {"centerHorizontal", 2}, {"top", 3}, {"bottom", 4}, {"centerVertical", 5}});
    lua_binding_set_integer_table(L, "PageViewEventType", {{"turning", 0}});
    lua_binding_set_integer_table(L, "PVTouchDir", {{"touchLeft", 0}, {"touchRight", 1}});
    lua_binding_set_integer_table(L, "RelativeAlign",
            {{"alignNone", 0}, {"alignParentTopLeft", 1}, {"alignParentTopCenterHorizontal", 2},
             {"alignParentTopRight", 3}, {"alignParentLeftCenterVertical", 4}, {"centerInParent", 5},
             {"alignParentRightCenterVertical", 6}, {"alignParentLeftBottom", 7},
             {"alignParentBottomCenterHorizontal", 8}, {"alignParentRightBottom", 9},
             {"locationAboveLeftAlign", 10}, {"locationAboveCenter", 11}, {"locationAboveRightAlign", 12},
             {"locationLeftOfTopAlign", 13}, {"locationLeftOfCenter", 14}, {"locationLeftOfBottomAlign", 15},
             {"locationRightOfTopAlign", 16}, {"locationRightOfCenter", 17}, {"locationRightOfBottomAlign", 18},
             {"locationBelowLeftAlign", 19}, {"locationBelowCenter", 20}, {"locationBelowRightAlign", 21}});
    // Pops the ccui table pushed above, so the stack ends as it began.
    lua_pop(L, 1);
}

} // namespace

// Order matters. Classes are defined before the listener methods are added to them. "ccui" is
// closed before "cc" is opened. The enum tables come last and read the finished global ccui.
int register_all_cocos2dx_ui_more(lua_State* L)
{
    tolua_module(L, "ccui", 0);
    tolua_beginmodule(L, "ccui");
    // Each step may extend a class defined by an earlier one, such as the Layout entries in
    // registerLayouts and registerFocus.
    registerTextField(L);
    registerTexts(L);
    registerLists(L);
    registerLayouts(L);
    registerFocus(L);
    registerConstructors(L);
    // Both names bind the same function and therefore the same handler kind, so a widget keeps one
    // listener whichever name a script uses.
    lua_binding::extendClass(L, "TextField", "ccui.TextField", {
        {"addEventListener", addEventListener<TextField>},
        {"addEventListenerTextField", addEventListener<TextField>},
    });
    // ListView gets the shared event listener under two names, plus the scroll listener, which is
    // stored under its own kind.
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
    // Called after tolua_endmodule, so the focus classes land in "cc" and not inside "ccui".
    registerFocusEvents(L);
    // Runs last because it looks up the global ccui table that the module calls above produce.
    registerEnums(L);
    return 1;
}
