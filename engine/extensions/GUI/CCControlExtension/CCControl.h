#pragma once
// The base of the extension's controls: a layer with a state (normal, highlighted, disabled,
// selected), its own one-by-one touch listener that swallows what it takes, and events that go to
// native targets and to script handlers. Subclasses decide which touches they take and lay
// themselves out again in needsLayout() when their state changes.
#include <functional>
#include <vector>

#include "2d/CCLayer.h"

namespace cocos2d {
class Touch;
class Event;
class EventListenerTouchOneByOne;

namespace extension {

class Control : public Layer {
public:
    // Events are bits: one send may carry several.
    enum class EventType {
        TOUCH_DOWN = 1 << 0,
        DRAG_INSIDE = 1 << 1,
        DRAG_OUTSIDE = 1 << 2,
        DRAG_ENTER = 1 << 3,
        DRAG_EXIT = 1 << 4,
        TOUCH_UP_INSIDE = 1 << 5,
        TOUCH_UP_OUTSIDE = 1 << 6,
        TOUCH_CANCEL = 1 << 7,
        VALUE_CHANGED = 1 << 8,
    };
    static constexpr int kEventTypeCount = 9;
    enum class State { NORMAL = 1 << 0, HIGH_LIGHTED = 1 << 1, DISABLED = 1 << 2, SELECTED = 1 << 3 };

    // A native target's action: (sender, event).
    typedef void (Ref::*Handler)(Ref* sender, EventType event);

    static Control* create();
    Control();
    virtual ~Control();
    virtual bool init() override;

    virtual void setEnabled(bool enabled);
    virtual bool isEnabled() const { return _enabled; }
    virtual void setSelected(bool selected);
    virtual bool isSelected() const { return _selected; }
    virtual void setHighlighted(bool highlighted);
    virtual bool isHighlighted() const { return _highlighted; }
    virtual State getState() const { return _state; }
    // False when any ancestor is hidden.
    bool hasVisibleParents() const;
    virtual void needsLayout() {}

    // Calls every target of each event in `events`, then the script handlers.
    virtual void sendActionsForControlEvents(EventType events);
    void addTargetWithActionForControlEvents(Ref* target, Handler action, EventType events);
    // A null target or action matches any.
    void removeTargetWithActionForControlEvents(Ref* target, Handler action, EventType events);

    // The touch in this control's space.
    virtual Vec2 getTouchLocation(Touch* touch);
    // Whether the touch lies in the control's bounding box (in its parent's space).
    virtual bool isTouchInside(Touch* touch);

    virtual bool onTouchBegan(Touch* touch, Event* event) override;
    virtual void onTouchMoved(Touch* touch, Event* event) override;
    virtual void onTouchEnded(Touch* touch, Event* event) override;
    virtual void onTouchCancelled(Touch* touch, Event* event) override;

    virtual void setOpacityModifyRGB(bool value) override;
    virtual bool isOpacityModifyRGB() const override { return _isOpacityModifyRGB; }

protected:
    // Whether a part given to a setter (a thumb, a background, a label...) is there: the control's
    // layout and touches use its parts, so a null one is not taken (logged as `setter`'s).
    static bool partGiven(const void* part, const char* setter);

    struct Invocation {
        Ref* target;
        Handler action;
        int event;
    };
    bool _enabled;
    bool _selected;
    bool _highlighted;
    bool _isOpacityModifyRGB;
    State _state;
    std::vector<Invocation> _invocations;
    EventListenerTouchOneByOne* _controlTouchListener;
};

inline Control::EventType operator|(Control::EventType a, Control::EventType b)
{
    return static_cast<Control::EventType>(static_cast<int>(a) | static_cast<int>(b));
}

} // namespace extension
} // namespace cocos2d
