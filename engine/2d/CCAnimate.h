/*
 * Declares Animate. It retains the Animation it plays and, while running, the sprite's starting
 * frame. _splitTimes and _nextFrame let update set each frame once per loop.
 */
#pragma once
#include <vector>

#include "2d/CCActionInterval.h"

namespace cocos2d {

class Animation;
class SpriteFrame;

// Shows an animation's frames on a sprite over the animation's duration (times its loops).
class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);

    void setAnimation(Animation* animation);
    Animation* getAnimation() { return _animation; }
    const Animation* getAnimation() const { return _animation; }

    virtual Animate* clone() const override;
    virtual Animate* reverse() const override;
    virtual void startWithTarget(Node* target) override;
    virtual void stop() override;
    virtual void update(float t) override;

protected:
    Animate();
    virtual ~Animate();
    bool initWithAnimation(Animation* animation);

    // One loop-fraction start time per frame, rebuilt by initWithAnimation.
    std::vector<float> _splitTimes;
    int _nextFrame;
    // Holds a retain, and is null unless restoring was on at the last start.
    SpriteFrame* _origFrame;
    unsigned int _executedLoops;
    Animation* _animation;
};

} // namespace cocos2d
