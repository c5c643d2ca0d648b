/*
 * Builds a node sized to the window that turns touch, keyboard and accelerometer input into
 * listeners on the event dispatcher. Events reach a script engine only when setScriptInput has set
 * the flag for that kind of input. The touch listener's kind follows _touchMode, it swallows
 * touches only in one-by-one mode, and it is registered at a fixed priority when _touchPriority is
 * non-zero, otherwise at scene-graph priority. Changing the mode, priority or swallowing rebuilds
 * the listener through renewTouchListener, but only while touch is enabled.
 */
#include "2d/CCLayer.h"

#include "base/CCDirector.h"
#include "base/CCEventDispatcher.h"
#include "base/CCEventListenerKeyboard.h"
#include "base/CCEventAcceleration.h"
#include "base/CCEventListenerTouch.h"
#include "base/CCScriptSupport.h"
#include "base/ccMacros.h"
#include "platform/CCDevice.h"

namespace cocos2d {

Layer::Layer()
    : _touchEnabled(false), _keyboardEnabled(false), _touchListener(nullptr), _keyboardListener(nullptr),
      _touchMode(TouchesMode::ALL_AT_ONCE), _swallowsTouches(true)
{
    // The position is taken as the layer's bottom-left corner even though the anchor is set to the
    // middle.
    _ignoreAnchorPointForPosition = true;
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

Layer::~Layer()
{
    // A listener of fixed priority is not the scene graph's to remove with the layer.
    if (_touchListener && _touchPriority != 0 && _eventDispatcher)
        _eventDispatcher->removeEventListener(_touchListener);
    if (_accelerationListener && _eventDispatcher) _eventDispatcher->removeEventListener(_accelerationListener);
}

namespace {

// What the script engine answered for an event (0 without a script engine).
int sendToScript(ScriptEventType type, void* data)
{
    // With no script engine set, every script event is dropped and the answer is 0.
    ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine();
    if (engine == nullptr) return 0;
    ScriptEvent event(type, data);
    return engine->sendEvent(&event);
}

// Returns the engine's answer, which onTouchBegan uses to claim or refuse the touch.
int sendTouch(Layer* layer, EventTouch::EventCode code, Touch* touch)
{
    TouchScriptData data(code, layer, touch);
    return sendToScript(kTouchEvent, &data);
}

void sendTouches(Layer* layer, EventTouch::EventCode code, const std::vector<Touch*>& touches)
{
    // The engine's answer is discarded because the all-at-once callbacks return nothing.
    TouchesScriptData data(code, layer, touches);
    sendToScript(kTouchesEvent, &data);
}

} // namespace

// These flags gate forwarding in the on* handlers below; the listeners themselves exist whether or
// not the flags are set.
void Layer::setScriptInput(ScriptInput kind, bool handled)
{
    switch (kind) {
    case ScriptInput::TOUCHES:
        _scriptTouches = handled;
        break;
    case ScriptInput::KEYPAD:
        _scriptKeypad = handled;
        break;
    case ScriptInput::ACCELEROMETER:
        _scriptAccelerometer = handled;
        break;
    }
}

void Layer::setTouchPriority(int priority)
{
    // When touch is off, renewTouchListener does nothing and the new priority takes effect on the
    // next enable.
    if (_touchPriority == priority) return;
    _touchPriority = priority;
    renewTouchListener();
}

void Layer::setAccelerometerEnabled(bool enabled)
{
    if (enabled == _accelerometerEnabled) return;
    _accelerometerEnabled = enabled;
    // The device's accelerometer is switched on or off for the whole application, not just this
    // layer.
    Device::setAccelerometerEnabled(enabled);
    // Any earlier listener is removed before a new one is made, so at most one acceleration
    // listener is registered for this layer.
    if (_accelerationListener) _eventDispatcher->removeEventListener(_accelerationListener);
    _accelerationListener = nullptr;
    if (enabled) {
        _accelerationListener = EventListenerAcceleration::create(CC_CALLBACK_2(Layer::onAcceleration, this));
        _eventDispatcher->addEventListenerWithSceneGraphPriority(_accelerationListener, this);
    }
}

void Layer::setAccelerometerInterval(double interval)
{
    // Calls made while the accelerometer is off are dropped and not remembered for later.
    if (_accelerometerEnabled) Device::setAccelerometerInterval(interval);
}

void Layer::onAcceleration(Acceleration* acc, Event* event)
{
    CC_UNUSED_PARAM(event);
    // The layer does nothing with acceleration itself; it only passes it to scripts.
    if (!_scriptAccelerometer) return;
    BasicScriptData data(this, acc);
    sendToScript(kAccelerometerEvent, &data);
}

bool Layer::init()
{
    // The layer is sized to the window at init; a later change of window size does not resize it.
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

Layer* Layer::create()
{
    auto* ret = new Layer();
    if (ret->init()) {
        ret->autorelease();
        return ret;
    }
    delete ret;
    return nullptr;
}

std::string Layer::getDescription() const { return "<Layer | Tag = " + std::to_string(_tag) + ">"; }

void Layer::setTouchEnabled(bool enabled)
{
    // The early return keeps repeated calls from registering a second listener.
    if (_touchEnabled == enabled) return;
    _touchEnabled = enabled;
    if (enabled) {
        if (_touchListener != nullptr) return;
        if (_touchMode == TouchesMode::ALL_AT_ONCE) {
            auto* listener = EventListenerTouchAllAtOnce::create();
            listener->onTouchesBegan = CC_CALLBACK_2(Layer::onTouchesBegan, this);
            listener->onTouchesMoved = CC_CALLBACK_2(Layer::onTouchesMoved, this);
            listener->onTouchesEnded = CC_CALLBACK_2(Layer::onTouchesEnded, this);
            listener->onTouchesCancelled = CC_CALLBACK_2(Layer::onTouchesCancelled, this);
            _touchListener = listener;
        } else {
            auto* listener = EventListenerTouchOneByOne::create();
            // Swallowing only exists for one-by-one listeners; in all-at-once mode
            // _swallowsTouches has no effect.
            listener->setSwallowTouches(_swallowsTouches);
            listener->onTouchBegan = CC_CALLBACK_2(Layer::onTouchBegan, this);
            listener->onTouchMoved = CC_CALLBACK_2(Layer::onTouchMoved, this);
            listener->onTouchEnded = CC_CALLBACK_2(Layer::onTouchEnded, this);
            listener->onTouchCancelled = CC_CALLBACK_2(Layer::onTouchCancelled, this);
            _touchListener = listener;
        }
        // A priority of 0 means scene-graph order, so a layer drawn on top gets touches first.
        if (_touchPriority != 0) {
            _eventDispatcher->addEventListenerWithFixedPriority(_touchListener, _touchPriority);
        } else {
            _eventDispatcher->addEventListenerWithSceneGraphPriority(_touchListener, this);
        }
    } else {
        // Dropping the pointer lets the next enable build a fresh listener from the current mode,
        // swallowing and priority.
        _eventDispatcher->removeEventListener(_touchListener);
        _touchListener = nullptr;
    }
}

void Layer::setTouchMode(TouchesMode mode)
{
    if (_touchMode == mode) return;
    _touchMode = mode;
    renewTouchListener();
}

void Layer::setSwallowsTouches(bool swallowsTouches)
{
    if (_swallowsTouches == swallowsTouches) return;
    _swallowsTouches = swallowsTouches;
    renewTouchListener();
}

// Toggling off and on rebuilds the listener with the current settings; if touch is off, nothing is
// built until setTouchEnabled(true).
void Layer::renewTouchListener()
{
    if (!_touchEnabled) return;
    setTouchEnabled(false);
    setTouchEnabled(true);
}

void Layer::setKeyboardEnabled(bool enabled)
{
    if (enabled == _keyboardEnabled) return;
    _keyboardEnabled = enabled;
    // The keyboard listener always uses scene-graph priority and is rebuilt on every change of
    // state.
    _eventDispatcher->removeEventListener(_keyboardListener);
    _keyboardListener = nullptr;
    if (enabled) {
        auto* listener = EventListenerKeyboard::create();
        listener->onKeyPressed = CC_CALLBACK_2(Layer::onKeyPressed, this);
        listener->onKeyReleased = CC_CALLBACK_2(Layer::onKeyReleased, this);
        _eventDispatcher->addEventListenerWithSceneGraphPriority(listener, this);
        _keyboardListener = listener;
    }
}

// Key presses are ignored; only releases go to scripts.
void Layer::onKeyPressed(EventKeyboard::KeyCode keyCode, Event* unused_event)
{
    CC_UNUSED_PARAM(keyCode);
    CC_UNUSED_PARAM(unused_event);
}

void Layer::onKeyReleased(EventKeyboard::KeyCode keyCode, Event* unused_event)
{
    CC_UNUSED_PARAM(unused_event);
    if (!_scriptKeypad) return;
    KeypadScriptData data(keyCode, this);
    sendToScript(kKeypadEvent, &data);
}

bool Layer::onTouchBegan(Touch* touch, Event* unused_event)
{
    CC_UNUSED_PARAM(unused_event);
    // The script's function claims the touch by answering true.
    if (_scriptTouches) return sendTouch(this, EventTouch::EventCode::BEGAN, touch) != 0;
    // Without scripts, every touch is claimed, so the later moved, ended and cancelled callbacks
    // for it still arrive.
    return true;
}

void Layer::onTouchMoved(Touch* touch, Event* unused_event)
{
    CC_UNUSED_PARAM(unused_event);
    if (_scriptTouches) sendTouch(this, EventTouch::EventCode::MOVED, touch);
}

void Layer::onTouchEnded(Touch* touch, Event* unused_event)
{
    CC_UNUSED_PARAM(unused_event);
    if (_scriptTouches) sendTouch(this, EventTouch::EventCode::ENDED, touch);
}

void Layer::onTouchCancelled(Touch* touch, Event* unused_event)
{
    CC_UNUSED_PARAM(unused_event);
    if (_scriptTouches) sendTouch(this, EventTouch::EventCode::CANCELLED, touch);
}

void Layer::onTouchesBegan(const std::vector<Touch*>& touches, Event* unused_event)
{
    CC_UNUSED_PARAM(unused_event);
    // As with the one-by-one callbacks, the all-at-once ones do nothing unless scripts handle
    // touches.
    if (_scriptTouches) sendTouches(this, EventTouch::EventCode::BEGAN, touches);
}

void Layer::onTouchesMoved(const std::vector<Touch*>& touches, Event* unused_event)
{
    CC_UNUSED_PARAM(unused_event);
    if (_scriptTouches) sendTouches(this, EventTouch::EventCode::MOVED, touches);
}

void Layer::onTouchesEnded(const std::vector<Touch*>& touches, Event* unused_event)
{
    CC_UNUSED_PARAM(unused_event);
    if (_scriptTouches) sendTouches(this, EventTouch::EventCode::ENDED, touches);
}

void Layer::onTouchesCancelled(const std::vector<Touch*>& touches, Event* unused_event)
{
    CC_UNUSED_PARAM(unused_event);
    if (_scriptTouches) sendTouches(this, EventTouch::EventCode::CANCELLED, touches);
}

} // namespace cocos2d
