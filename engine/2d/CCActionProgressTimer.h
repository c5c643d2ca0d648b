#pragma once
#include "2d/CCActionInterval.h"

namespace cocos2d {

// Moves a ProgressTimer's percentage from its current value (0 when it is at 100) to a value.
class ProgressTo : public ActionInterval {
public:
    static ProgressTo* create(float duration, float percent);

    virtual ProgressTo* clone() const override;
    // Has no reverse: answers null.
    virtual ProgressTo* reverse() const override;
    virtual void startWithTarget(Node* target) override;
    virtual void update(float time) override;

protected:
    ProgressTo() : _to(0), _from(0) {}
    bool initWithDuration(float duration, float percent);

    float _to;
    float _from;
};

// Moves a ProgressTimer's percentage from one value to another.
class ProgressFromTo : public ActionInterval {
public:
    static ProgressFromTo* create(float duration, float fromPercentage, float toPercentage);

    virtual ProgressFromTo* clone() const override;
    virtual ProgressFromTo* reverse() const override;
    virtual void startWithTarget(Node* target) override;
    virtual void update(float time) override;

protected:
    ProgressFromTo() : _to(0), _from(0) {}
    bool initWithDuration(float duration, float fromPercentage, float toPercentage);

    float _to;
    float _from;
};

} // namespace cocos2d
