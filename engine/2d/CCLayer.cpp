#include "2d/CCLayer.h"

#include "base/CCDirector.h"
#include "base/CCEventDispatcher.h"
#include "base/CCEventListenerKeyboard.h"
#include "base/CCEventListenerTouch.h"
#include "base/ccMacros.h"

namespace cocos2d {

Layer::Layer()
    : _touchEnabled(false), _keyboardEnabled(false), _touchListener(nullptr), _keyboardListener(nullptr),
      _touchMode(TouchesMode::ALL_AT_ONCE), _swallowsTouches(true)
{
    _ignoreAnchorPointForPosition = true;
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

Layer::~Layer() {}

bool Layer::init()
{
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
            listener->setSwallowTouches(_swallowsTouches);
            listener->onTouchBegan = CC_CALLBACK_2(Layer::onTouchBegan, this);
            listener->onTouchMoved = CC_CALLBACK_2(Layer::onTouchMoved, this);
            listener->onTouchEnded = CC_CALLBACK_2(Layer::onTouchEnded, this);
            listener->onTouchCancelled = CC_CALLBACK_2(Layer::onTouchCancelled, this);
            _touchListener = listener;
        }
        _eventDispatcher->addEventListenerWithSceneGraphPriority(_touchListener, this);
    } else {
        _eventDispatcher->removeEventListener(_touchListener);
        _touchListener = nullptr;
    }
}

void Layer::setTouchMode(TouchesMode mode)
{
    if (_touchMode != mode) {
        _touchMode = mode;
        if (_touchEnabled) {
            setTouchEnabled(false);
            setTouchEnabled(true);
        }
    }
}

void Layer::setSwallowsTouches(bool swallowsTouches)
{
    if (_swallowsTouches != swallowsTouches) {
        _swallowsTouches = swallowsTouches;
        if (_touchEnabled) {
            setTouchEnabled(false);
            setTouchEnabled(true);
        }
    }
}

void Layer::setKeyboardEnabled(bool enabled)
{
    if (enabled == _keyboardEnabled) return;
    _keyboardEnabled = enabled;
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

void Layer::onKeyPressed(EventKeyboard::KeyCode keyCode, Event* unused_event)
{
    CC_UNUSED_PARAM(keyCode);
    CC_UNUSED_PARAM(unused_event);
}

void Layer::onKeyReleased(EventKeyboard::KeyCode keyCode, Event* unused_event)
{
    CC_UNUSED_PARAM(keyCode);
    CC_UNUSED_PARAM(unused_event);
}

bool Layer::onTouchBegan(Touch* touch, Event* unused_event)
{
    CC_UNUSED_PARAM(touch);
    CC_UNUSED_PARAM(unused_event);
    return true;
}

void Layer::onTouchMoved(Touch* touch, Event* unused_event)
{
    CC_UNUSED_PARAM(touch);
    CC_UNUSED_PARAM(unused_event);
}

void Layer::onTouchEnded(Touch* touch, Event* unused_event)
{
    CC_UNUSED_PARAM(touch);
    CC_UNUSED_PARAM(unused_event);
}

void Layer::onTouchCancelled(Touch* touch, Event* unused_event)
{
    CC_UNUSED_PARAM(touch);
    CC_UNUSED_PARAM(unused_event);
}

void Layer::onTouchesBegan(const std::vector<Touch*>& touches, Event* unused_event)
{
    CC_UNUSED_PARAM(touches);
    CC_UNUSED_PARAM(unused_event);
}

void Layer::onTouchesMoved(const std::vector<Touch*>& touches, Event* unused_event)
{
    CC_UNUSED_PARAM(touches);
    CC_UNUSED_PARAM(unused_event);
}

void Layer::onTouchesEnded(const std::vector<Touch*>& touches, Event* unused_event)
{
    CC_UNUSED_PARAM(touches);
    CC_UNUSED_PARAM(unused_event);
}

void Layer::onTouchesCancelled(const std::vector<Touch*>& touches, Event* unused_event)
{
    CC_UNUSED_PARAM(touches);
    CC_UNUSED_PARAM(unused_event);
}

} // namespace cocos2d
