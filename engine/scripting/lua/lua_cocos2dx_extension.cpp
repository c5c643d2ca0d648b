// The extension scroll view, table view and edit box for scripts. A script gives a view its behaviour with
// view:registerScriptHandler(func, kind): the kinds are cc.SCROLLVIEW_SCRIPT_SCROLL and _ZOOM and,
// for a table, cc.TABLECELL_TOUCHED, _HIGH_LIGHT, _UNHIGH_LIGHT, _WILL_RECYCLE, _SIZE_FOR_INDEX,
// _SIZE_AT_INDEX and cc.NUMBER_OF_CELLS_IN_TABLEVIEW. The handlers are kept per view; the
// delegates and the data source that call them hold no state of their own.
#include "lua_cocos2dx_extension.h"

#include "CCLuaEngine.h"
#include "LuaBindingMethods.h"
#include "LuaBindingSupport.h"
#include "LuaScriptCallbacks.h"
#include "LuaTypeNames.h"
#include "extensions/GUI/CCEditBox.h"
#include "extensions/GUI/CCTableView.h"

using namespace cocos2d;
using cocos2d::extension::EditBox;
using cocos2d::extension::Scale9Sprite;
using cocos2d::extension::ScrollView;
using cocos2d::extension::TableView;
using cocos2d::extension::TableViewCell;

// Ties each extension class to its script type name, the name under which its objects are pushed
// and checked.
LUA_BIND_TYPE_NAME(cocos2d::extension::ScrollView, "cc.ScrollView");
LUA_BIND_TYPE_NAME(cocos2d::extension::TableView, "cc.TableView");
LUA_BIND_TYPE_NAME(cocos2d::extension::TableViewCell, "cc.TableViewCell");
LUA_BIND_TYPE_NAME(cocos2d::extension::EditBox, "cc.EditBox");

namespace {

using Kind = ScriptHandlerMgr::HandlerType;

// Script kind numbers count from the first scroll-view handler kind.
const int kScriptKindCount = static_cast<int>(Kind::TABLEVIEW_NUMS_OF_CELLS) - static_cast<int>(Kind::SCROLLVIEW_SCROLL) + 1;

// Maps a script kind number to a handler kind by offset: 0 is SCROLLVIEW_SCROLL and k is the kind
// k places after it. For the counts to agree, script number 8 must land on
// TABLEVIEW_NUMS_OF_CELLS.
Kind kindOf(int scriptKind) { return static_cast<Kind>(static_cast<int>(Kind::SCROLLVIEW_SCROLL) + scriptKind); }

// Calls the view's handler of `kind` with the view and what push() adds; read(L, n) sees the
// results. Answers false when the view has no such handler.
bool callViewHandler(ScrollView* view, Kind kind, const std::function<int(lua_State*)>& push, int results,
                     const std::function<void(lua_State*, int)>& read)
{
    // Looked up by the view's Ref address, the same key the register call stores under. A
    // TableView reached here through its ScrollView base therefore finds its own handlers.
    int handler = ScriptHandlerMgr::getInstance()->getObjectHandler(static_cast<Ref*>(view), kind);
    // Through dynamic_cast, an engine that is not a LuaEngine counts the same as no handler.
    auto* engine = dynamic_cast<LuaEngine*>(ScriptEngineManager::getInstance()->getScriptEngine());
    if (handler == 0 || engine == nullptr) return false;
    LuaStack* stack = engine->getLuaStack();
    lua_State* L = stack->getLuaState();
    // Saved so the stack returns to this height after the call, whatever arguments or results the
    // handler left.
    const int top = lua_gettop(L);
    // The view is always the first argument. push adds the rest and answers how many, so a cell or
    // an index each makes argc 2.
    object_to_luaval<Ref>(L, "cc.Ref", view);
    const int argc = 1 + (push ? push(L) : 0);
    // read runs while the results are on the stack, with -1 the last one. When read is absent, the
    // results are ignored.
    stack->executeFunction(handler, argc, results, [&read](lua_State* state, int n) {
        if (read) read(state, n);
    });
    // Drops the handler's results; read has already copied what it needs.
    lua_settop(L, top);
    // True means a handler existed and was called, not that it answered anything usable.
    return true;
}

// Argument pusher for the touched, highlighted, unhighlighted or recycled cell.
std::function<int(lua_State*)> pushObject(Ref* object)
{
    return [object](lua_State* L) {
        object_to_luaval<Ref>(L, "cc.Ref", object);
        return 1;
    };
}

// Pushes the index as a Lua number, so a script sees index 3 as 3.
std::function<int(lua_State*)> pushIndex(ssize_t idx)
{
    return [idx](lua_State* L) {
        lua_pushnumber(L, static_cast<lua_Number>(idx));
        return 1;
    };
}

// Holds no state: one shared instance serves every scroll view, and the view passed in selects the
// handlers.
class LuaScrollViewDelegate : public extension::ScrollViewDelegate {
public:
    void scrollViewDidScroll(ScrollView* view) override { callViewHandler(view, Kind::SCROLLVIEW_SCROLL, nullptr, 0, nullptr); }
    void scrollViewDidZoom(ScrollView* view) override { callViewHandler(view, Kind::SCROLLVIEW_ZOOM, nullptr, 0, nullptr); }
};

// Shared by all table views. Scroll and zoom reach the same kinds as for a plain scroll view, and
// cell events pass the cell after the table.
class LuaTableViewDelegate : public extension::TableViewDelegate {
public:
    void scrollViewDidScroll(ScrollView* view) override { callViewHandler(view, Kind::SCROLLVIEW_SCROLL, nullptr, 0, nullptr); }
    void scrollViewDidZoom(ScrollView* view) override { callViewHandler(view, Kind::SCROLLVIEW_ZOOM, nullptr, 0, nullptr); }
    void tableCellTouched(TableView* table, TableViewCell* cell) override
    {
        callViewHandler(table, Kind::TABLECELL_TOUCHED, pushObject(cell), 0, nullptr);
    }
    void tableCellHighlight(TableView* table, TableViewCell* cell) override
    {
        callViewHandler(table, Kind::TABLECELL_HIGHLIGHT, pushObject(cell), 0, nullptr);
    }
    void tableCellUnhighlight(TableView* table, TableViewCell* cell) override
    {
        callViewHandler(table, Kind::TABLECELL_UNHIGHLIGHT, pushObject(cell), 0, nullptr);
    }
    void tableCellWillRecycle(TableView* table, TableViewCell* cell) override
    {
        callViewHandler(table, Kind::TABLECELL_WILL_RECYCLE, pushObject(cell), 0, nullptr);
    }
};

// A handler that answers nothing usable counts as no cells, a zero size, no cell.
class LuaTableViewDataSource : public extension::TableViewDataSource {
public:
    // Size::ZERO stays when there is no handler or neither result is a number. Each dimension is
    // read separately.
    Size tableCellSizeForIndex(TableView* table, ssize_t idx) override
    {
        Size size = Size::ZERO;
        // As the engine's scripts expect: the handler answers the height first, then the width.
        callViewHandler(table, Kind::TABLECELL_SIZE_FOR_INDEX, pushIndex(idx), 2, [&size](lua_State* L, int) {
            // -2 is the first returned value and -1 the second. A handler returning 40, 300 gives
            // height 40 and width 300.
            if (lua_isnumber(L, -1)) size.width = static_cast<float>(lua_tonumber(L, -1));
            if (lua_isnumber(L, -2)) size.height = static_cast<float>(lua_tonumber(L, -2));
        });
        return size;
    }
    TableViewCell* tableCellAtIndex(TableView* table, ssize_t idx) override
    {
        TableViewCell* cell = nullptr;
        // Only a value that checks as cc.TableViewCell is taken. Anything else leaves null, the
        // no-cell answer.
        callViewHandler(table, Kind::TABLECELL_AT_INDEX, pushIndex(idx), 1, [&cell](lua_State* L, int) {
            TableViewCell* answer = nullptr;
            if (luaval_to_object<TableViewCell>(L, -1, "cc.TableViewCell", &answer)) cell = answer;
        });
        return cell;
    }
    ssize_t numberOfCellsInTableView(TableView* table) override
    {
        ssize_t count = 0;
        callViewHandler(table, Kind::TABLEVIEW_NUMS_OF_CELLS, nullptr, 1, [&count](lua_State* L, int) {
            if (!lua_isnumber(L, -1)) return;
            const lua_Number n = lua_tonumber(L, -1);
            // Fractions truncate, and anything outside (0, 1e9) counts as zero. So 12.7 gives 12,
            // while -3 or 2e9 give 0, and NaN fails n > 0.
            count = n > 0 && n < 1e9 ? static_cast<ssize_t>(n) : 0;
        });
        return count;
    }
};

// The instances that the setDelegate, setDataSource and create wrappers install. They have static
// storage, so views point at them without owning them.
LuaScrollViewDelegate g_scrollDelegate;
LuaTableViewDelegate g_tableDelegate;
LuaTableViewDataSource g_tableDataSource;

// ---- factories and calls with default arguments

ScrollView* scrollCreate0() { return ScrollView::create(); }
// The create variants differ by argument count; LUA_OVERLOADS picks among them.
ScrollView* scrollCreate1(const Size& size) { return ScrollView::create(size); }
ScrollView* scrollCreate2(const Size& size, Node* container) { return ScrollView::create(size, container); }
void scrollOffset1(ScrollView* v, const Vec2& offset) { v->setContentOffset(offset); }
void scrollOffset2(ScrollView* v, const Vec2& offset, bool animated) { v->setContentOffset(offset, animated); }
void scrollZoom1(ScrollView* v, float s) { v->setZoomScale(s); }
void scrollZoom2(ScrollView* v, float s, bool animated) { v->setZoomScale(s, animated); }
// The script forms without a sender pass null.
void scrollPause(ScrollView* v) { v->pause(nullptr); }
void scrollResume(ScrollView* v) { v->resume(nullptr); }
// 3.2 names the sender of the pause (its menu item or node); it changes nothing.
void scrollPauseFrom(ScrollView* v, Ref* sender) { v->pause(sender); }
void scrollResumeFrom(ScrollView* v, Ref* sender) { v->resume(sender); }
Size scrollViewSize(ScrollView* v) { return v->getViewSize(); }
// Answered as the Direction enum's integer, matching the SCROLLVIEW_DIRECTION constants.
int scrollDirection(ScrollView* v) { return static_cast<int>(v->getDirection()); }
void scrollSetDirection(ScrollView* v, int d)
{
    // Numbers outside -1..2, the range of the SCROLLVIEW_DIRECTION constants, are ignored and the
    // direction stays as it was.
    if (d >= -1 && d <= 2) v->setDirection(static_cast<ScrollView::Direction>(d));
}
bool scrollInit1(ScrollView* v, const Size& size) { return v->initWithViewSize(size); }
bool scrollInit2(ScrollView* v, const Size& size, Node* container) { return v->initWithViewSize(size, container); }
void scrollSetBar(ScrollView* v, const std::string& track, const std::string& thumb) { v->setScrollerBar(track, thumb); }
// Takes no script argument. It installs the shared delegate, after which the scroll and zoom
// handlers registered on the view are called.
void scrollSetDelegate(ScrollView* v) { v->setDelegate(&g_scrollDelegate); }

// Every table view made from a script gets the shared data source, so the cell count, size and
// cell handlers are asked from the start. Its delegate still needs setDelegate.
TableView* tableCreate1(const Size& size) { return TableView::create(&g_tableDataSource, size); }
TableView* tableCreate2(const Size& size, Node* container) { return TableView::create(&g_tableDataSource, size, container); }
void tableSetDelegate(TableView* t) { t->setDelegate(&g_tableDelegate); }
void tableSetDataSource(TableView* t) { t->setDataSource(&g_tableDataSource); }
int tableFillOrder(TableView* t) { return static_cast<int>(t->getVerticalFillOrder()); }
void tableSetFillOrder(TableView* t, int order)
{
    // Only 0 and 1, the TABLEVIEW_FILL constants, are applied; other values are ignored.
    if (order == 0 || order == 1) t->setVerticalFillOrder(static_cast<TableView::VerticalFillOrder>(order));
}
bool tableInit1(TableView* t, const Size& size) { return t->initWithViewSize(size); }
bool tableInit2(TableView* t, const Size& size, Node* container) { return t->initWithViewSize(size, container); }

TableViewCell* cellCreate() { return TableViewCell::create(); }
// The index goes out as a double so scripts get a plain number. setIdx truncates toward zero, so
// 2.9 becomes 2. getObjectID and setObjectID are bound to these same two functions.
double cellIdx(TableViewCell* c) { return static_cast<double>(c->getIdx()); }
void cellSetIdx(TableViewCell* c, double idx) { c->setIdx(static_cast<ssize_t>(idx)); }

// ---- the edit box

EditBox* boxCreate2(const Size& size, Scale9Sprite* normal) { return EditBox::create(size, normal); }
EditBox* boxCreate3(const Size& size, Scale9Sprite* normal, Scale9Sprite* pressed)
{
    return EditBox::create(size, normal, pressed);
}
EditBox* boxCreate4(const Size& size, Scale9Sprite* normal, Scale9Sprite* pressed, Scale9Sprite* disabled)
{
    return EditBox::create(size, normal, pressed, disabled);
}
// These wrappers turn script strings into the C strings EditBox takes.
void boxSetText(EditBox* b, const std::string& text) { b->setText(text.c_str()); }
std::string boxGetText(EditBox* b) { return b->getText(); }
void boxSetFont(EditBox* b, const std::string& name, int size) { b->setFont(name.c_str(), size); }
void boxSetFontName(EditBox* b, const std::string& name) { b->setFontName(name.c_str()); }
void boxSetPlaceholderFont(EditBox* b, const std::string& name, int size) { b->setPlaceholderFont(name.c_str(), size); }
void boxSetPlaceholderFontName(EditBox* b, const std::string& name) { b->setPlaceholderFontName(name.c_str()); }
void boxSetPlaceHolder(EditBox* b, const std::string& text) { b->setPlaceHolder(text.c_str()); }
std::string boxGetPlaceHolder(EditBox* b) { return b->getPlaceHolder(); }
void boxSetInputMode(EditBox* b, int mode)
{
    // Values from 0 through SINGLE_LINE's value are applied, which with the constants below is
    // 0..6; other values are ignored.
    if (mode >= 0 && mode <= static_cast<int>(EditBox::InputMode::SINGLE_LINE)) b->setInputMode(static_cast<EditBox::InputMode>(mode));
}
void boxSetInputFlag(EditBox* b, int flag)
{
    // Applies 0 through the all-characters flag, the range of the EDITBOX_INPUT_FLAG constants;
    // other values are ignored.
    if (flag >= 0 && flag <= static_cast<int>(EditBox::InputFlag::INTIAL_CAPS_ALL_CHARACTERS))
        b->setInputFlag(static_cast<EditBox::InputFlag>(flag));
}
void boxSetReturnType(EditBox* b, int type)
{
    // Applies 0 through GO, the range of the KEYBOARD_RETURNTYPE constants; other values are
    // ignored.
    if (type >= 0 && type <= static_cast<int>(EditBox::KeyboardReturnType::GO))
        b->setReturnType(static_cast<EditBox::KeyboardReturnType>(type));
}

// box:registerScriptEditBoxHandler(func): func(eventName, box) hears "began", "changed", "ended"
// and "return"; a new function replaces the old one.
int lua_EditBox_registerScriptEditBoxHandler(lua_State* L)
{
    // The argument count leaves out self, so the function is at stack index 2.
    auto* self = lua_binding::selfOf<EditBox>(L);
    if (lua_binding_argc(L) != 1) lua_binding::raiseArgCount(L, lua_binding_argc(L), "1");
    // Kept under the object's Ref address, where its destruction drops it.
    self->registerScriptEditBoxHandler(
        lua_binding::functionArg(L, 2, 1, static_cast<Ref*>(self), ScriptHandlerMgr::HandlerType::EDITBOX));
    return 0;
}

// Clears the box's own handler and also drops the stored function from the handler manager, so
// nothing stays kept under the box.
int lua_EditBox_unregisterScriptEditBoxHandler(lua_State* L)
{
    auto* self = lua_binding::selfOf<EditBox>(L);
    if (lua_binding_argc(L) != 0) lua_binding::raiseArgCount(L, lua_binding_argc(L), "0");
    self->unregisterScriptEditBoxHandler();
    ScriptHandlerMgr::getInstance()->removeObjectHandler(static_cast<Ref*>(self), ScriptHandlerMgr::HandlerType::EDITBOX);
    return 0;
}

// view:registerScriptHandler(func, kind): a new function for a kind replaces the old one.
int lua_ScrollView_registerScriptHandler(lua_State* L)
{
    auto* self = lua_binding::selfOf<ScrollView>(L);
    if (lua_binding_argc(L) != 2) lua_binding::raiseArgCount(L, lua_binding_argc(L), "2");
    int kind = 0;
    // The kind at index 3 must fall in 0..kScriptKindCount-1. Any other value, or a non-number,
    // raises.
    if (!luaval_to_int32(L, 3, &kind) || kind < 0 || kind >= kScriptKindCount)
        lua_binding::raiseArgError(L, 2, "script handler kind");
    // Kept under the object's Ref address, where its destruction drops them.
    lua_binding::functionArg(L, 2, 1, static_cast<Ref*>(self), kindOf(kind));
    return 0;
}

int lua_ScrollView_unregisterScriptHandler(lua_State* L)
{
    auto* self = lua_binding::selfOf<ScrollView>(L);
    if (lua_binding_argc(L) != 1) lua_binding::raiseArgCount(L, lua_binding_argc(L), "1");
    int kind = 0;
    // Uses the same kindOf mapping as registration, so kind 2 removes exactly the function
    // registered with cc.TABLECELL_TOUCHED.
    if (!luaval_to_int32(L, 2, &kind) || kind < 0 || kind >= kScriptKindCount)
        lua_binding::raiseArgError(L, 1, "script handler kind");
    ScriptHandlerMgr::getInstance()->removeObjectHandler(static_cast<Ref*>(self), kindOf(kind));
    return 0;
}

void setConstants(lua_State* L)
{
    // Installed as integer constants. The first nine are script kinds fed through kindOf, and the
    // rest match the ranges the setters above accept.
    lua_binding_set_integers(L, {
        {"SCROLLVIEW_SCRIPT_SCROLL", 0},
        {"SCROLLVIEW_SCRIPT_ZOOM", 1},
        {"TABLECELL_TOUCHED", 2},
        {"TABLECELL_HIGH_LIGHT", 3},
        {"TABLECELL_UNHIGH_LIGHT", 4},
        {"TABLECELL_WILL_RECYCLE", 5},
        {"TABLECELL_SIZE_FOR_INDEX", 6},
        {"TABLECELL_SIZE_AT_INDEX", 7},
        {"NUMBER_OF_CELLS_IN_TABLEVIEW", 8},
        {"SCROLLVIEW_DIRECTION_NONE", -1},
        {"SCROLLVIEW_DIRECTION_HORIZONTAL", 0},
        {"SCROLLVIEW_DIRECTION_VERTICAL", 1},
        {"SCROLLVIEW_DIRECTION_BOTH", 2},
        {"TABLEVIEW_FILL_TOPDOWN", 0},
        {"TABLEVIEW_FILL_BOTTOMUP", 1},
        {"EDITBOX_INPUT_MODE_ANY", 0},
        {"EDITBOX_INPUT_MODE_EMAILADDR", 1},
        {"EDITBOX_INPUT_MODE_NUMERIC", 2},
        {"EDITBOX_INPUT_MODE_PHONENUMBER", 3},
        {"EDITBOX_INPUT_MODE_URL", 4},
        {"EDITBOX_INPUT_MODE_DECIMAL", 5},
        {"EDITBOX_INPUT_MODE_SINGLELINE", 6},
        {"EDITBOX_INPUT_FLAG_PASSWORD", 0},
        {"EDITBOX_INPUT_FLAG_SENSITIVE", 1},
        {"EDITBOX_INPUT_FLAG_INITIAL_CAPS_WORD", 2},
        {"EDITBOX_INPUT_FLAG_INITIAL_CAPS_SENTENCE", 3},
        {"EDITBOX_INPUT_FLAG_INITIAL_CAPS_ALL_CHARACTERS", 4},
        {"KEYBOARD_RETURNTYPE_DEFAULT", 0},
        {"KEYBOARD_RETURNTYPE_DONE", 1},
        {"KEYBOARD_RETURNTYPE_SEND", 2},
        {"KEYBOARD_RETURNTYPE_SEARCH", 3},
        {"KEYBOARD_RETURNTYPE_GO", 4},
    });
}

} // namespace

using lua_binding::defineClass;

int register_all_cocos2dx_extension(lua_State* L)
{
    // ScrollView's parent is cc.Layer, so layer and node methods reach scroll views from scripts.
    defineClass<ScrollView>(
        L, "ScrollView", "cc.ScrollView", "cc.Layer",
        {
            {"create", LUA_OVERLOADS(LUA_F(&scrollCreate0), LUA_F(&scrollCreate1), LUA_F(&scrollCreate2))},
            {"initWithViewSize", LUA_OVERLOADS(LUA_W(scrollInit1), LUA_W(scrollInit2))},
            {"setContentOffset", LUA_OVERLOADS(LUA_W(scrollOffset1), LUA_W(scrollOffset2))},
            {"getContentOffset", LUA_FN(&ScrollView::getContentOffset)},
            {"setContentOffsetInDuration", LUA_FN(&ScrollView::setContentOffsetInDuration)},
            {"setZoomScale", LUA_OVERLOADS(LUA_W(scrollZoom1), LUA_W(scrollZoom2))},
            {"getZoomScale", LUA_FN(&ScrollView::getZoomScale)},
            {"setZoomScaleInDuration", LUA_FN(&ScrollView::setZoomScaleInDuration)},
            {"minContainerOffset", LUA_FN(&ScrollView::minContainerOffset)},
            {"maxContainerOffset", LUA_FN(&ScrollView::maxContainerOffset)},
            {"isNodeVisible", LUA_FN(&ScrollView::isNodeVisible)},
            {"pause", LUA_OVERLOADS(LUA_W(scrollPause), LUA_W(scrollPauseFrom))},
            {"resume", LUA_OVERLOADS(LUA_W(scrollResume), LUA_W(scrollResumeFrom))},
            {"setTouchEnabled", LUA_FN(&ScrollView::setTouchEnabled)},
            {"isDragging", LUA_FN(&ScrollView::isDragging)},
            {"isTouchMoved", LUA_FN(&ScrollView::isTouchMoved)},
            {"isBounceable", LUA_FN(&ScrollView::isBounceable)},
            {"setBounceable", LUA_FN(&ScrollView::setBounceable)},
            {"getViewSize", LUA_OVERLOADS(LUA_W(scrollViewSize))},
            {"setViewSize", LUA_FN(&ScrollView::setViewSize)},
            {"getContainer", LUA_FN(&ScrollView::getContainer)},
            {"setContainer", LUA_FN(&ScrollView::setContainer)},
            {"getDirection", LUA_OVERLOADS(LUA_W(scrollDirection))},
            {"setDirection", LUA_OVERLOADS(LUA_W(scrollSetDirection))},
            {"updateInset", LUA_FN(&ScrollView::updateInset)},
            {"isClippingToBounds", LUA_FN(&ScrollView::isClippingToBounds)},
            {"setClippingToBounds", LUA_FN(&ScrollView::setClippingToBounds)},
            {"setDelegate", LUA_OVERLOADS(LUA_W(scrollSetDelegate))},
            {"setScrollerBar", LUA_OVERLOADS(LUA_W(scrollSetBar))},
            {"updateBarPos", LUA_FN(&ScrollView::updateBarPos)},
            {"checkNeedShowBar", LUA_FN(&ScrollView::checkNeedShowBar)},
        });
    // Adds raw lua_CFunctions to the class defined just above; these read their own arguments.
    lua_binding::extendClass(L, "ScrollView", "cc.ScrollView", {
        {"registerScriptHandler", lua_ScrollView_registerScriptHandler},
        {"unregisterScriptHandler", lua_ScrollView_unregisterScriptHandler},
    });
    // The parent is cc.ScrollView, so table views inherit registerScriptHandler and
    // unregisterScriptHandler from it.
    defineClass<TableView>(L, "TableView", "cc.TableView", "cc.ScrollView", {
        {"create", LUA_OVERLOADS(LUA_F(&tableCreate1), LUA_F(&tableCreate2))},
        {"initWithViewSize", LUA_OVERLOADS(LUA_W(tableInit1), LUA_W(tableInit2))},
        {"setDelegate", LUA_OVERLOADS(LUA_W(tableSetDelegate))},
        {"setDataSource", LUA_OVERLOADS(LUA_W(tableSetDataSource))},
        {"setVerticalFillOrder", LUA_OVERLOADS(LUA_W(tableSetFillOrder))},
        {"getVerticalFillOrder", LUA_OVERLOADS(LUA_W(tableFillOrder))},
        {"reloadData", LUA_FN(&TableView::reloadData)},
        {"dequeueCell", LUA_FN(&TableView::dequeueCell)},
        {"cellAtIndex", LUA_FN(&TableView::cellAtIndex)},
        {"updateCellAtIndex", LUA_FN(&TableView::updateCellAtIndex)},
        {"insertCellAtIndex", LUA_FN(&TableView::insertCellAtIndex)},
        {"removeCellAtIndex", LUA_FN(&TableView::removeCellAtIndex)},
    });
    // new and create are bound to the same factory.
    defineClass<TableViewCell>(L, "TableViewCell", "cc.TableViewCell", "cc.Node", {
        {"new", LUA_FN(&cellCreate)},
        {"create", LUA_FN(&cellCreate)},
        {"getIdx", LUA_OVERLOADS(LUA_W(cellIdx))},
        {"setIdx", LUA_OVERLOADS(LUA_W(cellSetIdx))},
        {"getObjectID", LUA_OVERLOADS(LUA_W(cellIdx))},
        {"setObjectID", LUA_OVERLOADS(LUA_W(cellSetIdx))},
        {"reset", LUA_FN(&TableViewCell::reset)},
    });
    defineClass<EditBox>(L, "EditBox", "cc.EditBox", "cc.Node", {
        {"create", LUA_OVERLOADS(LUA_F(&boxCreate2), LUA_F(&boxCreate3), LUA_F(&boxCreate4))},
        {"setText", LUA_OVERLOADS(LUA_W(boxSetText))},
        {"getText", LUA_OVERLOADS(LUA_W(boxGetText))},
        {"setFont", LUA_OVERLOADS(LUA_W(boxSetFont))},
        {"setFontName", LUA_OVERLOADS(LUA_W(boxSetFontName))},
        {"setFontSize", LUA_FN(&EditBox::setFontSize)},
        {"setFontColor", LUA_FN(&EditBox::setFontColor)},
        {"setPlaceholderFont", LUA_OVERLOADS(LUA_W(boxSetPlaceholderFont))},
        {"setPlaceholderFontName", LUA_OVERLOADS(LUA_W(boxSetPlaceholderFontName))},
        {"setPlaceholderFontSize", LUA_FN(&EditBox::setPlaceholderFontSize)},
        {"setPlaceholderFontColor", LUA_FN(&EditBox::setPlaceholderFontColor)},
        {"setPlaceHolder", LUA_OVERLOADS(LUA_W(boxSetPlaceHolder))},
        {"getPlaceHolder", LUA_OVERLOADS(LUA_W(boxGetPlaceHolder))},
        {"setInputMode", LUA_OVERLOADS(LUA_W(boxSetInputMode))},
        {"setInputFlag", LUA_OVERLOADS(LUA_W(boxSetInputFlag))},
        {"setReturnType", LUA_OVERLOADS(LUA_W(boxSetReturnType))},
        {"setMaxLength", LUA_FN(&EditBox::setMaxLength)},
        {"getMaxLength", LUA_FN(&EditBox::getMaxLength)},
        {"setEnabled", LUA_FN(&EditBox::setEnabled)},
        {"isEnabled", LUA_FN(&EditBox::isEnabled)},
    });
    lua_binding::extendClass(L, "EditBox", "cc.EditBox", {
        {"registerScriptEditBoxHandler", lua_EditBox_registerScriptEditBoxHandler},
        {"unregisterScriptEditBoxHandler", lua_EditBox_unregisterScriptEditBoxHandler},
    });
    setConstants(L);
    // Answers 1 to its caller.
    return 1;
}
