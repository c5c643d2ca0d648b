#pragma once
// One key frame of a UI animation: a frame index, an easing type and the value of one property
// (position, scale, rotation, opacity or colour). A frame makes the engine action that carries a
// widget from the previous frame's value to its own over a given duration.
#include <vector>

#include "2d/CCActionInterval.h"
#include "base/ccTypes.h"
#include "math/Vec2.h"

namespace cocostudio {

// The property a frame animates; also the order in which a node keeps its frame lists.
enum FrameType { kKeyframeMove = 0, kKeyframeScale, kKeyframeRotate, kKeyframeTint, kKeyframeFade, kKeyframeMax };

// The editor's easing curves, by the numbers its files store.
enum class FrameEaseType {
    Custom = -1,  // a cubic Bezier of the progress with four parameters
    LINERAR = 0,
    SINE_EASEIN, SINE_EASEOUT, SINE_EASEINOUT,
    QUAD_EASEIN, QUAD_EASEOUT, QUAD_EASEINOUT,
    CUBIC_EASEIN, CUBIC_EASEOUT, CUBIC_EASEINOUT,
    QUART_EASEIN, QUART_EASEOUT, QUART_EASEINOUT,
    QUINT_EASEIN, QUINT_EASEOUT, QUINT_EASEINOUT,
    EXPO_EASEIN, EXPO_EASEOUT, EXPO_EASEINOUT,
    CIRC_EASEIN, CIRC_EASEOUT, CIRC_EASEINOUT,
    ELASTIC_EASEIN, ELASTIC_EASEOUT, ELASTIC_EASEINOUT,
    BACK_EASEIN, BACK_EASEOUT, BACK_EASEINOUT,
    BOUNCE_EASEIN, BOUNCE_EASEOUT, BOUNCE_EASEINOUT,
    TWEEN_EASING_MAX = 10000
};

class ActionFrame : public cocos2d::Ref {
public:
    ActionFrame();
    virtual ~ActionFrame();

    // Kept within the frame number bound of the editor's files (a file or a script may say
    // anything; the spans between frames are worked out in int).
    void setFrameIndex(int index);
    int getFrameIndex() const { return _frameIndex; }
    void setFrameTime(float fTime) { _fTime = fTime; }
    float getFrameTime() const { return _fTime; }
    void setFrameType(int frameType) { _frameType = frameType; }
    int getFrameType() const { return _frameType; }
    // An unknown number reads as linear.
    void setEasingType(int easingType) { _easingType = FrameEaseType(easingType); }
    int getEasingType() const { return int(_easingType); }
    void setEasingParameter(const std::vector<float>& parameter) { _parameter = parameter; }
    const std::vector<float>& getEasingParameter() const { return _parameter; }

    // The (autoreleased) action reaching this frame's value in `duration` seconds, eased; null for a
    // plain frame, which animates nothing.
    virtual cocos2d::ActionInterval* getAction(float duration);
    // The same, starting from `srcFrame` (the previous frame of the same property, or null).
    virtual cocos2d::ActionInterval* getAction(float duration, ActionFrame* srcFrame);

protected:
    cocos2d::ActionInterval* getEasingAction(cocos2d::ActionInterval* action);

    int _frameType;
    int _frameIndex;
    float _fTime;
    FrameEaseType _easingType;
    std::vector<float> _parameter;
};

class ActionMoveFrame : public ActionFrame {
public:
    ActionMoveFrame();
    void setPosition(const cocos2d::Vec2& pos) { _position = pos; }
    cocos2d::Vec2 getPosition() const { return _position; }
    cocos2d::ActionInterval* getAction(float duration) override;
    using ActionFrame::getAction;

protected:
    cocos2d::Vec2 _position;
};

class ActionScaleFrame : public ActionFrame {
public:
    ActionScaleFrame();
    void setScaleX(float scaleX) { _scaleX = scaleX; }
    float getScaleX() const { return _scaleX; }
    void setScaleY(float scaleY) { _scaleY = scaleY; }
    float getScaleY() const { return _scaleY; }
    cocos2d::ActionInterval* getAction(float duration) override;
    using ActionFrame::getAction;

protected:
    float _scaleX;
    float _scaleY;
};

class ActionRotationFrame : public ActionFrame {
public:
    ActionRotationFrame();
    void setRotation(float rotation) { _rotation = rotation; }
    float getRotation() const { return _rotation; }
    cocos2d::ActionInterval* getAction(float duration) override;
    // From a previous rotation frame the turn is the difference of the two angles, so a frame of
    // 350 degrees after one of 10 turns 340 degrees forward rather than 20 back.
    cocos2d::ActionInterval* getAction(float duration, ActionFrame* srcFrame) override;

protected:
    float _rotation;
};

class ActionFadeFrame : public ActionFrame {
public:
    ActionFadeFrame();
    void setOpacity(int opacity) { _opacity = opacity; }
    int getOpacity() const { return _opacity; }
    cocos2d::ActionInterval* getAction(float duration) override;
    using ActionFrame::getAction;

protected:
    int _opacity;
};

class ActionTintFrame : public ActionFrame {
public:
    ActionTintFrame();
    void setColor(const cocos2d::Color3B& color) { _color = color; }
    cocos2d::Color3B getColor() const { return _color; }
    cocos2d::ActionInterval* getAction(float duration) override;
    using ActionFrame::getAction;

protected:
    cocos2d::Color3B _color;
};

} // namespace cocostudio
