/*
 * Declares the instant actions, which apply their whole effect in a single update instead of
 * spreading it over time. Every concrete class has a protected constructor and a static create, so
 * instances come only from create, and clone and reverse return new actions of a matching kind.
 * The fields hold what update needs: a cleanup flag, a position, a flip flag, or a callback in one
 * of three forms (a std::function, a std::function taking a Node*, or a target object with a
 * selector).
 */
#pragma once
#include <functional>

#include "2d/CCAction.h"

namespace cocos2d {

// An action that happens at once: its step applies update(1) and it is done.
class ActionInstant : public FiniteTimeAction {
public:
    // clone and reverse stay pure here, so every concrete instant action must supply both, while
    // isDone, step and update have base versions.
    virtual ActionInstant* clone() const override = 0;
    virtual ActionInstant* reverse() const override = 0;
    virtual bool isDone() const override;
    virtual void step(float dt) override;
    virtual void update(float time) override;
};

class Show : public ActionInstant {
public:
    static Show* create();
    virtual void update(float time) override;
    virtual ActionInstant* reverse() const override;
    virtual Show* clone() const override;

protected:
    Show() {}
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    virtual void update(float time) override;
    virtual ActionInstant* reverse() const override;
    virtual Hide* clone() const override;

protected:
    Hide() {}
};

class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create();
    virtual void update(float time) override;
    virtual ToggleVisibility* reverse() const override;
    virtual ToggleVisibility* clone() const override;

protected:
    ToggleVisibility() {}
};

class RemoveSelf : public ActionInstant {
public:
    // The default of true for create matches the constructor's default for _isNeedCleanUp.
    static RemoveSelf* create(bool isNeedCleanUp = true);
    virtual void update(float time) override;
    virtual RemoveSelf* clone() const override;
    virtual RemoveSelf* reverse() const override;

protected:
    RemoveSelf() : _isNeedCleanUp(true) {}
    bool init(bool isNeedCleanUp);

    bool _isNeedCleanUp;
};

class Place : public ActionInstant {
public:
    static Place* create(const Vec2& pos);
    virtual void update(float time) override;
    virtual Place* reverse() const override;
    virtual Place* clone() const override;

protected:
    Place() {}
    bool initWithPosition(const Vec2& pos);

    // Where update puts the target, set through initWithPosition.
    Vec2 _position;
};

// Flips a sprite's image horizontally (FlipX) or vertically (FlipY); other targets are left alone.
class FlipX : public ActionInstant {
public:
    static FlipX* create(bool x);
    virtual void update(float time) override;
    virtual FlipX* reverse() const override;
    virtual FlipX* clone() const override;

protected:
    // The flag starts false and is the only state update reads.
    FlipX() : _flipX(false) {}
    bool _flipX;
};

class FlipY : public ActionInstant {
public:
    static FlipY* create(bool y);
    virtual void update(float time) override;
    virtual FlipY* reverse() const override;
    virtual FlipY* clone() const override;

protected:
    FlipY() : _flipY(false) {}
    bool _flipY;
};

class CallFunc : public ActionInstant {
public:
    // The callback comes in two forms: a std::function, or a target object with a member selector.
    static CallFunc* create(const std::function<void()>& func);
    static CallFunc* create(Ref* target, SEL_CallFunc selector);

    // Runs the function; called by update.
    virtual void execute();

    // Returns the object given with a selector, or nullptr when none was set, which is the
    // constructor's default.
    Ref* getTargetCallback() { return _selectorTarget; }
    void setTargetCallback(Ref* sel);

    virtual void update(float time) override;
    virtual CallFunc* reverse() const override;
    virtual CallFunc* clone() const override;

protected:
    CallFunc() : _selectorTarget(nullptr), _callFunc(nullptr) {}
    virtual ~CallFunc();

    bool initWithFunction(const std::function<void()>& func);
    bool initWithTarget(Ref* target);

    // The object the selector is called on, held as a raw pointer.
    Ref* _selectorTarget;
    // Both selector types share one slot, so only the member matching the selector given at create
    // holds a meaningful value; the constructor zeroes it through _callFunc.
    union {
        SEL_CallFunc _callFunc;
        SEL_CallFuncN _callFuncN;
    };
    std::function<void()> _function;
};

class CallFuncN : public CallFunc {
public:
    static CallFuncN* create(const std::function<void(Node*)>& func);
    static CallFuncN* create(Ref* target, SEL_CallFuncN selector);

    virtual CallFuncN* clone() const override;
    virtual void execute() override;

protected:
    CallFuncN() {}
    bool initWithFunction(const std::function<void(Node*)>& func);
    bool initWithTarget(Ref* target, SEL_CallFuncN selector);

    // Callback that receives a node, used by this class in place of the base class's _function.
    std::function<void(Node*)> _functionN;
};

} // namespace cocos2d
