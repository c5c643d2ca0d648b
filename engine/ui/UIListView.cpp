/*
 * Implements a scrolling list of widget items, kept in _items in list order next to the scroll
 * view's children. The push and insert methods give each item a linear layout parameter and mark
 * the view dirty. The next doLayout then renumbers z orders, redoes every parameter, sizes the
 * inner container to the items plus the margins between them, and lays the container out at once.
 * The direction selects a vertical or horizontal layout type. A touch caught inside an item
 * updates the selected index and reports selection to the event callback.
 */
#include "ui/UIListView.h"

#include <algorithm>

namespace cocos2d {
namespace ui {

ListView::ListView()
    : _model(nullptr), _gravity(Gravity::CENTER_VERTICAL), _itemsMargin(0.0f), _curSelectedIndex(0),
      _refreshViewDirty(true)
{
}

ListView::~ListView()
{
    // Clearing the vector drops its hold on the items. _model is released because setItemModel
    // retained it.
    _items.clear();
    if (_model) _model->release();
}

ListView* ListView::create()
{
    auto* widget = new ListView();
    if (widget->init()) {
        widget->autorelease();
        return widget;
    }
    delete widget;
    return nullptr;
}

bool ListView::init()
{
    if (!ScrollView::init()) return false;
    setLayoutType(Type::VERTICAL);
    return true;
}

void ListView::setItemModel(Widget* model)
{
    if (!model) return;
    // Retaining before releasing keeps the model alive when the current model is set again. A null
    // model is ignored and the old one stays.
    model->retain();
    if (_model) _model->release();
    _model = model;
}

void ListView::updateInnerContainerSize()
{
    // Margins are counted only between items. For example, 3 items 40 high with a margin of 5 give
    // 2*5 + 120 = 130. The size across the list is the list's own width or height.
    const float margins = _items.empty() ? 0.0f : (_items.size() - 1) * _itemsMargin;
    switch (_direction) {
    case Direction::VERTICAL: {
        float totalHeight = margins;
        for (Widget* item : _items) totalHeight += item->getContentSize().height;
        setInnerContainerSize(Size(_contentSize.width, totalHeight));
        break;
    }
    case Direction::HORIZONTAL: {
        float totalWidth = margins;
        for (Widget* item : _items) totalWidth += item->getContentSize().width;
        setInnerContainerSize(Size(totalWidth, _contentSize.height));
        break;
    }
    default:
        break;
    }
}

// Each item gets a linear parameter with the list's gravity across the list and the items margin
// before it (none before the first).
void ListView::remedyLayoutParameter(Widget* item, bool first)
{
    if (!item) return;
    // An existing parameter is changed in place. A new one is created only when the item has none.
    auto* parameter = dynamic_cast<LinearLayoutParameter*>(item->getLayoutParameter(LayoutParameter::Type::LINEAR));
    const bool existed = parameter != nullptr;
    if (!existed) parameter = LinearLayoutParameter::create();
    switch (_direction) {
    case Direction::VERTICAL:
        // A gravity that does not fit the direction, such as TOP in a vertical list, leaves the
        // item's gravity as it was.
        switch (_gravity) {
        case Gravity::LEFT:
            parameter->setGravity(LinearLayoutParameter::LinearGravity::LEFT);
            break;
        case Gravity::RIGHT:
            parameter->setGravity(LinearLayoutParameter::LinearGravity::RIGHT);
            break;
        case Gravity::CENTER_HORIZONTAL:
            parameter->setGravity(LinearLayoutParameter::LinearGravity::CENTER_HORIZONTAL);
            break;
        default:
            break;
        }
        parameter->setMargin(first ? Margin::ZERO : Margin(0.0f, _itemsMargin, 0.0f, 0.0f));
        break;
    case Direction::HORIZONTAL:
        switch (_gravity) {
        case Gravity::TOP:
            parameter->setGravity(LinearLayoutParameter::LinearGravity::TOP);
            break;
        case Gravity::BOTTOM:
            parameter->setGravity(LinearLayoutParameter::LinearGravity::BOTTOM);
            break;
        case Gravity::CENTER_VERTICAL:
            parameter->setGravity(LinearLayoutParameter::LinearGravity::CENTER_VERTICAL);
            break;
        default:
            break;
        }
        parameter->setMargin(first ? Margin::ZERO : Margin(_itemsMargin, 0.0f, 0.0f, 0.0f));
        break;
    default:
        break;
    }
    if (!existed) item->setLayoutParameter(parameter);
}

void ListView::pushBackDefaultItem()
{
    if (!_model) return;
    Widget* newItem = _model->clone();
    // The first-item test runs before addChild appends to _items, so it sees whether the list is
    // still empty.
    remedyLayoutParameter(newItem, _items.empty());
    addChild(newItem);
    _refreshViewDirty = true;
}

void ListView::insertDefaultItem(ssize_t index)
{
    if (!_model) return;
    insertCustomItem(_model->clone(), index);
}

void ListView::pushBackCustomItem(Widget* item)
{
    if (!item) return;
    remedyLayoutParameter(item, _items.empty());
    addChild(item);
    _refreshViewDirty = true;
}

void ListView::insertCustomItem(Widget* item, ssize_t index)
{
    // An item already in the list is ignored. The index is clamped, so -3 becomes 0, and 10 in a
    // 4-item list becomes 4.
    if (!item || _items.contains(item)) return;
    // An index past the end appends.
    index = std::max<ssize_t>(0, std::min(index, _items.size()));
    _items.insert(index, item);
    // Calls the scroll view directly, because ListView::addChild would append the item to _items a
    // second time.
    ScrollView::addChild(item, item->getLocalZOrder(), item->getTag());
    remedyLayoutParameter(item, index == 0);
    // The margins and z orders of neighbouring items are recomputed by refreshView on the next
    // layout.
    _refreshViewDirty = true;
}

void ListView::addChild(Node* child) { addChild(child, child->getLocalZOrder(), child->getTag()); }

void ListView::addChild(Node* child, int localZOrder) { addChild(child, localZOrder, child->getTag()); }

void ListView::addChild(Node* child, int localZOrder, int tag)
{
    ScrollView::addChild(child, localZOrder, tag);
    if (auto* widget = dynamic_cast<Widget*>(child)) _items.pushBack(widget);
}

void ListView::addChild(Node* child, int localZOrder, const std::string& name)
{
    ScrollView::addChild(child, localZOrder, name);
    if (auto* widget = dynamic_cast<Widget*>(child)) _items.pushBack(widget);
}

void ListView::removeChild(Node* child, bool cleanup)
{
    if (auto* widget = dynamic_cast<Widget*>(child)) {
        // Kept alive until it has left the container.
        widget->retain();
        _items.eraseObject(widget);
        ScrollView::removeChild(child, cleanup);
        widget->release();
    } else {
        ScrollView::removeChild(child, cleanup);
    }
    _refreshViewDirty = true;
}

void ListView::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void ListView::removeAllChildrenWithCleanup(bool cleanup)
{
    ScrollView::removeAllChildrenWithCleanup(cleanup);
    _items.clear();
    _refreshViewDirty = true;
}

void ListView::removeItem(ssize_t index)
{
    Widget* item = getItem(index);
    if (!item) return;
    removeChild(item, true);
}

// On an empty list this asks for index -1, which getItem turns into null, so nothing is removed.
void ListView::removeLastItem() { removeItem(_items.size() - 1); }

void ListView::removeAllItems() { removeAllChildren(); }

Widget* ListView::getItem(ssize_t index) const
{
    if (index < 0 || index >= _items.size()) return nullptr;
    return _items.at(index);
}

ssize_t ListView::getIndex(Widget* item) const
{
    if (!item) return -1;
    return _items.getIndex(item);
}

void ListView::setGravity(Gravity gravity)
{
    // Setting the same value again does not force a refresh.
    if (_gravity == gravity) return;
    _gravity = gravity;
    _refreshViewDirty = true;
}

void ListView::setItemsMargin(float margin)
{
    if (_itemsMargin == margin) return;
    _itemsMargin = margin;
    _refreshViewDirty = true;
}

void ListView::setDirection(Direction dir)
{
    switch (dir) {
    case Direction::VERTICAL:
        setLayoutType(Type::VERTICAL);
        break;
    case Direction::HORIZONTAL:
        setLayoutType(Type::HORIZONTAL);
        break;
    case Direction::BOTH:
        // A list runs one way only.
        return;
    default:
        break;
    }
    ScrollView::setDirection(dir);
    _refreshViewDirty = true;
}

void ListView::refreshView()
{
    for (ssize_t i = 0; i < _items.size(); ++i) {
        Widget* item = _items.at(i);
        // Children are ordered by local z order. Giving each item its index makes the container's
        // linear layout follow list order, including for items inserted mid-list.
        item->setLocalZOrder(static_cast<int>(i));
        remedyLayoutParameter(item, i == 0);
    }
    updateInnerContainerSize();
    // Lays the items out now rather than waiting for the container's own dirty flag.
    _innerContainer->forceDoLayout();
}

void ListView::doLayout()
{
    ScrollView::doLayout();
    if (_refreshViewDirty) {
        refreshView();
        _refreshViewDirty = false;
    }
}

void ListView::onSizeChanged()
{
    ScrollView::onSizeChanged();
    // A new list size changes the container's size across the list, so the view must be refreshed.
    _refreshViewDirty = true;
}

void ListView::selectedItemEvent(TouchEventType event)
{
    if (!_eventCallback) return;
    // The retain keeps the list alive if the callback removes it. The local copy keeps the
    // function alive if the callback replaces _eventCallback.
    retain();
    auto callback = _eventCallback;
    callback(this, event == TouchEventType::BEGAN ? EventType::ON_SELECTED_ITEM_START : EventType::ON_SELECTED_ITEM_END);
    release();
}

// A touch that an item (or a widget inside one) handles selects that item: reported when it
// begins and when it ends while the item is still pressed (not when a drag took it over).
void ListView::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch)
{
    ScrollView::interceptTouchEvent(event, sender, touch);
    if (event == TouchEventType::MOVED) return;
    // Climbs from the touched widget to the direct child of the inner container, which is the
    // item. If the sender is not inside the container, the walk ends at null and the selected
    // index stays.
    for (Widget* w = sender; w; w = dynamic_cast<Widget*>(w->getParent())) {
        if (w->getParent() == _innerContainer) {
            _curSelectedIndex = getIndex(w);
            break;
        }
    }
    if (sender->isHighlighted()) selectedItemEvent(event);
}

Widget* ListView::createCloneInstance() { return ListView::create(); }

void ListView::copyClonedWidgetChildren(Widget* model)
{
    auto* list = static_cast<ListView*>(model);
    // Each cloned item goes through pushBackCustomItem, so it gets a layout parameter fitted to
    // this list.
    for (Widget* item : list->getItems()) pushBackCustomItem(item->clone());
}

void ListView::copySpecialProperties(Widget* widget)
{
    auto* list = dynamic_cast<ListView*>(widget);
    // A model that is not a list copies nothing, not even its scroll view properties.
    if (!list) return;
    ScrollView::copySpecialProperties(widget);
    // The clone shares the model's item template and takes its own reference to it.
    setItemModel(list->_model);
    setItemsMargin(list->_itemsMargin);
    setGravity(list->_gravity);
    _eventCallback = list->_eventCallback;
}

} // namespace ui
} // namespace cocos2d
