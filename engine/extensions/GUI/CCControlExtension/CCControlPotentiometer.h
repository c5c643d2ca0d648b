#pragma once
// A round knob: a track, a radial progress and a thumb that turns with the value. Dragging round
// the centre turns the value by the swept angle, a whole turn being the whole range.
#include <string>

#include "CCControl.h"

namespace cocos2d {
class ProgressTimer;
class Sprite;

namespace extension {

class ControlPotentiometer : public Control {
public:
    // Null when an image cannot be loaded.
    static ControlPotentiometer* create(const std::string& backgroundFile, const std::string& progressFile,
                                        const std::string& thumbFile);
    ControlPotentiometer();
    virtual ~ControlPotentiometer();
    bool initWithTrackSprite_ProgressTimer_ThumbSprite(Sprite* trackSprite, ProgressTimer* progressTimer, Sprite* thumbSprite);

    void setValue(float value);
    float getValue() const { return _value; }
    // As the engine has them: a new minimum moves the value to the maximum, a new maximum to the
    // minimum.
    void setMinimumValue(float minimumValue);
    float getMinimumValue() const { return _minimumValue; }
    void setMaximumValue(float maximumValue);
    float getMaximumValue() const { return _maximumValue; }
    virtual void setEnabled(bool enabled) override;
    // Within the smaller half-side of the track from the centre.
    virtual bool isTouchInside(Touch* touch) override;

    virtual bool onTouchBegan(Touch* touch, Event* event) override;
    virtual void onTouchMoved(Touch* touch, Event* event) override;
    virtual void onTouchEnded(Touch* touch, Event* event) override;

    float distanceBetweenPointAndPoint(const Vec2& point1, const Vec2& point2);
    // The angle from line B to line A, in degrees, measured from the vertical.
    float angleInDegreesBetweenLineFromPoint_toPoint_toLineFromPoint_toPoint(const Vec2& beginLineA, const Vec2& endLineA,
                                                                            const Vec2& beginLineB, const Vec2& endLineB);
    void potentiometerBegan(const Vec2& location);
    void potentiometerMoved(const Vec2& location);
    void potentiometerEnded(const Vec2& location);

    Sprite* getThumbSprite() const { return _thumbSprite; }
    void setThumbSprite(Sprite* sprite);
    ProgressTimer* getProgressTimer() const { return _progressTimer; }
    void setProgressTimer(ProgressTimer* timer);
    const Vec2& getPreviousLocation() const { return _previousLocation; }
    void setPreviousLocation(const Vec2& location) { _previousLocation = location; }

protected:
    Sprite* _thumbSprite;
    ProgressTimer* _progressTimer;
    Vec2 _previousLocation;
    float _value;
    float _minimumValue;
    float _maximumValue;
};

} // namespace extension
} // namespace cocos2d
