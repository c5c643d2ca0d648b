#include "2d/CCMenu.h"

#include <cstdarg>

#include "2d/CCMenuItem.h"
#include "base/CCDirector.h"
#include "base/CCEventDispatcher.h"
#include "base/CCEventListenerTouch.h"
#include "base/CCTouch.h"

namespace cocos2d {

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
    if (child == _selectedItem) _selectedItem = nullptr;
    Layer::removeChild(child, cleanup);
}

void Menu::onExit()
{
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
    for (Node* c = _parent; c; c = c->getParent())
        if (!c->isVisible()) return false;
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
    if (_selectedItem) {
        MenuItem* item = _selectedItem;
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
    for (ssize_t i = _children.size() - 1; i >= 0; --i) {
        auto* item = dynamic_cast<MenuItem*>(_children.at(i));
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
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
    float x = -width / 2.0f;
    for (ssize_t i = 0; i < _children.size(); ++i) {
        Node* c = _children.at(i);
        c->setPosition(Vec2(x + c->getContentSize().width * c->getScaleX() / 2.0f, 0));
        x += c->getContentSize().width * c->getScaleX() + padding;
    }
}

std::string Menu::getDescription() const
{
    return "<Menu | Tag = " + std::to_string(_tag) + ">";
}

} // namespace cocos2d
