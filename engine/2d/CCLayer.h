#pragma once
#include <vector>

#include "2d/CCNode.h"
#include "base/CCEventKeyboard.h"
#include "base/CCTouch.h"

namespace cocos2d {

class EventListener;
class EventListenerTouchOneByOne;
class EventListenerTouchAllAtOnce;
class EventListenerKeyboard;
class EventListenerAcceleration;
struct Acceleration;

// A full-window node. It can also take touches and keys through its own virtual callbacks
// (the older style): setTouchEnabled and setKeyboardEnabled add listeners bound to this layer.
class Layer : public Node {
public:
    static Layer* create();

    virtual bool onTouchBegan(Touch* touch, Event* unused_event);
    virtual void onTouchMoved(Touch* touch, Event* unused_event);
    virtual void onTouchEnded(Touch* touch, Event* unused_event);
    virtual void onTouchCancelled(Touch* touch, Event* unused_event);
    virtual void onTouchesBegan(const std::vector<Touch*>& touches, Event* unused_event);
    virtual void onTouchesMoved(const std::vector<Touch*>& touches, Event* unused_event);
    virtual void onTouchesEnded(const std::vector<Touch*>& touches, Event* unused_event);
    virtual void onTouchesCancelled(const std::vector<Touch*>& touches, Event* unused_event);
    virtual void onKeyPressed(EventKeyboard::KeyCode keyCode, Event* event);
    virtual void onKeyReleased(EventKeyboard::KeyCode keyCode, Event* event);

    enum class TouchesMode {
        ALL_AT_ONCE,
        ONE_BY_ONE
    };

    virtual bool isTouchEnabled() const { return _touchEnabled; }
    virtual void setTouchEnabled(bool value);
    virtual void setTouchMode(TouchesMode mode);
    virtual TouchesMode getTouchMode() const { return _touchMode; }
    virtual void setSwallowsTouches(bool swallowsTouches);
    virtual bool isSwallowsTouches() const { return _swallowsTouches; }
    virtual bool isKeyboardEnabled() const { return _keyboardEnabled; }
    virtual void setKeyboardEnabled(bool value);
    // The touch listener's fixed priority; 0 (the default) orders it by the scene graph.
    void setTouchPriority(int priority);
    int getTouchPriority() const { return _touchPriority; }

    // Accelerometer readings reach onAcceleration while enabled (a device without one sends none).
    virtual bool isAccelerometerEnabled() const { return _accelerometerEnabled; }
    virtual void setAccelerometerEnabled(bool enabled);
    virtual void setAccelerometerInterval(double interval);
    virtual void onAcceleration(Acceleration* acc, Event* event);

    // Whether the touch, key and accelerometer callbacks go to the script functions registered for
    // this layer (the script engine's touch, keypad and accelerometer events) instead of doing
    // nothing. Set by the script binding when a script registers such a function.
    enum class ScriptInput { TOUCHES, KEYPAD, ACCELEROMETER };
    void setScriptInput(ScriptInput kind, bool handled);

    virtual std::string getDescription() const override;

    Layer();
    virtual ~Layer();
    virtual bool init() override;

protected:
    // Makes the touch listener again (while touches are enabled) after a setting it is made with changed.
    void renewTouchListener();

    bool _touchEnabled;
    bool _keyboardEnabled;
    EventListener* _touchListener;
    EventListenerKeyboard* _keyboardListener;
    TouchesMode _touchMode;
    bool _swallowsTouches;
    int _touchPriority = 0;
    bool _accelerometerEnabled = false;
    EventListenerAcceleration* _accelerationListener = nullptr;
    bool _scriptTouches = false;
    bool _scriptKeypad = false;
    bool _scriptAccelerometer = false;
};

} // namespace cocos2d
