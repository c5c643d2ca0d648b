/*
 * Groups menu items under a full-window layer and turns touches into item activations.
 * initWithArray adds the items and registers a one-by-one swallowing touch listener that forwards
 * to the four touch callbacks. Those callbacks share _state and _selectedItem: a touch is claimed
 * only while WAITING, and the state stays TRACKING_TOUCH until that touch ends or is cancelled.
 * removeChild and onExit clear this state when the item or the menu goes away. The align methods
 * only reposition existing children around the menu's origin.
 */
#include "2d/CCMenu.h"

#include <cmath>
#include <cstdarg>
#include <vector>

#include "2d/CCMenuItem.h"
#include "base/CCDirector.h"
#include "int_convert.h"
#include "base/CCEventDispatcher.h"
#include "base/CCEventListenerTouch.h"
#include "base/CCTouch.h"

namespace cocos2d {

// Gap in points between items for alignItemsVertically and alignItemsHorizontally.
static const float kDefaultPadding = 5.0f;

Menu* Menu::create()
{
    return Menu::create(nullptr, nullptr);
}

Menu* Menu::create(MenuItem* item, ...)
{
    va_list args;
    va_start(args, item);
    Menu* ret = Menu::createWithItems(item, args);
    va_end(args);
    return ret;
}

Menu* Menu::createWithItems(MenuItem* item, va_list args)
{
    Vector<MenuItem*> items;
    if (item) {
        items.pushBack(item);
        // Reads items until the null sentinel; a null first item yields an empty menu.
        MenuItem* i = va_arg(args, MenuItem*);
        while (i) {
            items.pushBack(i);
            i = va_arg(args, MenuItem*);
        }
    }
    return Menu::createWithArray(items);
}

Menu* Menu::createWithArray(const Vector<MenuItem*>& arrayOfItems)
{
    auto* m = new Menu();
    if (m->initWithArray(arrayOfItems)) {
        m->autorelease();
        return m;
    }
    delete m;
    return nullptr;
}

Menu* Menu::createWithItem(MenuItem* item)
{
    return Menu::create(item, nullptr);
}

Menu::Menu() : _enabled(false), _state(State::WAITING), _selectedItem(nullptr), _menuListener(nullptr) {}

Menu::~Menu() {}

bool Menu::init()
{
    return initWithArray(Vector<MenuItem*>());
}

bool Menu::initWithArray(const Vector<MenuItem*>& arrayOfItems)
{
    if (!Layer::init()) return false;
    _enabled = true;
    Size s = Director::getInstance()->getWinSize();
    // With the anchor ignored for position, the menu's origin sits at the window centre, which is
    // why the align methods place items around (0,0).
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(s);
    setPosition(Vec2(s.width / 2, s.height / 2));
    int z = 0;
    for (ssize_t i = 0; i < arrayOfItems.size(); ++i) addChild(arrayOfItems.at(i), z++);
    _selectedItem = nullptr;
    _state = State::WAITING;
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);

    auto* listener = EventListenerTouchOneByOne::create();
    // Swallowing keeps a claimed touch from reaching listeners behind the menu; scene-graph
    // priority ties the listener's order to this node's place in the tree.
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    listener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    _eventDispatcher->addEventListenerWithSceneGraphPriority(listener, this);
    _menuListener = listener;
    return true;
}

void Menu::addChild(Node* child, int zOrder, int tag)
{
    if (!dynamic_cast<MenuItem*>(child)) {
        log("Menu: only MenuItem children can be added");
        return;
    }
    Layer::addChild(child, zOrder, tag);
}

void Menu::addChild(Node* child, int zOrder, const std::string& name)
{
    if (!dynamic_cast<MenuItem*>(child)) {
        log("Menu: only MenuItem children can be added");
        return;
    }
    Layer::addChild(child, zOrder, name);
}

void Menu::removeChild(Node* child, bool cleanup)
{
    // Forgetting the item here keeps a touch in progress from calling into a removed item.
    if (child == _selectedItem) _selectedItem = nullptr;
    Layer::removeChild(child, cleanup);
}

void Menu::onExit()
{
    // Without this reset, _state would stay TRACKING_TOUCH and onTouchBegan would claim no touch
    // until it returned to WAITING.
    if (_state == State::TRACKING_TOUCH) {
        if (_selectedItem) {
            _selectedItem->unselected();
            _selectedItem = nullptr;
        }
        _state = State::WAITING;
    }
    Layer::onExit();
}

bool Menu::onTouchBegan(Touch* touch, Event*)
{
    if (_state != State::WAITING || !_visible || !_enabled) return false;
    // A hidden ancestor also refuses the touch, because the menu would not be seen.
    for (Node* c = _parent; c; c = c->getParent())
        if (!c->isVisible()) return false;
    // Returning true claims the touch, so the moved, ended and cancelled callbacks come only for
    // touches that began on an item.
    _selectedItem = getItemForTouch(touch);
    if (_selectedItem) {
        _state = State::TRACKING_TOUCH;
        _selectedItem->selected();
        return true;
    }
    return false;
}

void Menu::onTouchEnded(Touch*, Event*)
{
    // The item's callback may remove this menu; keep it alive until the end.
    retain();
    // _selectedItem is null if the touch slid off every item; then the touch ends with no
    // activation.
    if (_selectedItem) {
        MenuItem* item = _selectedItem;
        // The item is retained too, since its own callback may remove it from the menu.
        item->retain();
        item->unselected();
        item->activate();
        item->release();
    }
    _state = State::WAITING;
    release();
}

void Menu::onTouchCancelled(Touch*, Event*)
{
    // _selectedItem keeps pointing at the item; onTouchBegan overwrites it on the next touch.
    if (_selectedItem) _selectedItem->unselected();
    _state = State::WAITING;
}

void Menu::onTouchMoved(Touch* touch, Event*)
{
    MenuItem* current = getItemForTouch(touch);
    if (current != _selectedItem) {
        if (_selectedItem) _selectedItem->unselected();
        _selectedItem = current;
        if (_selectedItem) _selectedItem->selected();
    }
}

MenuItem* Menu::getItemForTouch(Touch* touch)
{
    Vec2 location = touch->getLocation();
    // Walks from the last child to the first, so where items overlap the later child wins.
    for (ssize_t i = _children.size() - 1; i >= 0; --i) {
        auto* item = dynamic_cast<MenuItem*>(_children.at(i));
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        // rect() is in the parent's space; once the touch is in the item's own space, the box
        // starts at (0,0) with the item's size.
        Vec2 local = item->convertToNodeSpace(location);
        Rect r = item->rect();
        r.origin = Vec2::ZERO;
        if (r.containsPoint(local)) return item;
    }
    return nullptr;
}

void Menu::alignItemsVertically()
{
    alignItemsVerticallyWithPadding(kDefaultPadding);
}

void Menu::alignItemsVerticallyWithPadding(float padding)
{
    // Starting at -padding cancels the padding counted after the last item. For heights 40 and 20
    // at scale 1 with padding 5, the total is 65 and y starts at 32.5. The items then centre at
    // 12.5 and -22.5, spanning 32.5 down to -32.5.
    float height = -padding;
    for (ssize_t i = 0; i < _children.size(); ++i) {
        Node* c = _children.at(i);
        height += c->getContentSize().height * c->getScaleY() + padding;
    }
    float y = height / 2.0f;
    for (ssize_t i = 0; i < _children.size(); ++i) {
        Node* c = _children.at(i);
        c->setPosition(Vec2(0, y - c->getContentSize().height * c->getScaleY() / 2.0f));
        y -= c->getContentSize().height * c->getScaleY() + padding;
    }
}

void Menu::alignItemsHorizontally()
{
    alignItemsHorizontallyWithPadding(kDefaultPadding);
}

void Menu::alignItemsHorizontallyWithPadding(float padding)
{
    float width = -padding;
    for (ssize_t i = 0; i < _children.size(); ++i) {
        Node* c = _children.at(i);
        width += c->getContentSize().width * c->getScaleX() + padding;
    }
    // The same layout along x: the row is centred on 0, and each item sits at its left edge plus
    // half its scaled width.
    float x = -width / 2.0f;
    for (ssize_t i = 0; i < _children.size(); ++i) {
        Node* c = _children.at(i);
        c->setPosition(Vec2(x + c->getContentSize().width * c->getScaleX() / 2.0f, 0));
        x += c->getContentSize().width * c->getScaleX() + padding;
    }
}

namespace {

// Whether `counts` (items per row or per column) holds exactly `items` items, none of its counts
// below one.
bool countsFit(const ValueVector& counts, ssize_t items)
{
    ssize_t total = 0;
    for (const Value& v : counts) {
        // Counts after the total is reached are not checked. For 5 items, {2,3} and {2,3,0} fit,
        // while {2,2} and {6} do not.
        if (total >= items) break;
        const int n = v.asInt();
        if (n <= 0) return false;
        total += n;
    }
    return total == items;
}

} // namespace

void Menu::alignItemsInColumnsWithArray(const ValueVector& rows)
{
    if (!countsFit(rows, _children.size())) {
        log("Menu::alignItemsInColumnsWithArray: the rows do not match the %d items", int(_children.size()));
        return;
    }
    // Heights are counted in whole points, with 5 points between rows; the sums are wide enough for
    // any number of items of any size.
    long long height = -5;
    size_t row = 0;
    int rowHeight = 0;
    int columnsOccupied = 0;
    // The first pass sums each row's tallest unscaled item plus 5 points, starting from -5; a NaN
    // height never raises the row height.
    for (Node* child : _children) {
        const int rowColumns = rows[row].asInt();
        const float h = child->getContentSize().height;
        if (!(float(rowHeight) >= h || std::isnan(h))) rowHeight = i32_from_float(h);
        if (++columnsOccupied >= rowColumns) {
            height += rowHeight + 5LL;
            columnsOccupied = 0;
            rowHeight = 0;
            ++row;
        }
    }

    const Size winSize = Director::getInstance()->getWinSize();
    row = 0;
    rowHeight = 0;
    int rowColumns = 0;
    float w = 0, x = 0;
    // Integer halving: a total of 65 starts y at 32, the top of the first row.
    float y = float(height / 2);
    for (Node* child : _children) {
        if (rowColumns == 0) {
            rowColumns = rows[row].asInt();
            // Each row splits the window width into rowColumns+1 equal steps. With rows {2,1} on a
            // 480-wide window, the first row's items land at x -80 and 80, and the single item
            // lands at 0.
            w = winSize.width / float(1 + rowColumns);
            x = w;
        }
        const float h = child->getContentSize().height;
        if (!(float(rowHeight) >= h || std::isnan(h))) rowHeight = i32_from_float(h);
        // Each item is centred in its row by subtracting half its own height from the row's top.
        child->setPosition(Vec2(x - winSize.width / 2, y - h / 2));
        x += w;
        if (++columnsOccupied >= rowColumns) {
            y -= float(rowHeight + 5LL);
            columnsOccupied = 0;
            rowColumns = 0;
            rowHeight = 0;
            ++row;
        }
    }
}

void Menu::alignItemsInRowsWithArray(const ValueVector& columns)
{
    if (!countsFit(columns, _children.size())) {
        log("Menu::alignItemsInRowsWithArray: the columns do not match the %d items", int(_children.size()));
        return;
    }
    // Widths and heights in whole points: 10 points between columns, 5 between the rows of a column.
    std::vector<int> columnWidths;
    std::vector<long long> columnHeights;
    long long width = -10;
    long long columnHeight = -5;
    size_t column = 0;
    int columnWidth = 0;
    int rowsOccupied = 0;
    // The first pass records each column's widest item and its height (items plus 5-point gaps).
    // It adds every column's width plus 10 to a total width that starts at -10.
    for (Node* child : _children) {
        const int columnRows = columns[column].asInt();
        const float cw = child->getContentSize().width;
        if (!(float(columnWidth) >= cw || std::isnan(cw))) columnWidth = i32_from_float(cw);
        columnHeight += i32_from_float(child->getContentSize().height + 5);
        if (++rowsOccupied >= columnRows) {
            columnWidths.push_back(columnWidth);
            columnHeights.push_back(columnHeight);
            width += columnWidth + 10LL;
            rowsOccupied = 0;
            columnWidth = 0;
            columnHeight = -5;
            ++column;
        }
    }

    const Size winSize = Director::getInstance()->getWinSize();
    column = 0;
    columnWidth = 0;
    int columnRows = 0;
    float x = float(-width / 2);
    float y = 0;
    for (Node* child : _children) {
        if (columnRows == 0) {
            columnRows = columns[column].asInt();
            // Each column starts at the height its items add up to; the whole column is then
            // shifted down by half the window's height.
            y = float(columnHeights[column]);
        }
        const float cw = child->getContentSize().width;
        if (!(float(columnWidth) >= cw || std::isnan(cw))) columnWidth = i32_from_float(cw);
        child->setPosition(Vec2(x + float(columnWidths[column] / 2), y - winSize.height / 2));
        y -= child->getContentSize().height + 10;
        if (++rowsOccupied >= columnRows) {
            x += float(columnWidth + 5LL);
            rowsOccupied = 0;
            columnRows = 0;
            columnWidth = 0;
            ++column;
        }
    }
}

std::string Menu::getDescription() const
{
    return "<Menu | Tag = " + std::to_string(_tag) + ">";
}

} // namespace cocos2d
