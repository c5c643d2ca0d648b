/*
 * Implements the instant actions. Each finishes in one step, which calls update(1) once, and the
 * updates that touch the node check _target first. Show, Hide and ToggleVisibility set visibility,
 * RemoveSelf detaches the node, Place moves it, and FlipX and FlipY mirror it when it is a Sprite.
 * CallFunc and CallFuncN run either a member function on a retained Ref or a std::function, and
 * prefer the member function when both are set. The create functions return autoreleased objects.
 */
#include "2d/CCActionInstant.h"

#include "2d/CCNode.h"
#include "2d/CCSprite.h"
#include "base/ccMacros.h"

namespace cocos2d {

namespace {
template <class T>
T* autoreleased(T* action)
{
    action->autorelease();
    return action;
}
} // namespace

// Always done: a running instant action never needs a second step.
bool ActionInstant::isDone() const { return true; }

void ActionInstant::step(float dt)
{
    CC_UNUSED_PARAM(dt);
    // The whole effect happens at end time 1, whatever the frame's dt.
    update(1);
}

void ActionInstant::update(float time) { CC_UNUSED_PARAM(time); }

Show* Show::create() { return autoreleased(new Show()); }

void Show::update(float time)
{
    CC_UNUSED_PARAM(time);
    if (_target) _target->setVisible(true);
}

ActionInstant* Show::reverse() const { return Hide::create(); }

Show* Show::clone() const { return Show::create(); }

Hide* Hide::create() { return autoreleased(new Hide()); }

void Hide::update(float time)
{
    CC_UNUSED_PARAM(time);
    if (_target) _target->setVisible(false);
}

ActionInstant* Hide::reverse() const { return Show::create(); }

Hide* Hide::clone() const { return Hide::create(); }

ToggleVisibility* ToggleVisibility::create() { return autoreleased(new ToggleVisibility()); }

void ToggleVisibility::update(float time)
{
    CC_UNUSED_PARAM(time);
    // Reads the current visibility, so running it twice restores the start; that is why it serves
    // as its own reverse.
    if (_target) _target->setVisible(!_target->isVisible());
}

ToggleVisibility* ToggleVisibility::reverse() const { return ToggleVisibility::create(); }

ToggleVisibility* ToggleVisibility::clone() const { return ToggleVisibility::create(); }

RemoveSelf* RemoveSelf::create(bool isNeedCleanUp)
{
    auto* ret = new RemoveSelf();
    ret->init(isNeedCleanUp);
    return autoreleased(ret);
}

bool RemoveSelf::init(bool isNeedCleanUp)
{
    _isNeedCleanUp = isNeedCleanUp;
    return true;
}

void RemoveSelf::update(float time)
{
    CC_UNUSED_PARAM(time);
    if (_target) _target->removeFromParentAndCleanup(_isNeedCleanUp);
}

// The reverse is another removal with the same cleanup flag.
RemoveSelf* RemoveSelf::reverse() const { return RemoveSelf::create(_isNeedCleanUp); }

RemoveSelf* RemoveSelf::clone() const { return RemoveSelf::create(_isNeedCleanUp); }

Place* Place::create(const Vec2& pos)
{
    auto* ret = new Place();
    ret->initWithPosition(pos);
    return autoreleased(ret);
}

bool Place::initWithPosition(const Vec2& pos)
{
    _position = pos;
    return true;
}

void Place::update(float time)
{
    CC_UNUSED_PARAM(time);
    if (_target) _target->setPosition(_position);
}

// Place keeps no earlier position, so its reverse places at the same point.
Place* Place::reverse() const { return Place::create(_position); }

Place* Place::clone() const { return Place::create(_position); }

// ---------------------------------------------------------------- FlipX, FlipY

FlipX* FlipX::create(bool x)
{
    auto* ret = new FlipX();
    ret->_flipX = x;
    return autoreleased(ret);
}

void FlipX::update(float time)
{
    CC_UNUSED_PARAM(time);
    // Nodes that are not Sprites are left as they are.
    if (auto* sprite = dynamic_cast<Sprite*>(_target)) sprite->setFlippedX(_flipX);
}

// The reverse applies the opposite flag, so FlipX(true) reverses to FlipX(false) rather than to
// the sprite's earlier state.
FlipX* FlipX::reverse() const { return FlipX::create(!_flipX); }

FlipX* FlipX::clone() const { return FlipX::create(_flipX); }

FlipY* FlipY::create(bool y)
{
    auto* ret = new FlipY();
    ret->_flipY = y;
    return autoreleased(ret);
}

void FlipY::update(float time)
{
    CC_UNUSED_PARAM(time);
    if (auto* sprite = dynamic_cast<Sprite*>(_target)) sprite->setFlippedY(_flipY);
}

FlipY* FlipY::reverse() const { return FlipY::create(!_flipY); }

FlipY* FlipY::clone() const { return FlipY::create(_flipY); }

// ---------------------------------------------------------------- CallFunc

CallFunc* CallFunc::create(const std::function<void()>& func)
{
    auto* ret = new CallFunc();
    ret->initWithFunction(func);
    return autoreleased(ret);
}

CallFunc* CallFunc::create(Ref* target, SEL_CallFunc selector)
{
    auto* ret = new CallFunc();
    ret->initWithTarget(target);
    ret->_callFunc = selector;
    return autoreleased(ret);
}

CallFunc::~CallFunc() { CC_SAFE_RELEASE(_selectorTarget); }

bool CallFunc::initWithFunction(const std::function<void()>& func)
{
    _function = func;
    return true;
}

bool CallFunc::initWithTarget(Ref* target)
{
    // Retained here and released in the destructor or by setTargetCallback, so the target lives at
    // least as long as the action holds it.
    CC_SAFE_RETAIN(target);
    _selectorTarget = target;
    return true;
}

void CallFunc::setTargetCallback(Ref* sel)
{
    // Setting the same target again changes nothing; otherwise the new target is retained before
    // the old one is released.
    if (sel != _selectorTarget) {
        CC_SAFE_RETAIN(sel);
        CC_SAFE_RELEASE(_selectorTarget);
        _selectorTarget = sel;
    }
}

CallFunc* CallFunc::clone() const
{
    auto* a = new CallFunc();
    // A selector target wins over a function, and a CallFunc with neither clones into one whose
    // execute does nothing.
    if (_selectorTarget) {
        a->initWithTarget(_selectorTarget);
        a->_callFunc = _callFunc;
    } else if (_function) {
        a->initWithFunction(_function);
    }
    return autoreleased(a);
}

CallFunc* CallFunc::reverse() const { return clone(); }

void CallFunc::update(float time)
{
    CC_UNUSED_PARAM(time);
    execute();
}

void CallFunc::execute()
{
    // The selector runs only when both it and its target are set; otherwise the std::function
    // runs, if there is one.
    if (_callFunc && _selectorTarget) {
        (_selectorTarget->*_callFunc)();
    } else if (_function) {
        // Copy: the function may remove the action that holds it.
        std::function<void()> f = _function;
        f();
    }
}

CallFuncN* CallFuncN::create(const std::function<void(Node*)>& func)
{
    auto* ret = new CallFuncN();
    ret->initWithFunction(func);
    return autoreleased(ret);
}

CallFuncN* CallFuncN::create(Ref* target, SEL_CallFuncN selector)
{
    auto* ret = new CallFuncN();
    ret->initWithTarget(target, selector);
    return autoreleased(ret);
}

bool CallFuncN::initWithFunction(const std::function<void(Node*)>& func)
{
    _functionN = func;
    return true;
}

bool CallFuncN::initWithTarget(Ref* target, SEL_CallFuncN selector)
{
    // Retains the target through CallFunc, so the CallFunc destructor releases it as for a plain
    // CallFunc.
    CallFunc::initWithTarget(target);
    _callFuncN = selector;
    return true;
}

void CallFuncN::execute()
{
    // Either callback receives the node the action runs on.
    if (_callFuncN && _selectorTarget) {
        (_selectorTarget->*_callFuncN)(_target);
    } else if (_functionN) {
        // Copied, as in CallFunc::execute, because the callback may remove the action that holds
        // _functionN.
        std::function<void(Node*)> f = _functionN;
        f(_target);
    }
}

CallFuncN* CallFuncN::clone() const
{
    auto* a = new CallFuncN();
    if (_selectorTarget) {
        // initWithTarget retains the target again, so the copy holds its own reference.
        a->initWithTarget(_selectorTarget, _callFuncN);
    } else if (_functionN) {
        a->initWithFunction(_functionN);
    }
    return autoreleased(a);
}

} // namespace cocos2d
