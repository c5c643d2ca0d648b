/*
 * Plays an Animation on a Sprite target. initWithAnimation precomputes _splitTimes, the fraction
 * of one loop at which each frame begins. update maps overall time onto the current loop and moves
 * _nextFrame past every frame whose split time has come, so each frame is set at most once per
 * loop. startWithTarget resets the counters and, when restoring is asked for, keeps the sprite's
 * current frame so stop can put it back.
 */
#include "2d/CCAnimate.h"

#include <cmath>

#include "2d/CCAnimation.h"
#include "2d/CCSprite.h"
#include "2d/CCSpriteFrame.h"
#include "base/ccMacros.h"

namespace cocos2d {

Animate* Animate::create(Animation* animation)
{
    auto* a = new Animate();
    if (a->initWithAnimation(animation)) {
        a->autorelease();
        return a;
    }
    delete a;
    return nullptr;
}

Animate::Animate() : _nextFrame(0), _origFrame(nullptr), _executedLoops(0), _animation(nullptr) {}

Animate::~Animate()
{
    CC_SAFE_RELEASE(_animation);
    CC_SAFE_RELEASE(_origFrame);
}

bool Animate::initWithAnimation(Animation* animation)
{
    if (animation == nullptr) {
        CCLOG("Animate: the animation is null; no action is made");
        return false;
    }
    const float single = animation->getDuration();
    // The total is one loop's duration times the loop count: 0.5 s and 3 loops give 1.5 s.
    if (!ActionInterval::initWithDuration(single * float(animation->getLoops()))) return false;
    _nextFrame = 0;
    setAnimation(animation);
    _executedLoops = 0;
    _splitTimes.clear();
    float accumUnits = 0;
    // Each split time is taken before the frame's own units are added, so frame 0 starts at 0.
    // Example: units 1, 2 and 1 give 0, 0.25 and 0.75. With no units at all, every frame starts at
    // 0.
    const float total = animation->getTotalDelayUnits();
    const auto& frames = animation->getFrames();
    for (ssize_t i = 0; i < frames.size(); ++i) {
        // Fraction of one loop at which frame i appears.
        _splitTimes.push_back(total > 0 ? accumUnits / total : 0.0f);
        accumUnits += frames.at(i)->getDelayUnits();
    }
    return true;
}

void Animate::setAnimation(Animation* animation)
{
    if (animation == nullptr) {
        CCLOG("Animate::setAnimation: the animation is null; the current one is kept");
        return;
    }
    // Setting the same animation again does nothing. Otherwise the new one is retained before the
    // old is released.
    if (_animation == animation) return;
    CC_SAFE_RETAIN(animation);
    CC_SAFE_RELEASE(_animation);
    _animation = animation;
}

Animate* Animate::clone() const
{
    return Animate::create(_animation->clone());
}

Animate* Animate::reverse() const
{
    const auto& frames = _animation->getFrames();
    Vector<AnimationFrame*> reversed;
    for (ssize_t i = frames.size() - 1; i >= 0; --i) reversed.pushBack(frames.at(i)->clone());
    auto* animation = Animation::create(reversed, _animation->getDelayPerUnit(), _animation->getLoops());
    animation->setRestoreOriginalFrame(_animation->getRestoreOriginalFrame());
    return Animate::create(animation);
}

void Animate::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    CC_SAFE_RELEASE_NULL(_origFrame);
    auto* sprite = dynamic_cast<Sprite*>(target);
    if (sprite && _animation->getRestoreOriginalFrame()) {
        _origFrame = sprite->getSpriteFrame();
        // Retained so the frame outlives the changes the animation makes. It is released at the
        // next start or in the destructor.
        _origFrame->retain();
    }
    _nextFrame = 0;
    _executedLoops = 0;
}

void Animate::stop()
{
    auto* sprite = dynamic_cast<Sprite*>(_target);
    if (_animation->getRestoreOriginalFrame() && sprite && _origFrame) sprite->setSpriteFrame(_origFrame);
    ActionInterval::stop();
}

void Animate::update(float t)
{
    // t == 1 shows the last frame of the last loop.
    if (t < 1.0f) {
        t *= float(_animation->getLoops());
        // Crossing into a new loop restarts the frame scan at frame 0. Example: 3 loops at t 0.4
        // give 1.2, which is loop 1 with in-loop time 0.2.
        unsigned int loop = unsigned(t);
        if (loop > _executedLoops) {
            _nextFrame = 0;
            _executedLoops++;
        }
        t = std::fmod(t, 1.0f);
    }
    auto* sprite = dynamic_cast<Sprite*>(_target);
    if (!sprite) return;
    const auto& frames = _animation->getFrames();
    const int count = int(frames.size());
    // Scanning stops at the first frame whose split time lies ahead, since the times rise with
    // frame order.
    for (int i = _nextFrame; i < count; ++i) {
        if (_splitTimes[size_t(i)] <= t) {
            sprite->setSpriteFrame(frames.at(i)->getSpriteFrame());
            _nextFrame = i + 1;
        } else {
            break;
        }
    }
}

} // namespace cocos2d
