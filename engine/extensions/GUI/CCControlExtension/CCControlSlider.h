#pragma once
// A horizontal slider: a background track, a progress sprite cut to the value and a thumb (shown
// as the selected thumb while dragged). The value runs from the minimum to the maximum and is kept
// within the allowed range while dragging.
#include <string>

#include "CCControl.h"

namespace cocos2d {
class Sprite;

namespace extension {

class ControlSlider : public Control {
public:
    // Null when an image cannot be loaded.
    static ControlSlider* create(const std::string& bgFile, const std::string& progressFile, const std::string& thumbFile);
    static ControlSlider* create(const std::string& bgFile, const std::string& progressFile, const std::string& thumbFile,
                                 const std::string& selectedThumbFile);
    static ControlSlider* create(Sprite* background, Sprite* progress, Sprite* thumb);
    static ControlSlider* create(Sprite* background, Sprite* progress, Sprite* thumb, Sprite* selectedThumb);

    ControlSlider();
    virtual ~ControlSlider();
    // Without a selected thumb, a grey copy of the thumb serves.
    virtual bool initWithSprites(Sprite* background, Sprite* progress, Sprite* thumb);
    virtual bool initWithSprites(Sprite* background, Sprite* progress, Sprite* thumb, Sprite* selectedThumb);

    virtual void setValue(float value);
    virtual float getValue() const { return _value; }
    virtual void setMinimumValue(float value);
    virtual float getMinimumValue() const { return _minimumValue; }
    virtual void setMaximumValue(float value);
    virtual float getMaximumValue() const { return _maximumValue; }
    virtual void setMinimumAllowedValue(float value) { _minimumAllowedValue = value; }
    virtual float getMinimumAllowedValue() const { return _minimumAllowedValue; }
    virtual void setMaximumAllowedValue(float value) { _maximumAllowedValue = value; }
    virtual float getMaximumAllowedValue() const { return _maximumAllowedValue; }

    virtual void setEnabled(bool enabled) override;
    // The box widened by half a thumb on each side.
    virtual bool isTouchInside(Touch* touch) override;
    // The touch in the slider's space, x clamped to the track.
    Vec2 locationFromTouch(Touch* touch);
    virtual void needsLayout() override;

    virtual bool onTouchBegan(Touch* touch, Event* event) override;
    virtual void onTouchMoved(Touch* touch, Event* event) override;
    virtual void onTouchEnded(Touch* touch, Event* event) override;

    Sprite* getBackgroundSprite() const { return _backgroundSprite; }
    void setBackgroundSprite(Sprite* sprite);
    Sprite* getProgressSprite() const { return _progressSprite; }
    void setProgressSprite(Sprite* sprite);
    Sprite* getThumbSprite() const { return _thumbSprite; }
    void setThumbSprite(Sprite* sprite);
    Sprite* getSelectedThumbSprite() const { return _selectedThumbSprite; }
    void setSelectedThumbSprite(Sprite* sprite);

protected:
    void sliderBegan(const Vec2& location);
    void sliderMoved(const Vec2& location);
    void sliderEnded(const Vec2& location);
    float valueForLocation(const Vec2& location) const;

    float _value;
    float _minimumValue;
    float _maximumValue;
    float _minimumAllowedValue;
    float _maximumAllowedValue;
    Sprite* _thumbSprite;
    Sprite* _selectedThumbSprite;
    Sprite* _progressSprite;
    Sprite* _backgroundSprite;
};

} // namespace extension
} // namespace cocos2d
