/*
 * Declares the easing actions. ActionEase holds a retained inner action and forwards start, stop
 * and update to it, and its subclasses replace update with a curve from tweenfunc. EaseRateAction
 * and EaseElastic add one stored parameter, a rate or a period, which clone and reverse pass on,
 * and EaseBounce groups the bounce classes. The concrete classes come from macros that are
 * undefined below, and because the constructors are protected, objects are made through each
 * class's create.
 */
#pragma once
#include "2d/CCActionInterval.h"

namespace cocos2d {

// Wraps an interval action and bends its time: the inner action runs for the same duration but
// sees a progress that the curve of the subclass makes from the real one.
class ActionEase : public ActionInterval {
public:
    // Returns the wrapped action without retaining it; it stays owned by the ease.
    virtual ActionInterval* getInnerAction() { return _inner; }

    // Pure virtual, so ActionEase is abstract and each concrete ease supplies its own copy.
    virtual ActionEase* clone() const override = 0;
    virtual ActionEase* reverse() const override = 0;
    virtual void startWithTarget(Node* target) override;
    virtual void stop() override;
    virtual void update(float time) override;

protected:
    // Protected, so instances come only from a subclass's create, which checks the init result.
    ActionEase() : _inner(nullptr) {}
    virtual ~ActionEase();
    bool initWithAction(ActionInterval* action);

    // Retained in initWithAction and released in the destructor; null until a successful init.
    ActionInterval* _inner;
};

// An ease with a rate (the exponent of EaseIn, EaseOut and EaseInOut).
class EaseRateAction : public ActionEase {
public:
    void setRate(float rate) { _rate = rate; }
    float getRate() const { return _rate; }

    virtual EaseRateAction* clone() const override = 0;
    virtual EaseRateAction* reverse() const override = 0;

protected:
    // Rate 1 makes all three rate curves the identity, so progress passes through unchanged until
    // a rate is set.
    EaseRateAction() : _rate(1) {}
    bool initWithAction(ActionInterval* action, float rate);

    float _rate;
};

// The bounce easings' common base, as scripts name it.
class EaseBounce : public ActionEase {
public:
    virtual EaseBounce* clone() const override = 0;
    virtual ActionEase* reverse() const override = 0;

protected:
    EaseBounce() {}
};

// Easings whose curve takes the time alone. Each class names its curve.
#define CC_DECLARE_EASE(CLASS) CC_DECLARE_EASE_ON(CLASS, ActionEase)
// Builds a class with create, update, clone and reverse and a protected constructor. Reverse
// returns ActionEase because the reversed curve may be another class, while clone returns the
// class itself.
#define CC_DECLARE_EASE_ON(CLASS, BASE)                                                                    \
    class CLASS : public BASE {                                                                            \
    public:                                                                                                \
        static CLASS* create(ActionInterval* action);                                                      \
        virtual void update(float time) override;                                                          \
        virtual CLASS* clone() const override;                                                             \
        virtual ActionEase* reverse() const override;                                                      \
                                                                                                           \
    protected:                                                                                             \
        CLASS() {}                                                                                         \
    }

// Rate classes reverse into their own class, so reverse can return the exact type.
#define CC_DECLARE_EASE_RATE(CLASS)                                                                        \
    class CLASS : public EaseRateAction {                                                                  \
    public:                                                                                                \
        static CLASS* create(ActionInterval* action, float rate);                                          \
        virtual void update(float time) override;                                                          \
        virtual CLASS* clone() const override;                                                             \
        virtual CLASS* reverse() const override;                                                           \
                                                                                                           \
    protected:                                                                                             \
        CLASS() {}                                                                                         \
    }

// time^rate, time^(1/rate), and the two halves joined.
CC_DECLARE_EASE_RATE(EaseIn);
CC_DECLARE_EASE_RATE(EaseOut);
CC_DECLARE_EASE_RATE(EaseInOut);

// Sine, exponential, bounce and back easings.
CC_DECLARE_EASE(EaseExponentialIn);
CC_DECLARE_EASE(EaseExponentialOut);
CC_DECLARE_EASE(EaseExponentialInOut);
CC_DECLARE_EASE(EaseSineIn);
CC_DECLARE_EASE(EaseSineOut);
CC_DECLARE_EASE(EaseSineInOut);
CC_DECLARE_EASE_ON(EaseBounceIn, EaseBounce);
CC_DECLARE_EASE_ON(EaseBounceOut, EaseBounce);
CC_DECLARE_EASE_ON(EaseBounceInOut, EaseBounce);
CC_DECLARE_EASE(EaseBackIn);
CC_DECLARE_EASE(EaseBackOut);
CC_DECLARE_EASE(EaseBackInOut);

// Springs past the end and settles; the period (default 0.3) sets the oscillation.
class EaseElastic : public ActionEase {
public:
    float getPeriod() const { return _period; }
    void setPeriod(float period) { _period = period; }

    virtual EaseElastic* clone() const override = 0;
    virtual EaseElastic* reverse() const override = 0;

protected:
    // The default period 0.3 here and in initWithAction matches the create overload that takes no
    // period.
    EaseElastic() : _period(0.3f) {}
    bool initWithAction(ActionInterval* action, float period = 0.3f);

    float _period;
};

// Adds a second create without a period, which uses 0.3. Reverse returns EaseElastic because In
// and Out swap.
#define CC_DECLARE_EASE_ELASTIC(CLASS)                                                                     \
    class CLASS : public EaseElastic {                                                                     \
    public:                                                                                                \
        static CLASS* create(ActionInterval* action);                                                      \
        static CLASS* create(ActionInterval* action, float period);                                        \
        virtual void update(float time) override;                                                          \
        virtual CLASS* clone() const override;                                                             \
        virtual EaseElastic* reverse() const override;                                                     \
                                                                                                           \
    protected:                                                                                             \
        CLASS() {}                                                                                         \
    }

CC_DECLARE_EASE_ELASTIC(EaseElasticIn);
CC_DECLARE_EASE_ELASTIC(EaseElasticOut);
CC_DECLARE_EASE_ELASTIC(EaseElasticInOut);

#undef CC_DECLARE_EASE
#undef CC_DECLARE_EASE_ON
#undef CC_DECLARE_EASE_RATE
#undef CC_DECLARE_EASE_ELASTIC

// The curves themselves, from progress 0..1 to eased progress.
namespace tweenfunc {
// The in-out curves return 0.5 at progress 0.5. The back and elastic curves leave 0..1 on the way,
// so the inner action is updated with progress below 0 or above 1.
float easeIn(float time, float rate);
float easeOut(float time, float rate);
float easeInOut(float time, float rate);
float expoEaseIn(float time);
float expoEaseOut(float time);
float expoEaseInOut(float time);
float sineEaseIn(float time);
float sineEaseOut(float time);
float sineEaseInOut(float time);
float elasticEaseIn(float time, float period);
float elasticEaseOut(float time, float period);
float elasticEaseInOut(float time, float period);
float bounceEaseIn(float time);
float bounceEaseOut(float time);
float bounceEaseInOut(float time);
float backEaseIn(float time);
float backEaseOut(float time);
float backEaseInOut(float time);
} // namespace tweenfunc

} // namespace cocos2d
