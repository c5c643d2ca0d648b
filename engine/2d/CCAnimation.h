/*
 * Declares the data an animation is built from. AnimationFrame pairs a sprite frame with a delay
 * in units and a free-form user-info map. Animation keeps an ordered list of such frames with the
 * seconds per unit, a loop count and a flag for restoring the original frame. Both are
 * reference-counted through Ref and can be cloned.
 */
#pragma once
#include <string>

#include "base/CCRef.h"
#include "base/CCValue.h"
#include "base/CCVector.h"
#include "math/CCGeometry.h"

namespace cocos2d {

// Only pointers to these types appear here, so forward declarations are enough.
class SpriteFrame;
class Texture2D;

// One frame of an animation: a sprite frame shown for `delayUnits` times the animation's delay.
class AnimationFrame : public Ref, public Clonable {
public:
    static AnimationFrame* create(SpriteFrame* spriteFrame, float delayUnits, const ValueMap& userInfo);
    AnimationFrame();
    virtual ~AnimationFrame();
    bool initWithSpriteFrame(SpriteFrame* spriteFrame, float delayUnits, const ValueMap& userInfo);

    SpriteFrame* getSpriteFrame() const { return _spriteFrame; }
    void setSpriteFrame(SpriteFrame* frame);
    float getDelayUnits() const { return _delayUnits; }
    void setDelayUnits(float delayUnits) { _delayUnits = delayUnits; }
    const ValueMap& getUserInfo() const { return _userInfo; }
    // The non-const overload lets a caller edit the map in place instead of replacing it through
    // setUserInfo.
    ValueMap& getUserInfo() { return _userInfo; }
    void setUserInfo(const ValueMap& userInfo) { _userInfo = userInfo; }

    virtual AnimationFrame* clone() const override;

protected:
    SpriteFrame* _spriteFrame;
    float _delayUnits;
    ValueMap _userInfo;
};

// A list of frames with a delay per unit and a loop count, for Animate.
class Animation : public Ref, public Clonable {
public:
    static Animation* create();
    static Animation* createWithSpriteFrames(const Vector<SpriteFrame*>& frames, float delay = 0.0f, unsigned int loops = 1);
    static Animation* create(const Vector<AnimationFrame*>& frames, float delayPerUnit, unsigned int loops = 1);

    Animation();
    virtual ~Animation();
    bool init();
    bool initWithSpriteFrames(const Vector<SpriteFrame*>& frames, float delay = 0.0f, unsigned int loops = 1);
    bool initWithAnimationFrames(const Vector<AnimationFrame*>& frames, float delayPerUnit, unsigned int loops);

    void addSpriteFrame(SpriteFrame* frame);
    // Adds the whole image of a file; nothing when it cannot be loaded.
    void addSpriteFrameWithFile(const std::string& filename);
    // Only forwards to addSpriteFrameWithFile.
    void addSpriteFrameWithFileName(const std::string& filename) { addSpriteFrameWithFile(filename); }
    void addSpriteFrameWithTexture(Texture2D* texture, const Rect& rect);

    float getTotalDelayUnits() const { return _totalDelayUnits; }
    void setDelayPerUnit(float delayPerUnit) { _delayPerUnit = delayPerUnit; }
    float getDelayPerUnit() const { return _delayPerUnit; }
    // Computed on each call from the two fields: for example, 4 total units at 0.05 seconds per
    // unit give 0.2 seconds.
    float getDuration() const { return _totalDelayUnits * _delayPerUnit; }
    const Vector<AnimationFrame*>& getFrames() const { return _frames; }
    void setFrames(const Vector<AnimationFrame*>& frames);
    // Says whether the sprite goes back to the frame it showed before the animation ran.
    bool getRestoreOriginalFrame() const { return _restoreOriginalFrame; }
    void setRestoreOriginalFrame(bool restore) { _restoreOriginalFrame = restore; }
    unsigned int getLoops() const { return _loops; }
    void setLoops(unsigned int loops) { _loops = loops; }

    virtual Animation* clone() const override;

protected:
    float _totalDelayUnits;
    float _delayPerUnit;
    float _duration;
    Vector<AnimationFrame*> _frames;
    bool _restoreOriginalFrame;
    unsigned int _loops;
};

} // namespace cocos2d
