// The ui widgets for scripts: module "ccui", with the class and method names scripts written for
// the engine use.
#include "lua_cocos2dx_ui.h"

#include "LuaBindingMethods.h"
#include "LuaBindingSupport.h"
#include "LuaScriptCallbacks.h"
#include "LuaTypeNames.h"
#include "ui/CocosGUI.h"
#include "LuaScriptAccess.h"

using namespace cocos2d;
using namespace cocos2d::ui;

// Each macro ties a C++ ui type to the dotted script name it carries at run time. The same strings
// reappear below as the full names passed to defineClass and extendClass, and as the parent names
// such as "ccui.Widget" and "ccui.RichElement".
LUA_BIND_TYPE_NAME(cocos2d::ui::LayoutParameter, "ccui.LayoutParameter");
LUA_BIND_TYPE_NAME(cocos2d::ui::LinearLayoutParameter, "ccui.LinearLayoutParameter");
LUA_BIND_TYPE_NAME(cocos2d::ui::Widget, "ccui.Widget");
LUA_BIND_TYPE_NAME(cocos2d::ui::Layout, "ccui.Layout");
LUA_BIND_TYPE_NAME(cocos2d::ui::Button, "ccui.Button");
LUA_BIND_TYPE_NAME(cocos2d::ui::CheckBox, "ccui.CheckBox");
LUA_BIND_TYPE_NAME(cocos2d::ui::ImageView, "ccui.ImageView");
LUA_BIND_TYPE_NAME(cocos2d::ui::Text, "ccui.Text");
LUA_BIND_TYPE_NAME(cocos2d::ui::ScrollView, "ccui.ScrollView");
LUA_BIND_TYPE_NAME(cocos2d::ui::RichElement, "ccui.RichElement");
LUA_BIND_TYPE_NAME(cocos2d::ui::RichElementText, "ccui.RichElementText");
LUA_BIND_TYPE_NAME(cocos2d::ui::RichElementImage, "ccui.RichElementImage");
LUA_BIND_TYPE_NAME(cocos2d::ui::RichElementCustomNode, "ccui.RichElementCustomNode");
LUA_BIND_TYPE_NAME(cocos2d::ui::RichText, "ccui.RichText");
LUA_BIND_TYPE_NAME(cocos2d::ui::Helper, "ccui.Helper");
LUA_BIND_TYPE_NAME(cocos2d::ui::LoadingBar, "ccui.LoadingBar");
LUA_BIND_TYPE_NAME(cocos2d::ui::Slider, "ccui.Slider");

namespace {

using Res = Widget::TextureResType;
// Turns the integer a script passes for the texture source into the engine enum. Exactly 1 gives
// PLIST, and every other number gives LOCAL, including 0, negatives and out-of-range values. So
// res(1) is PLIST while res(2) and res(-1) are LOCAL, which matches ccui.TextureResType, where
// localType is 0 and plistType is 1.
Res res(int t) { return t == 1 ? Res::PLIST : Res::LOCAL; }

// ---- factories and calls with the engine's default arguments

LoadingBar* barCreate0() { return LoadingBar::create(); }
// The suffix on each wrapper is its script argument count, so that the LoadingBar "create" entry
// can offer every arity. Arguments a wrapper does not pass take the engine's defaults.
LoadingBar* barCreate1(const std::string& f) { return LoadingBar::create(f); }
// With two arguments the second is the percent. Example: create("bar.png", 40) loads a local
// texture at 40 percent.
LoadingBar* barCreate2(const std::string& f, float percent) { return LoadingBar::create(f, percent); }
// With three arguments the texture source comes before the percent, which is not the order of the
// two-argument form. Example: create("bar.png", 1, 40) loads from a plist at 40 percent.
LoadingBar* barCreate3(const std::string& f, int t, float percent) { return LoadingBar::create(f, res(t), percent); }
// barLoad1 uses the engine's default texture source. barLoad2 maps its integer through res, so
// only 1 selects a plist.
void barLoad1(LoadingBar* b, const std::string& f) { b->loadTexture(f); }
void barLoad2(LoadingBar* b, const std::string& f, int t) { b->loadTexture(f, res(t)); }
// Only 1 selects RIGHT, and any other number, such as 0, 2 or -1, selects LEFT. This setter does
// not check its argument.
void barSetDirection(LoadingBar* b, int d) { b->setDirection(d == 1 ? LoadingBar::Direction::RIGHT : LoadingBar::Direction::LEFT); }
// Returns the engine enum's raw integer and does not reverse the mapping in barSetDirection.
// Scripts compare the result against ccui.LoadingBarDirection.
int barGetDirection(LoadingBar* b) { return static_cast<int>(b->getDirection()); }

// Wraps the static create in a plain function so that it can be registered as "create" on Slider.
Slider* sliderCreate() { return Slider::create(); }
// The one-argument form uses the engine's default texture source, and the two-argument form maps
// the integer through res.
void sliderBar1(Slider* s, const std::string& f) { s->loadBarTexture(f); }
void sliderBar2(Slider* s, const std::string& f, int t) { s->loadBarTexture(f, res(t)); }
// Same arity split as the bar loaders, applied to the progress part of the slider.
void sliderProgress1(Slider* s, const std::string& f) { s->loadProgressBarTexture(f); }
void sliderProgress2(Slider* s, const std::string& f, int t) { s->loadProgressBarTexture(f, res(t)); }
// Passes the three ball textures in the order the script gives them, leaving the texture source at
// the engine default.
void sliderBalls3(Slider* s, const std::string& n, const std::string& p, const std::string& d) { s->loadSlidBallTextures(n, p, d); }
// Four-argument form: the texture source comes last and applies to all three ball textures.
void sliderBalls4(Slider* s, const std::string& n, const std::string& p, const std::string& d, int t)
{
    s->loadSlidBallTextures(n, p, d, res(t));
}
// Per-state ball loaders. Each has a one-argument default form and a two-argument form whose
// integer goes through res.
void sliderBallNormal1(Slider* s, const std::string& f) { s->loadSlidBallTextureNormal(f); }
void sliderBallNormal2(Slider* s, const std::string& f, int t) { s->loadSlidBallTextureNormal(f, res(t)); }
void sliderBallPressed1(Slider* s, const std::string& f) { s->loadSlidBallTexturePressed(f); }
void sliderBallPressed2(Slider* s, const std::string& f, int t) { s->loadSlidBallTexturePressed(f, res(t)); }
void sliderBallDisabled1(Slider* s, const std::string& f) { s->loadSlidBallTextureDisabled(f); }
void sliderBallDisabled2(Slider* s, const std::string& f, int t) { s->loadSlidBallTextureDisabled(f, res(t)); }

// Both wrappers give "create" a free function with no arguments, in place of the engine's static
// factory.
LinearLayoutParameter* linearCreate() { return LinearLayoutParameter::create(); }
LayoutParameter* parameterCreate() { return LayoutParameter::create(); }

// Factories with no arguments for the classes whose script "create" takes nothing.
Widget* widgetCreate() { return Widget::create(); }
Layout* layoutCreate() { return Layout::create(); }
ScrollView* scrollCreate() { return ScrollView::create(); }
RichText* richCreate() { return RichText::create(); }

// Button factories for zero to four script arguments. The strings go to Button::create unchanged,
// in the order given.
Button* buttonCreate0() { return Button::create(); }
Button* buttonCreate1(const std::string& n) { return Button::create(n); }
Button* buttonCreate2(const std::string& n, const std::string& s) { return Button::create(n, s); }
Button* buttonCreate3(const std::string& n, const std::string& s, const std::string& d) { return Button::create(n, s, d); }
// Only the four-argument form takes a texture source, as its last argument, and it goes through
// res.
Button* buttonCreate4(const std::string& n, const std::string& s, const std::string& d, int t)
{
    return Button::create(n, s, d, res(t));
}
// loadTextures has wrappers for two, three and four script arguments only. Arguments a wrapper
// leaves out keep the engine's defaults.
void buttonTextures2(Button* b, const std::string& n, const std::string& s) { b->loadTextures(n, s); }
void buttonTextures3(Button* b, const std::string& n, const std::string& s, const std::string& d)
{
    b->loadTextures(n, s, d);
}
// The trailing integer sets the source for every texture named in the same call.
void buttonTextures4(Button* b, const std::string& n, const std::string& s, const std::string& d, int t)
{
    b->loadTextures(n, s, d, res(t));
}
// Per-state loaders. The 1 form keeps the default source, and the 2 form maps its integer through
// res.
void buttonNormal1(Button* b, const std::string& f) { b->loadTextureNormal(f); }
void buttonNormal2(Button* b, const std::string& f, int t) { b->loadTextureNormal(f, res(t)); }
void buttonPressed1(Button* b, const std::string& f) { b->loadTexturePressed(f); }
void buttonPressed2(Button* b, const std::string& f, int t) { b->loadTexturePressed(f, res(t)); }
void buttonDisabled1(Button* b, const std::string& f) { b->loadTextureDisabled(f); }
void buttonDisabled2(Button* b, const std::string& f, int t) { b->loadTextureDisabled(f, res(t)); }

// CheckBox "create" has wrappers for 0, 5 and 6 script arguments only.
CheckBox* checkCreate0() { return CheckBox::create(); }
// Forwards the five texture names to CheckBox::create in the order the script gives them.
CheckBox* checkCreate5(const std::string& a, const std::string& b, const std::string& c, const std::string& d,
                       const std::string& e)
{
    return CheckBox::create(a, b, c, d, e);
}
// The sixth argument is the texture source for all five textures.
CheckBox* checkCreate6(const std::string& a, const std::string& b, const std::string& c, const std::string& d,
                       const std::string& e, int t)
{
    return CheckBox::create(a, b, c, d, e, res(t));
}
// Same five-name order as checkCreate5, applied to an existing check box.
void checkTextures5(CheckBox* x, const std::string& a, const std::string& b, const std::string& c,
                    const std::string& d, const std::string& e)
{
    x->loadTextures(a, b, c, d, e);
}
// Six-argument form: the trailing integer goes through res.
void checkTextures6(CheckBox* x, const std::string& a, const std::string& b, const std::string& c,
                    const std::string& d, const std::string& e, int t)
{
    x->loadTextures(a, b, c, d, e, res(t));
}
// Token pasting builds two functions from each NAME: NAME1 with the default source and NAME2 with
// an explicit source. For example, checkBackGround becomes checkBackGround1 and checkBackGround2,
// the names the CheckBox registration refers to. The #undef afterwards keeps the macro from
// leaking further down the file.
#define CHECKBOX_LOADER(NAME, METHOD)                                                                      \
    void NAME##1(CheckBox* x, const std::string& f) { x->METHOD(f); }                                      \
    void NAME##2(CheckBox* x, const std::string& f, int t) { x->METHOD(f, res(t)); }
// Each of these five expansions defines two loaders, ten functions in all.
CHECKBOX_LOADER(checkBackGround, loadTextureBackGround)
CHECKBOX_LOADER(checkBackGroundSelected, loadTextureBackGroundSelected)
CHECKBOX_LOADER(checkFrontCross, loadTextureFrontCross)
CHECKBOX_LOADER(checkBackGroundDisabled, loadTextureBackGroundDisabled)
CHECKBOX_LOADER(checkFrontCrossDisabled, loadTextureFrontCrossDisabled)
#undef CHECKBOX_LOADER

ImageView* imageCreate0() { return ImageView::create(); }
// imageCreate1 keeps the default source, and imageCreate2 maps its integer through res.
ImageView* imageCreate1(const std::string& f) { return ImageView::create(f); }
ImageView* imageCreate2(const std::string& f, int t) { return ImageView::create(f, res(t)); }
// Loaders for an existing image, with the same default and mapped split as the factories.
void imageLoad1(ImageView* i, const std::string& f) { i->loadTexture(f); }
void imageLoad2(ImageView* i, const std::string& f, int t) { i->loadTexture(f, res(t)); }

// textCreate3 requires the text, the font name and the size together. No wrapper takes one or two
// arguments.
Text* textCreate0() { return Text::create(); }
Text* textCreate3(const std::string& s, const std::string& font, int size) { return Text::create(s, font, size); }
// With no arguments the shadow is black, offset 2 to the right and 2 downward. The negative y
// moves it down because the engine's y axis points up.
void textShadow0(Text* t) { t->enableShadow(Color4B::BLACK, Size(2, -2)); }
// Takes the script's colour but keeps the same (2, -2) offset as the no-argument form.
void textShadow1(Text* t, const Color4B& c) { t->enableShadow(c, Size(2, -2)); }
// The offset comes from the script, and the blur keeps the engine's default.
void textShadow2(Text* t, const Color4B& c, const Size& offset) { t->enableShadow(c, offset); }
// Every shadow parameter comes from the script.
void textShadow3(Text* t, const Color4B& c, const Size& offset, int blur) { t->enableShadow(c, offset, blur); }
// Outline with the engine's default width, or with an explicit size.
void textOutline1(Text* t, const Color4B& c) { t->enableOutline(c); }
void textOutline2(Text* t, const Color4B& c, int size) { t->enableOutline(c, size); }

// Background image for a Layout. The two-argument form maps its integer through res.
void layoutImage1(Layout* l, const std::string& f) { l->setBackGroundImage(f); }
void layoutImage2(Layout* l, const std::string& f, int t) { l->setBackGroundImage(f, res(t)); }

// ---- margins travel as {left = , top = , right = , bottom = }

int lua_LayoutParameter_setMargin(lua_State* L)
{
    // The object is at stack index 1, so the single script argument is at index 2.
    auto* self = lua_binding::selfOf<LayoutParameter>(L);
    // Exactly one argument is required. Calling with none or with several raises an error that
    // reports the count.
    if (lua_binding_argc(L) != 1) lua_binding::raiseArgCount(L, lua_binding_argc(L), "1");
    // The error names argument 1 because error positions count script arguments and leave out the
    // object.
    if (!lua_istable(L, 2)) lua_binding::raiseArgError(L, 1, "margin {left, top, right, bottom}");
    // Any side the table lacks, or gives as a non-number, stays 0. Example: {left = 5, top = true}
    // becomes Margin(5, 0, 0, 0).
    float v[4] = {0, 0, 0, 0};
    const char* keys[4] = {"left", "top", "right", "bottom"};
    // lua_isnumber also accepts numeric strings, so {right = "8"} sets right to 8.
    for (int i = 0; i < 4; ++i) {
        lua_script::getField(L, 2, keys[i]);
        if (lua_isnumber(L, -1)) v[i] = static_cast<float>(lua_tonumber(L, -1));
        // Pops the value the field lookup pushed, so the table stays at index 2 for the next key.
        lua_pop(L, 1);
    }
    // Margin's constructor takes left, top, right, bottom, the same order as keys and v.
    self->setMargin(Margin(v[0], v[1], v[2], v[3]));
    // Returns no values to the script.
    return 0;
}

int lua_LayoutParameter_getMargin(lua_State* L)
{
    // Has no argument-count check, so any extra arguments are ignored.
    auto* self = lua_binding::selfOf<LayoutParameter>(L);
    const Margin& m = self->getMargin();
    // Pre-sizes the table for the four named fields.
    lua_createtable(L, 0, 4);
    const char* keys[4] = {"left", "top", "right", "bottom"};
    const float v[4] = {m.left, m.top, m.right, m.bottom};
    for (int i = 0; i < 4; ++i) {
        lua_pushnumber(L, v[i]);
        // lua_setfield pops the number and stores it in the table, which is at -2 while the number
        // sits on top.
        lua_setfield(L, -2, keys[i]);
    }
    // Returns the one table. Its keys match what setMargin reads, so m:setMargin(m:getMargin())
    // leaves the margin unchanged.
    return 1;
}

// ---- listeners that call script functions

// The handler kinds under which a widget keeps its script listeners: one of each, a new
// registration replacing (and releasing) the previous one.
const auto kTouchHandler = static_cast<ScriptHandlerMgr::HandlerType>(
    static_cast<int>(ScriptHandlerMgr::HandlerType::EVENT_CUSTOM_ENDED) + 1);
// The click listener has its own kind, separate from the touch kind. So a widget can hold a touch
// handler and a click handler at once, and neither replaces the other.
const auto kClickHandler = static_cast<ScriptHandlerMgr::HandlerType>(
    static_cast<int>(ScriptHandlerMgr::HandlerType::EVENT_CUSTOM_ENDED) + 2);
// CheckBox, Slider and ScrollView all use this one kind. Each object is only one of those classes,
// so one slot per object is enough.
const auto kWidgetEventHandler = static_cast<ScriptHandlerMgr::HandlerType>(
    static_cast<int>(ScriptHandlerMgr::HandlerType::EVENT_CUSTOM_ENDED) + 3);

// Calls handler(sender[, eventType]) on the engine's stack.
void callWithSender(int handler, Ref* sender, int eventType, bool withType)
{
    // The lambda pushes the handler's arguments and returns how many it pushed. sender is pushed
    // as a "cc.Ref" object.
    lua_binding::callHandler(handler, [sender, eventType, withType](lua_State* L) {
        object_to_luaval<Ref>(L, "cc.Ref", sender);
        // Click events pass only the sender. Here eventType, which is 0 for clicks, is never
        // pushed.
        if (!withType) return 1;
        // Example: a touch that ends on a button calls handler(button, n), where n is the integer
        // of Widget::TouchEventType::ENDED.
        lua_pushinteger(L, eventType);
        return 2;
    });
}

// widget:addTouchEventListener(function(sender, eventType) end)
int lua_Widget_addTouchEventListener(lua_State* L)
{
    // Same argument checks as setMargin: one argument, at stack index 2.
    auto* self = lua_binding::selfOf<Widget>(L);
    if (lua_binding_argc(L) != 1) lua_binding::raiseArgCount(L, lua_binding_argc(L), "1");
    // Reads the function at stack index 2, reported as argument 1, and files it under the touch
    // kind for this widget. The returned id is what the C++ callback later calls.
    int handler = lua_binding::functionArg(L, 2, 1, self, kTouchHandler);
    // The callback captures only the integer id, not the lua_State or the function itself.
    self->addTouchEventListener([handler](Ref* sender, Widget::TouchEventType type) {
        // Scripts compare this integer with ccui.TouchEventType, registered by registerEnums.
        callWithSender(handler, sender, static_cast<int>(type), true);
    });
    return 0;
}

// widget:addClickEventListener(function(sender) end)
int lua_Widget_addClickEventListener(lua_State* L)
{
    // Click listener: same checks as the touch listener, but stored under the click kind.
    auto* self = lua_binding::selfOf<Widget>(L);
    if (lua_binding_argc(L) != 1) lua_binding::raiseArgCount(L, lua_binding_argc(L), "1");
    int handler = lua_binding::functionArg(L, 2, 1, self, kClickHandler);
    // The script function receives only the sender.
    self->addClickEventListener([handler](Ref* sender) { callWithSender(handler, sender, 0, false); });
    return 0;
}

// checkBox:addEventListener(function(sender, eventType) end)
int lua_CheckBox_addEventListener(lua_State* L)
{
    // Stored under the shared widget-event kind. A later call, including one through the
    // addEventListenerCheckBox alias, replaces this one.
    auto* self = lua_binding::selfOf<CheckBox>(L);
    if (lua_binding_argc(L) != 1) lua_binding::raiseArgCount(L, lua_binding_argc(L), "1");
    int handler = lua_binding::functionArg(L, 2, 1, self, kWidgetEventHandler);
    // The event integer is compared on the script side with ccui.CheckBoxEventType.
    self->addEventListener([handler](Ref* sender, CheckBox::EventType type) {
        callWithSender(handler, sender, static_cast<int>(type), true);
    });
    return 0;
}

// slider:addEventListener(function(sender, eventType) end)
int lua_Slider_addEventListener(lua_State* L)
{
    // Same pattern as the check box, using the same shared kind.
    auto* self = lua_binding::selfOf<Slider>(L);
    if (lua_binding_argc(L) != 1) lua_binding::raiseArgCount(L, lua_binding_argc(L), "1");
    int handler = lua_binding::functionArg(L, 2, 1, self, kWidgetEventHandler);
    // Scripts compare the event integer with ccui.SliderEventType.
    self->addEventListener([handler](Ref* sender, Slider::EventType type) {
        callWithSender(handler, sender, static_cast<int>(type), true);
    });
    return 0;
}

// scrollView:addEventListener(function(sender, eventType) end)
int lua_ScrollView_addEventListener(lua_State* L)
{
    // Same pattern again, for ScrollView.
    auto* self = lua_binding::selfOf<ScrollView>(L);
    if (lua_binding_argc(L) != 1) lua_binding::raiseArgCount(L, lua_binding_argc(L), "1");
    int handler = lua_binding::functionArg(L, 2, 1, self, kWidgetEventHandler);
    // Scripts compare the event integer with ccui.ScrollviewEventType.
    self->addEventListener([handler](Ref* sender, ScrollView::EventType type) {
        callWithSender(handler, sender, static_cast<int>(type), true);
    });
    return 0;
}

// ---- enumeration tables

void registerEnums(lua_State* L)
{
    // Looks up the global ccui without metamethods, so these tables are added only where a ccui
    // table already exists.
    lua_script::rawGetGlobal(L, "ccui");
    // If there is no ccui table, the pushed value is popped so the stack is left as it was, and no
    // enum tables are made.
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    // Each call adds one named table of integers to ccui, which is at the top of the stack. For
    // example, scripts then read ccui.BrightStyle.none as -1.
    lua_binding_set_integer_table(L, "BrightStyle", {{"none", -1}, {"normal", 0}, {"highlight", 1}});
    // These are the numbers res reads: plistType 1 selects PLIST, and localType 0 or any other
    // number selects LOCAL.
    lua_binding_set_integer_table(L, "TextureResType", {{"localType", 0}, {"plistType", 1}});
    // The touch listener's eventType is compared with these. For example, a script checks
    // eventType == ccui.TouchEventType.ended.
    lua_binding_set_integer_table(L, "TouchEventType", {{"began", 0}, {"moved", 1}, {"ended", 2}, {"canceled", 3}});
    lua_binding_set_integer_table(L, "SizeType", {{"absolute", 0}, {"percent", 1}});
    lua_binding_set_integer_table(L, "PositionType", {{"absolute", 0}, {"percent", 1}});
    // Used by check box listeners registered through either addEventListener name.
    lua_binding_set_integer_table(L, "CheckBoxEventType", {{"selected", 0}, {"unselected", 1}});
    lua_binding_set_integer_table(L, "LayoutBackGroundColorType", {{"none", 0}, {"solid", 1}, {"gradient", 2}});
    // These keys are upper case, unlike most tables here, so scripts must write
    // ccui.LayoutType.VERTICAL.
    lua_binding_set_integer_table(L, "LayoutType", {{"ABSOLUTE", 0}, {"VERTICAL", 1}, {"HORIZONTAL", 2}, {"RELATIVE", 3}});
    lua_binding_set_integer_table(L, "LayoutClippingType", {{"STENCIL", 0}, {"SCISSOR", 1}});
    lua_binding_set_integer_table(L, "LayoutParameterType", {{"none", 0}, {"linear", 1}, {"relative", 2}});
    lua_binding_set_integer_table(L, "LinearGravity",
            {{"none", 0}, {"left", 1}, {"top", 2}, {"right", 3}, {"bottom", 4}, {"centerVertical", 5},
             {"centerHorizontal", 6}});
    lua_binding_set_integer_table(L, "ScrollViewDir", {{"none", 0}, {"vertical", 1}, {"horizontal", 2}, {"both", 3}});
    // The table name is spelled "Scrollview" with a lower-case v. The ScrollView listener's
    // eventType is compared with these values.
    lua_binding_set_integer_table(L, "ScrollviewEventType",
            {{"scrollToTop", 0}, {"scrollToBottom", 1}, {"scrollToLeft", 2}, {"scrollToRight", 3}, {"scrolling", 4},
             {"bounceTop", 5}, {"bounceBottom", 6}, {"bounceLeft", 7}, {"bounceRight", 8}});
    lua_binding_set_integer_table(L, "TextType", {{"SYSTEM", 0}, {"TTF", 1}});
    // RIGHT is 1, the only value barSetDirection maps to RIGHT. LEFT is 0, but any other number
    // also selects LEFT.
    lua_binding_set_integer_table(L, "LoadingBarDirection", {{"LEFT", 0}, {"RIGHT", 1}});
    // The only entry is percentChanged, so a slider handler sees 0 for this event.
    lua_binding_set_integer_table(L, "SliderEventType", {{"percentChanged", 0}});
    // Pops the ccui table pushed by the lookup above.
    lua_pop(L, 1);
}

} // namespace

using lua_binding::defineClass;

// Each registrar defines one script class from its short name, its full dotted name, its parent's
// dotted name and its method table. Each one returns 1.
int lua_register_cocos2dx_ui_LayoutParameter(lua_State* L)
{
    // The parent is cc.Ref. setMargin and getMargin are the hand-written table converters defined
    // above.
    defineClass<LayoutParameter>(L, "LayoutParameter", "ccui.LayoutParameter", "cc.Ref", {
        {"create", LUA_FN(&parameterCreate)},
        {"setMargin", lua_LayoutParameter_setMargin},
        {"getMargin", lua_LayoutParameter_getMargin},
        {"getLayoutType", LUA_FN(&LayoutParameter::getLayoutType)},
        {"clone", LUA_FN(&LayoutParameter::clone)},
    });
    return 1;
}

int lua_register_cocos2dx_ui_LinearLayoutParameter(lua_State* L)
{
    // The parent is ccui.LayoutParameter, so scripts also reach the margin methods through a
    // linear parameter. register_all_cocos2dx_ui registers that parent just before this class.
    defineClass<LinearLayoutParameter>(L, "LinearLayoutParameter", "ccui.LinearLayoutParameter",
                                       "ccui.LayoutParameter", {
        {"create", LUA_FN(&linearCreate)},
        {"setGravity", LUA_FN(&LinearLayoutParameter::setGravity)},
        {"getGravity", LUA_FN(&LinearLayoutParameter::getGravity)},
    });
    return 1;
}

int lua_register_cocos2dx_ui_Widget(lua_State* L)
{
    // Overloaded members such as getLayoutParameter and updateSizeAndPosition go through LUA_M
    // with a spelled-out signature, because C++ cannot take the address of an overloaded member
    // without a target type. Members bound by plain address lose their C++ default arguments, so
    // scripts must pass every parameter.
    defineClass<Widget>(
        L, "Widget", "ccui.Widget", "cc.ProtectedNode",
        {
            {"create", LUA_FN(&widgetCreate)},
            {"setEnabled", LUA_FN(&Widget::setEnabled)},
            {"isEnabled", LUA_FN(&Widget::isEnabled)},
            {"setBright", LUA_FN(&Widget::setBright)},
            {"isBright", LUA_FN(&Widget::isBright)},
            {"setTouchEnabled", LUA_FN(&Widget::setTouchEnabled)},
            {"isTouchEnabled", LUA_FN(&Widget::isTouchEnabled)},
            {"setBrightStyle", LUA_FN(&Widget::setBrightStyle)},
            {"setHighlighted", LUA_FN(&Widget::setHighlighted)},
            {"isHighlighted", LUA_FN(&Widget::isHighlighted)},
            {"getLeftBoundary", LUA_FN(&Widget::getLeftBoundary)},
            {"getBottomBoundary", LUA_FN(&Widget::getBottomBoundary)},
            {"getRightBoundary", LUA_FN(&Widget::getRightBoundary)},
            {"getTopBoundary", LUA_FN(&Widget::getTopBoundary)},
            {"setPositionPercent", LUA_FN(&Widget::setPositionPercent)},
            {"getPositionPercent", LUA_FN(&Widget::getPositionPercent)},
            {"setPositionType", LUA_FN(&Widget::setPositionType)},
            {"getPositionType", LUA_FN(&Widget::getPositionType)},
            {"setFlippedX", LUA_FN(&Widget::setFlippedX)},
            {"isFlippedX", LUA_FN(&Widget::isFlippedX)},
            {"setFlippedY", LUA_FN(&Widget::setFlippedY)},
            {"isFlippedY", LUA_FN(&Widget::isFlippedY)},
            {"isClippingParentContainsPoint", LUA_FN(&Widget::isClippingParentContainsPoint)},
            {"getTouchBeganPosition", LUA_FN(&Widget::getTouchBeganPosition)},
            {"getTouchMovePosition", LUA_FN(&Widget::getTouchMovePosition)},
            {"getTouchEndPosition", LUA_FN(&Widget::getTouchEndPosition)},
            {"setSize", LUA_FN(&Widget::setSize)},
            {"getSize", LUA_FN(&Widget::getSize)},
            {"setSizePercent", LUA_FN(&Widget::setSizePercent)},
            {"getSizePercent", LUA_FN(&Widget::getSizePercent)},
            {"setSizeType", LUA_FN(&Widget::setSizeType)},
            {"getSizeType", LUA_FN(&Widget::getSizeType)},
            {"getCustomSize", LUA_FN(&Widget::getCustomSize)},
            {"getLayoutSize", LUA_FN(&Widget::getLayoutSize)},
            {"hitTest", LUA_FN(&Widget::hitTest)},
            {"setLayoutParameter", LUA_FN(&Widget::setLayoutParameter)},
            {"getLayoutParameter",
             LUA_OVERLOADS(LUA_M(Widget, getLayoutParameter, LayoutParameter * () const),
                           LUA_M(Widget, getLayoutParameter, LayoutParameter * (LayoutParameter::Type)))},
            {"ignoreContentAdaptWithSize", LUA_FN(&Widget::ignoreContentAdaptWithSize)},
            {"isIgnoreContentAdaptWithSize", LUA_FN(&Widget::isIgnoreContentAdaptWithSize)},
            {"getWorldPosition", LUA_FN(&Widget::getWorldPosition)},
            {"getVirtualRenderer", LUA_FN(&Widget::getVirtualRenderer)},
            {"getVirtualRendererSize", LUA_FN(&Widget::getVirtualRendererSize)},
            {"getDescription", LUA_FN(&Widget::getDescription)},
            {"clone", LUA_FN(&Widget::clone)},
            {"updateSizeAndPosition", LUA_OVERLOADS(LUA_M(Widget, updateSizeAndPosition, void()),
                                                    LUA_M(Widget, updateSizeAndPosition, void(const Size&)))},
            {"setActionTag", LUA_FN(&Widget::setActionTag)},
            {"getActionTag", LUA_FN(&Widget::getActionTag)},
            {"setPropagateTouchEvents", LUA_FN(&Widget::setPropagateTouchEvents)},
            {"isPropagateTouchEvents", LUA_FN(&Widget::isPropagateTouchEvents)},
            {"setSwallowTouches", LUA_FN(&Widget::setSwallowTouches)},
            {"isSwallowTouches", LUA_FN(&Widget::isSwallowTouches)},
        });
    // Returns 1, like every registrar here.
    return 1;
}

int lua_register_cocos2dx_ui_Layout(lua_State* L)
{
    // The parent is ccui.Widget. setBackGroundColor takes either one colour or a pair of colours,
    // and each signature is selected through LUA_M.
    defineClass<Layout>(L, "Layout", "ccui.Layout", "ccui.Widget", {
        {"create", LUA_FN(&layoutCreate)},
        {"setBackGroundImage", LUA_OVERLOADS(LUA_W(layoutImage1), LUA_W(layoutImage2))},
        {"setBackGroundImageCapInsets", LUA_FN(&Layout::setBackGroundImageCapInsets)},
        {"getBackGroundImageCapInsets", LUA_FN(&Layout::getBackGroundImageCapInsets)},
        {"setBackGroundColorType", LUA_FN(&Layout::setBackGroundColorType)},
        {"getBackGroundColorType", LUA_FN(&Layout::getBackGroundColorType)},
        {"setBackGroundImageScale9Enabled", LUA_FN(&Layout::setBackGroundImageScale9Enabled)},
        {"isBackGroundImageScale9Enabled", LUA_FN(&Layout::isBackGroundImageScale9Enabled)},
        {"setBackGroundColor", LUA_OVERLOADS(LUA_M(Layout, setBackGroundColor, void(const Color3B&)),
                                             LUA_M(Layout, setBackGroundColor, void(const Color3B&, const Color3B&)))},
        {"getBackGroundColor", LUA_FN(&Layout::getBackGroundColor)},
        {"getBackGroundStartColor", LUA_FN(&Layout::getBackGroundStartColor)},
        {"getBackGroundEndColor", LUA_FN(&Layout::getBackGroundEndColor)},
        {"setBackGroundColorOpacity", LUA_FN(&Layout::setBackGroundColorOpacity)},
        {"getBackGroundColorOpacity", LUA_FN(&Layout::getBackGroundColorOpacity)},
        {"setBackGroundColorVector", LUA_FN(&Layout::setBackGroundColorVector)},
        {"getBackGroundColorVector", LUA_FN(&Layout::getBackGroundColorVector)},
        {"setBackGroundImageColor", LUA_FN(&Layout::setBackGroundImageColor)},
        {"getBackGroundImageColor", LUA_FN(&Layout::getBackGroundImageColor)},
        {"setBackGroundImageOpacity", LUA_FN(&Layout::setBackGroundImageOpacity)},
        {"getBackGroundImageOpacity", LUA_FN(&Layout::getBackGroundImageOpacity)},
        {"removeBackGroundImage", LUA_FN(&Layout::removeBackGroundImage)},
        {"getBackGroundImageTextureSize", LUA_FN(&Layout::getBackGroundImageTextureSize)},
        {"setClippingEnabled", LUA_FN(&Layout::setClippingEnabled)},
        {"isClippingEnabled", LUA_FN(&Layout::isClippingEnabled)},
        {"setClippingType", LUA_FN(&Layout::setClippingType)},
        {"getClippingType", LUA_FN(&Layout::getClippingType)},
        {"setLayoutType", LUA_FN(&Layout::setLayoutType)},
        {"getLayoutType", LUA_FN(&Layout::getLayoutType)},
        {"requestDoLayout", LUA_FN(&Layout::requestDoLayout)},
        {"forceDoLayout", LUA_FN(&Layout::forceDoLayout)},
    });
    // Returns 1 after the Layout class is defined.
    return 1;
}

int lua_register_cocos2dx_ui_Button(lua_State* L)
{
    // create accepts zero to four arguments through the five wrappers. The per-state loaders
    // accept one or two arguments each.
    defineClass<Button>(L, "Button", "ccui.Button", "ccui.Widget", {
        {"create", LUA_OVERLOADS(LUA_F(&buttonCreate0), LUA_F(&buttonCreate1), LUA_F(&buttonCreate2),
                                 LUA_F(&buttonCreate3), LUA_F(&buttonCreate4))},
        {"loadTextures", LUA_OVERLOADS(LUA_W(buttonTextures2), LUA_W(buttonTextures3), LUA_W(buttonTextures4))},
        {"loadTextureNormal", LUA_OVERLOADS(LUA_W(buttonNormal1), LUA_W(buttonNormal2))},
        {"loadTexturePressed", LUA_OVERLOADS(LUA_W(buttonPressed1), LUA_W(buttonPressed2))},
        {"loadTextureDisabled", LUA_OVERLOADS(LUA_W(buttonDisabled1), LUA_W(buttonDisabled2))},
        {"setCapInsets", LUA_FN(&Button::setCapInsets)},
        {"setCapInsetsNormalRenderer", LUA_FN(&Button::setCapInsetsNormalRenderer)},
        {"getCapInsetsNormalRenderer", LUA_FN(&Button::getCapInsetsNormalRenderer)},
        {"setCapInsetsPressedRenderer", LUA_FN(&Button::setCapInsetsPressedRenderer)},
        {"getCapInsetsPressedRenderer", LUA_FN(&Button::getCapInsetsPressedRenderer)},
        {"setCapInsetsDisabledRenderer", LUA_FN(&Button::setCapInsetsDisabledRenderer)},
        {"getCapInsetsDisabledRenderer", LUA_FN(&Button::getCapInsetsDisabledRenderer)},
        {"setScale9Enabled", LUA_FN(&Button::setScale9Enabled)},
        {"isScale9Enabled", LUA_FN(&Button::isScale9Enabled)},
        {"setPressedActionEnabled", LUA_FN(&Button::setPressedActionEnabled)},
        {"isPressedActionEnabled", LUA_FN(&Button::isPressedActionEnabled)},
        {"setTitleText", LUA_FN(&Button::setTitleText)},
        {"getTitleText", LUA_FN(&Button::getTitleText)},
        {"setTitleColor", LUA_FN(&Button::setTitleColor)},
        {"getTitleColor", LUA_FN(&Button::getTitleColor)},
        {"setTitleFontSize", LUA_FN(&Button::setTitleFontSize)},
        {"getTitleFontSize", LUA_FN(&Button::getTitleFontSize)},
        {"setTitleFontName", LUA_FN(&Button::setTitleFontName)},
        {"getTitleFontName", LUA_FN(&Button::getTitleFontName)},
        {"getTitleRenderer", LUA_FN(&Button::getTitleRenderer)},
    });
    // Returns 1 after the Button class is defined.
    return 1;
}

int lua_register_cocos2dx_ui_CheckBox(lua_State* L)
{
    // create and loadTextures accept only the arities that have wrappers. Each per-texture loader
    // comes from the macro-generated 1 and 2 pair.
    defineClass<CheckBox>(L, "CheckBox", "ccui.CheckBox", "ccui.Widget", {
        {"create", LUA_OVERLOADS(LUA_F(&checkCreate0), LUA_F(&checkCreate5), LUA_F(&checkCreate6))},
        {"loadTextures", LUA_OVERLOADS(LUA_W(checkTextures5), LUA_W(checkTextures6))},
        {"loadTextureBackGround", LUA_OVERLOADS(LUA_W(checkBackGround1), LUA_W(checkBackGround2))},
        {"loadTextureBackGroundSelected",
         LUA_OVERLOADS(LUA_W(checkBackGroundSelected1), LUA_W(checkBackGroundSelected2))},
        {"loadTextureFrontCross", LUA_OVERLOADS(LUA_W(checkFrontCross1), LUA_W(checkFrontCross2))},
        {"loadTextureBackGroundDisabled",
         LUA_OVERLOADS(LUA_W(checkBackGroundDisabled1), LUA_W(checkBackGroundDisabled2))},
        {"loadTextureFrontCrossDisabled",
         LUA_OVERLOADS(LUA_W(checkFrontCrossDisabled1), LUA_W(checkFrontCrossDisabled2))},
        {"setSelectedState", LUA_FN(&CheckBox::setSelectedState)},
        {"getSelectedState", LUA_FN(&CheckBox::getSelectedState)},
    });
    // Returns 1 after the CheckBox class is defined.
    return 1;
}

int lua_register_cocos2dx_ui_ImageView(lua_State* L)
{
    // Both create and loadTexture take an optional texture source integer as their last argument.
    defineClass<ImageView>(L, "ImageView", "ccui.ImageView", "ccui.Widget", {
        {"create", LUA_OVERLOADS(LUA_F(&imageCreate0), LUA_F(&imageCreate1), LUA_F(&imageCreate2))},
        {"loadTexture", LUA_OVERLOADS(LUA_W(imageLoad1), LUA_W(imageLoad2))},
        {"setTextureRect", LUA_FN(&ImageView::setTextureRect)},
        {"setScale9Enabled", LUA_FN(&ImageView::setScale9Enabled)},
        {"isScale9Enabled", LUA_FN(&ImageView::isScale9Enabled)},
        {"setCapInsets", LUA_FN(&ImageView::setCapInsets)},
        {"getCapInsets", LUA_FN(&ImageView::getCapInsets)},
    });
    // Returns 1 after the ImageView class is defined.
    return 1;
}

int lua_register_cocos2dx_ui_Text(lua_State* L)
{
    // enableShadow accepts zero to three arguments and enableOutline one or two, through the
    // wrappers above. enableGlow is bound directly, so its C++ default arguments do not apply.
    defineClass<Text>(L, "Text", "ccui.Text", "ccui.Widget",
                      {
                          {"create", LUA_OVERLOADS(LUA_F(&textCreate0), LUA_F(&textCreate3))},
                          {"setString", LUA_FN(&Text::setString)},
                          {"getString", LUA_FN(&Text::getString)},
                          {"getStringLength", LUA_FN(&Text::getStringLength)},
                          {"setFontSize", LUA_FN(&Text::setFontSize)},
                          {"getFontSize", LUA_FN(&Text::getFontSize)},
                          {"setFontName", LUA_FN(&Text::setFontName)},
                          {"getFontName", LUA_FN(&Text::getFontName)},
                          {"getType", LUA_FN(&Text::getType)},
                          {"setTouchScaleChangeEnabled", LUA_FN(&Text::setTouchScaleChangeEnabled)},
                          {"isTouchScaleChangeEnabled", LUA_FN(&Text::isTouchScaleChangeEnabled)},
                          {"setTextAreaSize", LUA_FN(&Text::setTextAreaSize)},
                          {"getTextAreaSize", LUA_FN(&Text::getTextAreaSize)},
                          {"setTextHorizontalAlignment", LUA_FN(&Text::setTextHorizontalAlignment)},
                          {"getTextHorizontalAlignment", LUA_FN(&Text::getTextHorizontalAlignment)},
                          {"setTextVerticalAlignment", LUA_FN(&Text::setTextVerticalAlignment)},
                          {"getTextVerticalAlignment", LUA_FN(&Text::getTextVerticalAlignment)},
                          {"setTextColor", LUA_FN(&Text::setTextColor)},
                          {"getTextColor", LUA_FN(&Text::getTextColor)},
                          {"enableShadow", LUA_OVERLOADS(LUA_W(textShadow0), LUA_W(textShadow1), LUA_W(textShadow2),
                                                         LUA_W(textShadow3))},
                          {"enableOutline", LUA_OVERLOADS(LUA_W(textOutline1), LUA_W(textOutline2))},
                          {"enableGlow", LUA_FN(&Text::enableGlow)},
                          {"disableEffect", LUA_FN(&Text::disableEffect)},
                      });
    // Returns 1 after the Text class is defined.
    return 1;
}

int lua_register_cocos2dx_ui_ScrollView(lua_State* L)
{
    // The parent is ccui.Layout, so a ScrollView also exposes the Layout and Widget methods. Its
    // event listener is added separately, by register_all_cocos2dx_ui_manual.
    defineClass<ScrollView>(L, "ScrollView", "ccui.ScrollView", "ccui.Layout", {
        {"create", LUA_FN(&scrollCreate)},
        {"setDirection", LUA_FN(&ScrollView::setDirection)},
        {"getDirection", LUA_FN(&ScrollView::getDirection)},
        {"getInnerContainer", LUA_FN(&ScrollView::getInnerContainer)},
        {"setInnerContainerSize", LUA_FN(&ScrollView::setInnerContainerSize)},
        {"getInnerContainerSize", LUA_FN(&ScrollView::getInnerContainerSize)},
        {"scrollToBottom", LUA_FN(&ScrollView::scrollToBottom)},
        {"scrollToTop", LUA_FN(&ScrollView::scrollToTop)},
        {"scrollToLeft", LUA_FN(&ScrollView::scrollToLeft)},
        {"scrollToRight", LUA_FN(&ScrollView::scrollToRight)},
        {"scrollToTopLeft", LUA_FN(&ScrollView::scrollToTopLeft)},
        {"scrollToTopRight", LUA_FN(&ScrollView::scrollToTopRight)},
        {"scrollToBottomLeft", LUA_FN(&ScrollView::scrollToBottomLeft)},
        {"scrollToBottomRight", LUA_FN(&ScrollView::scrollToBottomRight)},
        {"scrollToPercentVertical", LUA_FN(&ScrollView::scrollToPercentVertical)},
        {"scrollToPercentHorizontal", LUA_FN(&ScrollView::scrollToPercentHorizontal)},
        {"scrollToPercentBothDirection", LUA_FN(&ScrollView::scrollToPercentBothDirection)},
        {"jumpToBottom", LUA_FN(&ScrollView::jumpToBottom)},
        {"jumpToTop", LUA_FN(&ScrollView::jumpToTop)},
        {"jumpToLeft", LUA_FN(&ScrollView::jumpToLeft)},
        {"jumpToRight", LUA_FN(&ScrollView::jumpToRight)},
        {"jumpToTopLeft", LUA_FN(&ScrollView::jumpToTopLeft)},
        {"jumpToTopRight", LUA_FN(&ScrollView::jumpToTopRight)},
        {"jumpToBottomLeft", LUA_FN(&ScrollView::jumpToBottomLeft)},
        {"jumpToBottomRight", LUA_FN(&ScrollView::jumpToBottomRight)},
        {"jumpToPercentVertical", LUA_FN(&ScrollView::jumpToPercentVertical)},
        {"jumpToPercentHorizontal", LUA_FN(&ScrollView::jumpToPercentHorizontal)},
        {"jumpToPercentBothDirection", LUA_FN(&ScrollView::jumpToPercentBothDirection)},
        {"setBounceEnabled", LUA_FN(&ScrollView::setBounceEnabled)},
        {"isBounceEnabled", LUA_FN(&ScrollView::isBounceEnabled)},
        {"setInertiaScrollEnabled", LUA_FN(&ScrollView::setInertiaScrollEnabled)},
        {"isInertiaScrollEnabled", LUA_FN(&ScrollView::isInertiaScrollEnabled)},
    });
    // Returns 1 after the ScrollView class is defined.
    return 1;
}

int lua_register_cocos2dx_ui_RichElement(lua_State* L)
{
    // The base class for rich elements exposes only getTag. Each subclass adds its own create.
    defineClass<RichElement>(L, "RichElement", "ccui.RichElement", "cc.Ref", {
        {"getTag", LUA_FN(&RichElement::getTag)},
    });
    return 1;
}

int lua_register_cocos2dx_ui_RichElementText(lua_State* L)
{
    // create is bound straight to the engine's static function, so any C++ default arguments it
    // has are lost and scripts supply every parameter.
    defineClass<RichElementText>(L, "RichElementText", "ccui.RichElementText", "ccui.RichElement",
                                 {
                                     {"create", LUA_FN(&RichElementText::create)},
                                 });
    // Returns 1 after the RichElementText class is defined.
    return 1;
}

int lua_register_cocos2dx_ui_RichElementImage(lua_State* L)
{
    // Direct binding of create, as for RichElementText, with the same need to pass every argument.
    defineClass<RichElementImage>(L, "RichElementImage", "ccui.RichElementImage", "ccui.RichElement", {
        {"create", LUA_FN(&RichElementImage::create)},
    });
    return 1;
}

int lua_register_cocos2dx_ui_RichElementCustomNode(lua_State* L)
{
    // Same direct create binding, with ccui.RichElement as the parent.
    defineClass<RichElementCustomNode>(L, "RichElementCustomNode", "ccui.RichElementCustomNode",
                                       "ccui.RichElement", {
        {"create", LUA_FN(&RichElementCustomNode::create)},
    });
    return 1;
}

int lua_register_cocos2dx_ui_RichText(lua_State* L)
{
    // removeElement accepts either an index or an element. Both overloads are named with LUA_M by
    // signature.
    defineClass<RichText>(L, "RichText", "ccui.RichText", "ccui.Widget", {
        {"create", LUA_FN(&richCreate)},
        {"insertElement", LUA_FN(&RichText::insertElement)},
        {"pushBackElement", LUA_FN(&RichText::pushBackElement)},
        {"removeElement", LUA_OVERLOADS(LUA_M(RichText, removeElement, void(int)),
                                        LUA_M(RichText, removeElement, void(RichElement*)))},
        {"setVerticalSpace", LUA_FN(&RichText::setVerticalSpace)},
        {"formatText", LUA_FN(&RichText::formatText)},
    });
    // Returns 1 after the RichText class is defined.
    return 1;
}

int lua_register_cocos2dx_ui_Helper(lua_State* L)
{
    // Defined as a plain class with an empty parent name. It exposes only the three widget lookups
    // and no create.
    lua_binding::definePlainClass(L, "Helper", "ccui.Helper", "", {
        {"seekWidgetByTag", LUA_FN(&Helper::seekWidgetByTag)},
        {"seekWidgetByName", LUA_FN(&Helper::seekWidgetByName)},
        {"seekActionWidgetByActionTag", LUA_FN(&Helper::seekActionWidgetByActionTag)},
    });
    return 1;
}

int lua_register_cocos2dx_ui_LoadingBar(lua_State* L)
{
    // setDirection and getDirection go through the integer-mapping wrappers, each in a
    // single-entry LUA_OVERLOADS, rather than through the member functions.
    defineClass<LoadingBar>(L, "LoadingBar", "ccui.LoadingBar", "ccui.Widget", {
        {"create", LUA_OVERLOADS(LUA_F(&barCreate0), LUA_F(&barCreate1), LUA_F(&barCreate2), LUA_F(&barCreate3))},
        {"loadTexture", LUA_OVERLOADS(LUA_W(barLoad1), LUA_W(barLoad2))},
        {"setDirection", LUA_OVERLOADS(LUA_W(barSetDirection))},
        {"getDirection", LUA_OVERLOADS(LUA_W(barGetDirection))},
        {"setPercent", LUA_FN(&LoadingBar::setPercent)},
        {"getPercent", LUA_FN(&LoadingBar::getPercent)},
        {"setScale9Enabled", LUA_FN(&LoadingBar::setScale9Enabled)},
        {"isScale9Enabled", LUA_FN(&LoadingBar::isScale9Enabled)},
        {"setCapInsets", LUA_FN(&LoadingBar::setCapInsets)},
        {"getCapInsets", LUA_FN(&LoadingBar::getCapInsets)},
    });
    // Returns 1 after the LoadingBar class is defined.
    return 1;
}

int lua_register_cocos2dx_ui_Slider(lua_State* L)
{
    // Each texture loader accepts the default-source form or the form with an explicit integer
    // source. The event listener is added in register_all_cocos2dx_ui_manual.
    defineClass<Slider>(L, "Slider", "ccui.Slider", "ccui.Widget", {
        {"create", LUA_FN(&sliderCreate)},
        {"loadBarTexture", LUA_OVERLOADS(LUA_W(sliderBar1), LUA_W(sliderBar2))},
        {"loadProgressBarTexture", LUA_OVERLOADS(LUA_W(sliderProgress1), LUA_W(sliderProgress2))},
        {"loadSlidBallTextures", LUA_OVERLOADS(LUA_W(sliderBalls3), LUA_W(sliderBalls4))},
        {"loadSlidBallTextureNormal", LUA_OVERLOADS(LUA_W(sliderBallNormal1), LUA_W(sliderBallNormal2))},
        {"loadSlidBallTexturePressed", LUA_OVERLOADS(LUA_W(sliderBallPressed1), LUA_W(sliderBallPressed2))},
        {"loadSlidBallTextureDisabled", LUA_OVERLOADS(LUA_W(sliderBallDisabled1), LUA_W(sliderBallDisabled2))},
        {"setPercent", LUA_FN(&Slider::setPercent)},
        {"getPercent", LUA_FN(&Slider::getPercent)},
        {"setScale9Enabled", LUA_FN(&Slider::setScale9Enabled)},
        {"isScale9Enabled", LUA_FN(&Slider::isScale9Enabled)},
        {"setCapInsets", LUA_FN(&Slider::setCapInsets)},
        {"setCapInsetsBarRenderer", LUA_FN(&Slider::setCapInsetsBarRenderer)},
        {"getCapInsetsBarRenderer", LUA_FN(&Slider::getCapInsetsBarRenderer)},
        {"setCapInsetProgressBarRebderer", LUA_FN(&Slider::setCapInsetProgressBarRebderer)},
        {"getCapInsetsProgressBarRebderer", LUA_FN(&Slider::getCapInsetsProgressBarRebderer)},
    });
    // Returns 1 after the Slider class is defined.
    return 1;
}

// Creates the ccui module and registers each class inside it between tolua_beginmodule and
// tolua_endmodule.
int register_all_cocos2dx_ui(lua_State* L)
{
    tolua_module(L, "ccui", 0);
    tolua_beginmodule(L, "ccui");
    // In this order each parent comes before its children: LayoutParameter before
    // LinearLayoutParameter, Widget before Layout and the controls, Layout before ScrollView, and
    // RichElement before its three subclasses.
    lua_register_cocos2dx_ui_LayoutParameter(L);
    lua_register_cocos2dx_ui_LinearLayoutParameter(L);
    lua_register_cocos2dx_ui_Widget(L);
    lua_register_cocos2dx_ui_Layout(L);
    lua_register_cocos2dx_ui_Button(L);
    lua_register_cocos2dx_ui_CheckBox(L);
    lua_register_cocos2dx_ui_ImageView(L);
    lua_register_cocos2dx_ui_Text(L);
    lua_register_cocos2dx_ui_ScrollView(L);
    lua_register_cocos2dx_ui_RichElement(L);
    lua_register_cocos2dx_ui_RichElementText(L);
    lua_register_cocos2dx_ui_RichElementImage(L);
    lua_register_cocos2dx_ui_RichElementCustomNode(L);
    lua_register_cocos2dx_ui_RichText(L);
    lua_register_cocos2dx_ui_Helper(L);
    lua_register_cocos2dx_ui_LoadingBar(L);
    lua_register_cocos2dx_ui_Slider(L);
    // Closes the ccui module opened by tolua_beginmodule.
    tolua_endmodule(L);
    // Returns 1, the same as the individual registrars.
    return 1;
}

int register_all_cocos2dx_ui_manual(lua_State* L)
{
    // Reopens the same ccui module to add the hand-written listener methods to classes named by
    // register_all_cocos2dx_ui.
    tolua_module(L, "ccui", 0);
    tolua_beginmodule(L, "ccui");
    // Touch and click listeners are kept under different handler kinds, so a widget can carry
    // both.
    lua_binding::extendClass(L, "Widget", "ccui.Widget", {
        {"addTouchEventListener", lua_Widget_addTouchEventListener},
        {"addClickEventListener", lua_Widget_addClickEventListener},
    });
    // Both names call the same function and use the same handler kind, so registering through one
    // name replaces a handler set through the other.
    lua_binding::extendClass(L, "CheckBox", "ccui.CheckBox", {
        {"addEventListener", lua_CheckBox_addEventListener},
        {"addEventListenerCheckBox", lua_CheckBox_addEventListener},
    });
    // Same alias arrangement for Slider: addEventListenerSlider and addEventListener share one
    // handler slot.
    lua_binding::extendClass(L, "Slider", "ccui.Slider", {
        {"addEventListener", lua_Slider_addEventListener},
        {"addEventListenerSlider", lua_Slider_addEventListener},
    });
    // Same alias arrangement for ScrollView, stored under the shared widget-event kind.
    lua_binding::extendClass(L, "ScrollView", "ccui.ScrollView",
                             {
                                 {"addEventListener", lua_ScrollView_addEventListener},
                                 {"addEventListenerScrollView", lua_ScrollView_addEventListener},
                             });
    // Closes the module before registerEnums runs.
    tolua_endmodule(L);
    // registerEnums finds ccui itself by a raw global lookup. If no global ccui table exists, it
    // adds nothing.
    registerEnums(L);
    // Returns 1, like register_all_cocos2dx_ui.
    return 1;
}
