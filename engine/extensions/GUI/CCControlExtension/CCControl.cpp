/*
 * Implements the base control: creation through create() and init(), state flags whose setters
 * each call needsLayout(), and a touch listener made in init() that forwards to the virtual touch
 * handlers. It also keeps a table of target and action pairs, one entry per event bit, which
 * sendActionsForControlEvents walks. The default handlers here take no touch and lay out nothing;
 * subclasses override them.
 */
#include "CCControl.h"

#include "base/CCDirector.h"
#include "base/CCEventDispatcher.h"
#include "base/CCEventListenerTouch.h"
#include "base/CCScriptSupport.h"
#include "base/CCTouch.h"

namespace cocos2d {
namespace extension {

Control* Control::create()
{
    // When init() fails, the object is deleted and null is returned; when it succeeds, the object
    // is autoreleased.
    auto* control = new Control();
    if (control->init()) {
        control->autorelease();
        return control;
    }
    delete control;
    return nullptr;
}

Control::Control()
    : _enabled(false), _selected(false), _highlighted(false), _isOpacityModifyRGB(false), _state(State::NORMAL),
      _controlTouchListener(nullptr)
{
}

Control::~Control() {}

bool Control::init()
{
    // When the layer fails to initialise, no listener is made.
    if (!Layer::init()) return false;
    _state = State::NORMAL;
    // needsLayout() is virtual, so a subclass's override runs here. ControlButton's override
    // returns at once until its _parentInited flag is set.
    setEnabled(true);
    setSelected(false);
    setHighlighted(false);
    // Made once: a control initialised again keeps its listener.
    if (_controlTouchListener) return true;
    auto* listener = EventListenerTouchOneByOne::create();
    // A touch the control takes in onTouchBegan is kept from listeners below it. A touch it
    // refuses by returning false passes on.
    listener->setSwallowTouches(true);
    // The lambdas capture this, so the listener is tied to the control's lifetime and is
    // registered on this node.
    listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    listener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    _eventDispatcher->addEventListenerWithSceneGraphPriority(listener, this);
    _controlTouchListener = listener;
    return true;
}

void Control::setEnabled(bool enabled)
{
    _enabled = enabled;
    // Enabling always resets the state to NORMAL, whatever the highlight or selection is.
    _state = enabled ? State::NORMAL : State::DISABLED;
    needsLayout();
}

void Control::setSelected(bool selected)
{
    _selected = selected;
    needsLayout();
}

void Control::setHighlighted(bool highlighted)
{
    _highlighted = highlighted;
    needsLayout();
}

bool Control::hasVisibleParents() const
{
    // The loop walks every ancestor up to the root; for example, one hidden grandparent makes the
    // result false.
    for (const Node* c = getParent(); c != nullptr; c = c->getParent()) {
        if (!c->isVisible()) return false;
    }
    return true;
}

void Control::sendActionsForControlEvents(EventType events)
{
    // A handler may drop the last reference to the control (by removing it).
    retain();
    const int mask = static_cast<int>(events);
    // Events are split into bits and sent in bit order. For example, TOUCH_DOWN | VALUE_CHANGED
    // (mask 0x101) sends bit 1 first and then bit 256.
    for (int i = 0; i < kEventTypeCount; ++i) {
        const int bit = 1 << i;
        if (!(mask & bit)) continue;
        // A copy: an action may add or remove targets.
        const std::vector<Invocation> list = _invocations;
        for (const auto& inv : list) {
            // Each entry holds a single bit, so equality finds it. Entries with a null target or
            // action are skipped.
            if (inv.event == bit && inv.target && inv.action) (inv.target->*inv.action)(this, static_cast<EventType>(bit));
        }
        // Then the script handler of this event, with the event.
        if (ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine()) {
            // The script engine gets a pointer to the single bit being sent, once per bit, whether
            // or not any native target matched.
            int sent = bit;
            BasicScriptData data(static_cast<Ref*>(this), &sent);
            ScriptEvent event(kControlEvent, &data);
            engine->sendEvent(&event);
        }
    }
    release();
}

void Control::addTargetWithActionForControlEvents(Ref* target, Handler action, EventType events)
{
    const int mask = static_cast<int>(events);
    for (int i = 0; i < kEventTypeCount; ++i) {
        // One entry is stored per bit, so mask 0x21 adds two entries, for 1 and 32. Adding the
        // same pair twice makes it run twice.
        if (mask & (1 << i)) _invocations.push_back({target, action, 1 << i});
    }
}

void Control::removeTargetWithActionForControlEvents(Ref* target, Handler action, EventType events)
{
    const int mask = static_cast<int>(events);
    for (auto it = _invocations.begin(); it != _invocations.end();) {
        // An entry matches when its bit is in the mask and its target and action agree (a null
        // argument matches any). erase() returns the next element, so the loop never skips one.
        const bool match = (mask & it->event) && (!target || it->target == target) && (!action || it->action == action);
        it = match ? _invocations.erase(it) : it + 1;
    }
}

bool Control::partGiven(const void* part, const char* setter)
{
    if (part == nullptr) {
        // The call only logs; it is the caller that leaves its part unchanged when this returns
        // false.
        CCLOG("%s: the part is null; the control keeps the one it has", setter);
    }
    return part != nullptr;
}

Vec2 Control::getTouchLocation(Touch* touch)
{
    if (touch == nullptr) {
        CCLOG("Control::getTouchLocation: the touch is null");
        // A null touch gives the origin.
        return Vec2::ZERO;
    }
    return convertToNodeSpace(touch->getLocation());
}

bool Control::isTouchInside(Touch* touch)
{
    // The bounding box is in the parent's space, so the touch is converted there. With no parent,
    // the result is false.
    if (!getParent() || touch == nullptr) return false;
    Vec2 location = getParent()->convertToNodeSpace(touch->getLocation());
    return getBoundingBox().containsPoint(location);
}

bool Control::onTouchBegan(Touch*, Event*) { return false; }
void Control::onTouchMoved(Touch*, Event*) {}
void Control::onTouchEnded(Touch*, Event*) {}
void Control::onTouchCancelled(Touch*, Event*) {}

void Control::setOpacityModifyRGB(bool value)
{
    _isOpacityModifyRGB = value;
    // Only direct children are changed.
    for (Node* child : getChildren()) child->setOpacityModifyRGB(value);
}

} // namespace extension
} // namespace cocos2d
