/*
 * Holds animation data. Each AnimationFrame retains a sprite frame and carries a delay in units
 * plus user data. Animation keeps an ordered list of frames, with _totalDelayUnits as the sum that
 * Animate divides by to place frames within a loop. Each way of filling the list keeps that sum in
 * step: setFrames recomputes it, and addSpriteFrame adds the single unit its new frame gets.
 */
#include "2d/CCAnimation.h"

#include "2d/CCSpriteFrame.h"
#include "renderer/CCTexture2D.h"
#include "renderer/CCTextureCache.h"

namespace cocos2d {

AnimationFrame* AnimationFrame::create(SpriteFrame* spriteFrame, float delayUnits, const ValueMap& userInfo)
{
    auto* f = new AnimationFrame();
    f->initWithSpriteFrame(spriteFrame, delayUnits, userInfo);
    f->autorelease();
    return f;
}

AnimationFrame::AnimationFrame() : _spriteFrame(nullptr), _delayUnits(0) {}

AnimationFrame::~AnimationFrame()
{
    CC_SAFE_RELEASE(_spriteFrame);
}

bool AnimationFrame::initWithSpriteFrame(SpriteFrame* spriteFrame, float delayUnits, const ValueMap& userInfo)
{
    setSpriteFrame(spriteFrame);
    _delayUnits = delayUnits;
    _userInfo = userInfo;
    return true;
}

void AnimationFrame::setSpriteFrame(SpriteFrame* frame)
{
    // Retaining the new frame before releasing the old keeps it alive when both are the same
    // object; the early return skips that pair when nothing changes.
    if (frame == _spriteFrame) return;
    CC_SAFE_RETAIN(frame);
    CC_SAFE_RELEASE(_spriteFrame);
    _spriteFrame = frame;
}

AnimationFrame* AnimationFrame::clone() const
{
    auto* f = new AnimationFrame();
    // Gives the copy a clone of the sprite frame rather than this one; a null sprite frame stays
    // null.
    f->initWithSpriteFrame(_spriteFrame ? _spriteFrame->clone() : nullptr, _delayUnits, _userInfo);
    f->autorelease();
    return f;
}

Animation* Animation::create()
{
    auto* a = new Animation();
    a->init();
    a->autorelease();
    return a;
}

Animation* Animation::createWithSpriteFrames(const Vector<SpriteFrame*>& frames, float delay, unsigned int loops)
{
    auto* a = new Animation();
    a->initWithSpriteFrames(frames, delay, loops);
    a->autorelease();
    return a;
}

Animation* Animation::create(const Vector<AnimationFrame*>& frames, float delayPerUnit, unsigned int loops)
{
    auto* a = new Animation();
    a->initWithAnimationFrames(frames, delayPerUnit, loops);
    a->autorelease();
    return a;
}

Animation::Animation() : _totalDelayUnits(0), _delayPerUnit(0), _duration(0), _restoreOriginalFrame(false), _loops(1) {}

Animation::~Animation() {}

// Resets to one loop with no delay; the frame list and its unit sum are left as they are.
bool Animation::init()
{
    _loops = 1;
    _delayPerUnit = 0;
    return true;
}

bool Animation::initWithSpriteFrames(const Vector<SpriteFrame*>& frames, float delay, unsigned int loops)
{
    _delayPerUnit = delay;
    _loops = loops;
    for (ssize_t i = 0; i < frames.size(); ++i) addSpriteFrame(frames.at(i));
    return true;
}

bool Animation::initWithAnimationFrames(const Vector<AnimationFrame*>& frames, float delayPerUnit, unsigned int loops)
{
    _delayPerUnit = delayPerUnit;
    _loops = loops;
    setFrames(frames);
    return true;
}

void Animation::setFrames(const Vector<AnimationFrame*>& frames)
{
    _frames = frames;
    _totalDelayUnits = 0;
    // Example: frames of 1, 2 and 1 units give a total of 4.
    for (ssize_t i = 0; i < _frames.size(); ++i) _totalDelayUnits += _frames.at(i)->getDelayUnits();
}

void Animation::addSpriteFrame(SpriteFrame* frame)
{
    // Null frames are skipped. Each added frame gets 1 delay unit and no user data, which is why
    // the total grows by exactly 1.
    if (!frame) return;
    _frames.pushBack(AnimationFrame::create(frame, 1.0f, ValueMap()));
    _totalDelayUnits++;
}

void Animation::addSpriteFrameWithFile(const std::string& filename)
{
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    if (!texture) return;
    // The frame covers the whole texture; a texture that fails to load adds nothing.
    Rect rect(0, 0, texture->getContentSize().width, texture->getContentSize().height);
    addSpriteFrame(SpriteFrame::createWithTexture(texture, rect));
}

void Animation::addSpriteFrameWithTexture(Texture2D* texture, const Rect& rect)
{
    if (texture) addSpriteFrame(SpriteFrame::createWithTexture(texture, rect));
}

Animation* Animation::clone() const
{
    auto* a = new Animation();
    // Takes the frame list, delay and loop count through setFrames, which recomputes the unit sum,
    // and copies the restore flag after.
    a->initWithAnimationFrames(_frames, _delayPerUnit, _loops);
    a->setRestoreOriginalFrame(_restoreOriginalFrame);
    a->autorelease();
    return a;
}

} // namespace cocos2d
