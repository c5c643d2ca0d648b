#pragma once
// A colour picker: a hue ring round a saturation and brightness disc on a panel. Either part
// changes the picker's colour (getColor) and sends VALUE_CHANGED; setColor moves both parts to a
// colour. Its images are the sprite frames of "extensions/CCControlColourPickerSpriteSheet.plist"
// when the game ships that sheet, else frames the engine draws itself with the same names.
#include "CCControl.h"
#include "CCControlUtils.h"

namespace cocos2d {
class Sprite;

namespace extension {

class ControlHuePicker;
class ControlSaturationBrightnessPicker;

class ControlColourPicker : public Control {
public:
    static ControlColourPicker* create();
    ControlColourPicker();
    virtual ~ControlColourPicker();
    virtual bool init() override;

    virtual void setColor(const Color3B& colour) override;
    virtual void setEnabled(bool enabled) override;
    // The parts' VALUE_CHANGED actions.
    void hueSliderValueChanged(Ref* sender, EventType event);
    void colourSliderValueChanged(Ref* sender, EventType event);

    // The parts take the touches themselves.
    virtual bool onTouchBegan(Touch* touch, Event* event) override;

    ControlHuePicker* getHuePicker() const { return _huePicker; }
    void setHuePicker(ControlHuePicker* picker);
    ControlSaturationBrightnessPicker* getcolourPicker() const { return _colourPicker; }
    void setcolourPicker(ControlSaturationBrightnessPicker* picker);
    Sprite* getBackground() const { return _background; }
    void setBackground(Sprite* sprite);

protected:
    void updateControlPicker();
    void updateHueAndControlPicker();

    HSV _hsv;
    ControlSaturationBrightnessPicker* _colourPicker;
    ControlHuePicker* _huePicker;
    Sprite* _background;
};

// Makes sure the picker's sprite frames are in the sprite-frame cache: from the sheet when it is
// there, else drawn. False when neither gives them.
bool loadColourPickerFrames();

} // namespace extension
} // namespace cocos2d
