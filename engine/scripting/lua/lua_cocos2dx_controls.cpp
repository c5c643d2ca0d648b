// The extension's controls for scripts under their 3.2 names: cc.Control, cc.ControlButton,
// cc.ControlSlider, cc.ControlSwitch, cc.ControlStepper, cc.ControlPotentiometer,
// cc.ControlColourPicker, cc.ControlHuePicker and cc.ControlSaturationBrightnessPicker, and the
// cc.CONTROL_EVENTTYPE_* and cc.CONTROL_STATE_* numbers. A script hears a control's event through
// control:registerControlEventHandler(func, event): func(control, event).
#include "lua_cocos2dx_controls.h"

#include "2d/CCLabel.h"
#include "2d/CCProgressTimer.h"
#include "2d/CCSprite.h"
#include "LuaBindingMethods.h"
#include "LuaBindingSupport.h"
#include "LuaScriptCallbacks.h"
#include "LuaTypeNames.h"
#include "extensions/GUI/CCControlExtension/CCControlButton.h"
#include "extensions/GUI/CCControlExtension/CCControlColourPicker.h"
#include "extensions/GUI/CCControlExtension/CCControlHuePicker.h"
#include "extensions/GUI/CCControlExtension/CCControlPotentiometer.h"
#include "extensions/GUI/CCControlExtension/CCControlSaturationBrightnessPicker.h"
#include "extensions/GUI/CCControlExtension/CCControlSlider.h"
#include "extensions/GUI/CCControlExtension/CCControlStepper.h"
#include "extensions/GUI/CCControlExtension/CCControlSwitch.h"
#include "extensions/GUI/CCScale9Sprite.h"

using namespace cocos2d;
using namespace cocos2d::extension;

// Exposes the control widgets to Lua by tying each C++ class to its script name here and building
// each class table in register_cocos2dx_controls, with parents and methods. The unnamed namespace
// holds thin wrappers for factories, overload sets and bit-flag arguments that a plain member
// pointer cannot express. Event handlers go through two hand-written C functions that turn an
// event bit mask into one ScriptHandlerMgr handler kind, then store or remove the script function
// for that control and kind. The event and state numbers are published last, and the event numbers
// are exactly the bits kindOfEvent scans.
LUA_BIND_TYPE_NAME(cocos2d::extension::Control, "cc.Control");
LUA_BIND_TYPE_NAME(cocos2d::extension::ControlButton, "cc.ControlButton");
LUA_BIND_TYPE_NAME(cocos2d::extension::ControlSlider, "cc.ControlSlider");
LUA_BIND_TYPE_NAME(cocos2d::extension::ControlSwitch, "cc.ControlSwitch");
LUA_BIND_TYPE_NAME(cocos2d::extension::ControlStepper, "cc.ControlStepper");
LUA_BIND_TYPE_NAME(cocos2d::extension::ControlPotentiometer, "cc.ControlPotentiometer");
LUA_BIND_TYPE_NAME(cocos2d::extension::ControlColourPicker, "cc.ControlColourPicker");
LUA_BIND_TYPE_NAME(cocos2d::extension::ControlHuePicker, "cc.ControlHuePicker");
LUA_BIND_TYPE_NAME(cocos2d::extension::ControlSaturationBrightnessPicker, "cc.ControlSaturationBrightnessPicker");

namespace {

using State = Control::State;
using Kind = ScriptHandlerMgr::HandlerType;

// The handler kind of the lowest event bit in `events`; false when it has none of the nine.
bool kindOfEvent(int events, Kind* kind)
{
    // Scans bits from 0 upward: for events = 96 (TOUCH_UP_INSIDE 32 | TOUCH_UP_OUTSIDE 64), bit 5
    // is the first set, so the kind becomes CONTROL_TOUCH_DOWN + 5 and bit 6 is ignored.
    for (int i = 0; i < Control::kEventTypeCount; ++i) {
        if (events & (1 << i)) {
            *kind = static_cast<Kind>(static_cast<int>(Kind::CONTROL_TOUCH_DOWN) + i);
            return true;
        }
    }
    // Reached for 0 and for masks whose only set bits lie at or above kEventTypeCount, such as
    // 512; *kind is then left as the caller set it.
    return false;
}

// control:registerControlEventHandler(func, event): as the engine does, only the lowest event bit
// given counts; a new function for an event replaces the old one.
int lua_Control_registerControlEventHandler(lua_State* L)
{
    // The control sits in stack slot 1, so argc counts only the script's arguments: the function
    // is in slot 2 and the event in slot 3.
    auto* self = lua_binding::selfOf<Control>(L);
    if (lua_binding_argc(L) != 2) lua_binding::raiseArgCount(L, lua_binding_argc(L), "2");
    int events = 0;
    Kind kind = Kind::CONTROL_TOUCH_DOWN;
    // Either failure, a non-number event or a mask with no known bit, raises an error reported as
    // argument 2, and nothing is registered.
    if (!luaval_to_int32_bits(L, 3, &events) || !kindOfEvent(events, &kind))
        lua_binding::raiseArgError(L, 2, "control event");
    // Stores the function from slot 2 as this control's handler for the one kind picked above, so
    // a mask such as 1|32 registers for touch down only.
    lua_binding::functionArg(L, 2, 1, static_cast<Ref*>(self), kind);
    // Nothing is returned to the script.
    return 0;
}

// control:unregisterControlEventHandler(event) drops the script function kept for the lowest event
// bit in event; any other bits in the mask are not looked at.
int lua_Control_unregisterControlEventHandler(lua_State* L)
{
    // With a single script argument the event lies in slot 2, and a bad one is reported as
    // argument 1.
    auto* self = lua_binding::selfOf<Control>(L);
    if (lua_binding_argc(L) != 1) lua_binding::raiseArgCount(L, lua_binding_argc(L), "1");
    int events = 0;
    Kind kind = Kind::CONTROL_TOUCH_DOWN;
    if (!luaval_to_int32_bits(L, 2, &events) || !kindOfEvent(events, &kind))
        lua_binding::raiseArgError(L, 1, "control event");
    ScriptHandlerMgr::getInstance()->removeObjectHandler(static_cast<Ref*>(self), kind);
    return 0;
}

// ---- factories and calls with default arguments

Control* controlCreate() { return Control::create(); }
// Control events are flags: bit patterns.
void controlSend(Control* c, lua_binding::Bits<int> events)
{
    // Passes the whole mask through, combined bits included, so a value like 1|32 reaches the
    // engine even though it is no single enumerator of EventType.
    c->sendActionsForControlEvents(static_cast<Control::EventType>(events.value));
}

// The four create wrappers take 0, 1, 2 and 3 arguments, one per ControlButton::create form, and
// are gathered into a single script create at registration.
ControlButton* buttonCreate0() { return ControlButton::create(); }
ControlButton* buttonCreate1(Scale9Sprite* sprite) { return ControlButton::create(sprite); }
ControlButton* buttonCreate2(Node* label, Scale9Sprite* sprite) { return ControlButton::create(label, sprite); }
ControlButton* buttonCreate3(const std::string& title, const std::string& font, float size)
{
    return ControlButton::create(title, font, size);
}

// Slider factories come as a file-name set and a sprite set, each with and without a
// selected-thumb image, four wrappers in all.
ControlSlider* sliderCreateFiles3(const std::string& bg, const std::string& progress, const std::string& thumb)
{
    return ControlSlider::create(bg, progress, thumb);
}
ControlSlider* sliderCreateFiles4(const std::string& bg, const std::string& progress, const std::string& thumb,
                                  const std::string& selected)
{
    return ControlSlider::create(bg, progress, thumb, selected);
}
ControlSlider* sliderCreateSprites3(Sprite* bg, Sprite* progress, Sprite* thumb) { return ControlSlider::create(bg, progress, thumb); }
ControlSlider* sliderCreateSprites4(Sprite* bg, Sprite* progress, Sprite* thumb, Sprite* selected)
{
    return ControlSlider::create(bg, progress, thumb, selected);
}
// Builds a slider without sprites for scripts that call initWithSprites themselves; autorelease
// balances the reference taken by new, so the slider is freed when the autorelease pool drains
// unless something, such as a parent node, retains it.
ControlSlider* sliderNew()
{
    auto* slider = new ControlSlider();
    slider->autorelease();
    return slider;
}
// initWithSprites in its three- and four-sprite forms; the init result goes back to the script as
// a boolean.
bool sliderInit3(ControlSlider* s, Sprite* bg, Sprite* progress, Sprite* thumb) { return s->initWithSprites(bg, progress, thumb); }
bool sliderInit4(ControlSlider* s, Sprite* bg, Sprite* progress, Sprite* thumb, Sprite* selected)
{
    return s->initWithSprites(bg, progress, thumb, selected);
}

// Four sprites build a switch without text; the six-argument form adds the on and off labels.
ControlSwitch* switchCreate4(Sprite* mask, Sprite* on, Sprite* off, Sprite* thumb) { return ControlSwitch::create(mask, on, off, thumb); }
ControlSwitch* switchCreate6(Sprite* mask, Sprite* on, Sprite* off, Sprite* thumb, Label* onLabel, Label* offLabel)
{
    return ControlSwitch::create(mask, on, off, thumb, onLabel, offLabel);
}
// Same new-then-autorelease pattern as sliderNew; the sprites come later through
// initWithMaskSprite.
ControlSwitch* switchNew()
{
    auto* control = new ControlSwitch();
    control->autorelease();
    return control;
}
bool switchInit4(ControlSwitch* s, Sprite* mask, Sprite* on, Sprite* off, Sprite* thumb)
{
    return s->initWithMaskSprite(mask, on, off, thumb);
}
bool switchInit6(ControlSwitch* s, Sprite* mask, Sprite* on, Sprite* off, Sprite* thumb, Label* onLabel, Label* offLabel)
{
    return s->initWithMaskSprite(mask, on, off, thumb, onLabel, offLabel);
}
// A member pointer cannot stand for both the one- and two-argument setOn calls, so each call gets
// its own wrapper and LUA_OVERLOADS holds both under one name.
void switchSetOn1(ControlSwitch* s, bool on) { s->setOn(on); }
void switchSetOn2(ControlSwitch* s, bool on, bool animated) { s->setOn(on, animated); }

// The stepper is built from its minus and plus sprites; stepperNew leaves them to
// initWithMinusSpriteAndPlusSprite.
ControlStepper* stepperCreate(Sprite* minus, Sprite* plus) { return ControlStepper::create(minus, plus); }
ControlStepper* stepperNew()
{
    auto* stepper = new ControlStepper();
    stepper->autorelease();
    return stepper;
}

// The potentiometer factory takes three file names for track, progress and thumb; knobNew, like
// the other new wrappers, returns an autoreleased object that has not been initialised.
ControlPotentiometer* knobCreate(const std::string& track, const std::string& progress, const std::string& thumb)
{
    return ControlPotentiometer::create(track, progress, thumb);
}
ControlPotentiometer* knobNew()
{
    auto* knob = new ControlPotentiometer();
    knob->autorelease();
    return knob;
}

// The colour picker's create takes no arguments; pickerNew skips init, which scripts can reach
// through the bound init.
ControlColourPicker* pickerCreate() { return ControlColourPicker::create(); }
ControlColourPicker* pickerNew()
{
    auto* picker = new ControlColourPicker();
    picker->autorelease();
    return picker;
}
// Forwards a script call to the picker's slider callback, turning the flag number into
// Control::EventType the same way controlSend does.
void pickerHueChanged(ControlColourPicker* p, Ref* sender, lua_binding::Bits<int> event)
{
    p->hueSliderValueChanged(sender, static_cast<Control::EventType>(event.value));
}
// Same conversion as pickerHueChanged, here for colourSliderValueChanged.
void pickerColourChanged(ControlColourPicker* p, Ref* sender, lua_binding::Bits<int> event)
{
    p->colourSliderValueChanged(sender, static_cast<Control::EventType>(event.value));
}

// The target node and position are passed unchanged to create; hueNew leaves both to
// initWithTargetAndPos.
ControlHuePicker* hueCreate(Node* target, const Vec2& pos) { return ControlHuePicker::create(target, pos); }
ControlHuePicker* hueNew()
{
    auto* picker = new ControlHuePicker();
    picker->autorelease();
    return picker;
}

// Mirrors the hue picker's pair: create with a target and position, or new followed by
// initWithTargetAndPos.
ControlSaturationBrightnessPicker* sbCreate(Node* target, const Vec2& pos) { return ControlSaturationBrightnessPicker::create(target, pos); }
ControlSaturationBrightnessPicker* sbNew()
{
    auto* picker = new ControlSaturationBrightnessPicker();
    picker->autorelease();
    return picker;
}

// Event numbers are 1 << i for i from 0 to 8, the same bits kindOfEvent scans, so
// CONTROL_EVENTTYPE_VALUE_CHANGED (256 = 1 << 8) selects CONTROL_TOUCH_DOWN + 8. The state numbers
// are a separate bit set and are not event masks.
void setConstants(lua_State* L)
{
    lua_binding_set_integers(L, {
        {"CONTROL_EVENTTYPE_TOUCH_DOWN", 1},       {"CONTROL_EVENTTYPE_DRAG_INSIDE", 2},
        {"CONTROL_EVENTTYPE_DRAG_OUTSIDE", 4},     {"CONTROL_EVENTTYPE_DRAG_ENTER", 8},
        {"CONTROL_EVENTTYPE_DRAG_EXIT", 16},       {"CONTROL_EVENTTYPE_TOUCH_UP_INSIDE", 32},
        {"CONTROL_EVENTTYPE_TOUCH_UP_OUTSIDE", 64}, {"CONTROL_EVENTTYPE_TOUCH_CANCEL", 128},
        {"CONTROL_EVENTTYPE_VALUE_CHANGED", 256},  {"CONTROL_STATE_NORMAL", 1},
        {"CONTROL_STATE_HIGH_LIGHTED", 2},         {"CONTROL_STATE_DISABLED", 4},
        {"CONTROL_STATE_SELECTED", 8},
    });
}

} // namespace

using lua_binding::defineClass;

// Control is defined first, ahead of every class below that names cc.Control as its parent; the
// colour picker comes after the hue and saturation-brightness pickers.
void register_cocos2dx_controls(lua_State* L)
{
    // Most methods are bound straight from member pointers with the control as self; create and
    // sendActionsForControlEvents go through the wrappers above.
    defineClass<Control>(L, "Control", "cc.Control", "cc.Layer", {
        {"create", LUA_FN(&controlCreate)},
        {"getState", LUA_FN(&Control::getState)},
        {"getTouchLocation", LUA_FN(&Control::getTouchLocation)},
        {"hasVisibleParents", LUA_FN(&Control::hasVisibleParents)},
        {"isEnabled", LUA_FN(&Control::isEnabled)},
        {"isHighlighted", LUA_FN(&Control::isHighlighted)},
        {"isSelected", LUA_FN(&Control::isSelected)},
        {"isOpacityModifyRGB", LUA_FN(&Control::isOpacityModifyRGB)},
        {"setOpacityModifyRGB", LUA_FN(&Control::setOpacityModifyRGB)},
        {"isTouchInside", LUA_FN(&Control::isTouchInside)},
        {"needsLayout", LUA_FN(&Control::needsLayout)},
        {"onTouchBegan", LUA_FN(&Control::onTouchBegan)},
        {"onTouchMoved", LUA_FN(&Control::onTouchMoved)},
        {"onTouchEnded", LUA_FN(&Control::onTouchEnded)},
        {"onTouchCancelled", LUA_FN(&Control::onTouchCancelled)},
        {"sendActionsForControlEvents", LUA_OVERLOADS(LUA_W(controlSend))},
        {"setEnabled", LUA_FN(&Control::setEnabled)},
        {"setHighlighted", LUA_FN(&Control::setHighlighted)},
        {"setSelected", LUA_FN(&Control::setSelected)},
    });
    // Adds the two raw lua_CFunctions, which read the stack themselves, to the Control table after
    // defineClass has built it.
    lua_binding::extendClass(L, "Control", "cc.Control", {
        {"registerControlEventHandler", lua_Control_registerControlEventHandler},
        {"unregisterControlEventHandler", lua_Control_unregisterControlEventHandler},
    });

    // create gathers the four arity wrappers, and setEnabled, setHighlighted, setSelected and the
    // touch methods are listed again with ControlButton's own member pointers.
    defineClass<ControlButton>(L, "ControlButton", "cc.ControlButton", "cc.Control", {
        {"create", LUA_OVERLOADS(LUA_F(&buttonCreate0), LUA_F(&buttonCreate1), LUA_F(&buttonCreate2), LUA_F(&buttonCreate3))},
        {"doesAdjustBackgroundImage", LUA_FN(&ControlButton::doesAdjustBackgroundImage)},
        {"setAdjustBackgroundImage", LUA_FN(&ControlButton::setAdjustBackgroundImage)},
        {"getBackgroundSprite", LUA_FN(&ControlButton::getBackgroundSprite)},
        {"setBackgroundSprite", LUA_FN(&ControlButton::setBackgroundSprite)},
        {"getBackgroundSpriteForState", LUA_FN(&ControlButton::getBackgroundSpriteForState)},
        {"setBackgroundSpriteForState", LUA_FN(&ControlButton::setBackgroundSpriteForState)},
        {"setBackgroundSpriteFrameForState", LUA_FN(&ControlButton::setBackgroundSpriteFrameForState)},
        {"getCurrentTitle", LUA_FN(&ControlButton::getCurrentTitle)},
        {"getCurrentTitleColor", LUA_FN(&ControlButton::getCurrentTitleColor)},
        {"getHorizontalOrigin", LUA_FN(&ControlButton::getHorizontalOrigin)},
        {"getVerticalMargin", LUA_FN(&ControlButton::getVerticalMargin)},
        {"setMargins", LUA_FN(&ControlButton::setMargins)},
        {"getLabelAnchorPoint", LUA_FN(&ControlButton::getLabelAnchorPoint)},
        {"setLabelAnchorPoint", LUA_FN(&ControlButton::setLabelAnchorPoint)},
        {"getPreferredSize", LUA_FN(&ControlButton::getPreferredSize)},
        {"setPreferredSize", LUA_FN(&ControlButton::setPreferredSize)},
        {"getScaleRatio", LUA_FN(&ControlButton::getScaleRatio)},
        {"setScaleRatio", LUA_FN(&ControlButton::setScaleRatio)},
        {"getZoomOnTouchDown", LUA_FN(&ControlButton::getZoomOnTouchDown)},
        {"setZoomOnTouchDown", LUA_FN(&ControlButton::setZoomOnTouchDown)},
        {"getTitleBMFontForState", LUA_FN(&ControlButton::getTitleBMFontForState)},
        {"setTitleBMFontForState", LUA_FN(&ControlButton::setTitleBMFontForState)},
        {"getTitleColorForState", LUA_FN(&ControlButton::getTitleColorForState)},
        {"setTitleColorForState", LUA_FN(&ControlButton::setTitleColorForState)},
        {"getTitleForState", LUA_FN(&ControlButton::getTitleForState)},
        {"setTitleForState", LUA_FN(&ControlButton::setTitleForState)},
        {"getTitleLabel", LUA_FN(&ControlButton::getTitleLabel)},
        {"setTitleLabel", LUA_FN(&ControlButton::setTitleLabel)},
        {"getTitleLabelForState", LUA_FN(&ControlButton::getTitleLabelForState)},
        {"setTitleLabelForState", LUA_FN(&ControlButton::setTitleLabelForState)},
        {"getTitleTTFForState", LUA_FN(&ControlButton::getTitleTTFForState)},
        {"setTitleTTFForState", LUA_FN(&ControlButton::setTitleTTFForState)},
        {"getTitleTTFSizeForState", LUA_FN(&ControlButton::getTitleTTFSizeForState)},
        {"setTitleTTFSizeForState", LUA_FN(&ControlButton::setTitleTTFSizeForState)},
        {"isPushed", LUA_FN(&ControlButton::isPushed)},
        {"needsLayout", LUA_FN(&ControlButton::needsLayout)},
        {"onTouchBegan", LUA_FN(&ControlButton::onTouchBegan)},
        {"onTouchMoved", LUA_FN(&ControlButton::onTouchMoved)},
        {"onTouchEnded", LUA_FN(&ControlButton::onTouchEnded)},
        {"onTouchCancelled", LUA_FN(&ControlButton::onTouchCancelled)},
        {"setColor", LUA_FN(&ControlButton::setColor)},
        {"setOpacity", LUA_FN(&ControlButton::setOpacity)},
        {"updateDisplayedColor", LUA_FN(&ControlButton::updateDisplayedColor)},
        {"updateDisplayedOpacity", LUA_FN(&ControlButton::updateDisplayedOpacity)},
        {"setEnabled", LUA_FN(&ControlButton::setEnabled)},
        {"setHighlighted", LUA_FN(&ControlButton::setHighlighted)},
        {"setSelected", LUA_FN(&ControlButton::setSelected)},
    });

    // Both new and create are offered: create returns a slider already built from its sprites or
    // files, while new returns one that still needs initWithSprites.
    defineClass<ControlSlider>(L, "ControlSlider", "cc.ControlSlider", "cc.Control", {
        {"new", LUA_FN(&sliderNew)},
        {"create", LUA_OVERLOADS(LUA_F(&sliderCreateFiles3), LUA_F(&sliderCreateFiles4), LUA_F(&sliderCreateSprites3),
                                 LUA_F(&sliderCreateSprites4))},
        {"initWithSprites", LUA_OVERLOADS(LUA_W(sliderInit3), LUA_W(sliderInit4))},
        {"getValue", LUA_FN(&ControlSlider::getValue)},
        {"setValue", LUA_FN(&ControlSlider::setValue)},
        {"getMinimumValue", LUA_FN(&ControlSlider::getMinimumValue)},
        {"setMinimumValue", LUA_FN(&ControlSlider::setMinimumValue)},
        {"getMaximumValue", LUA_FN(&ControlSlider::getMaximumValue)},
        {"setMaximumValue", LUA_FN(&ControlSlider::setMaximumValue)},
        {"getMinimumAllowedValue", LUA_FN(&ControlSlider::getMinimumAllowedValue)},
        {"setMinimumAllowedValue", LUA_FN(&ControlSlider::setMinimumAllowedValue)},
        {"getMaximumAllowedValue", LUA_FN(&ControlSlider::getMaximumAllowedValue)},
        {"setMaximumAllowedValue", LUA_FN(&ControlSlider::setMaximumAllowedValue)},
        {"getBackgroundSprite", LUA_FN(&ControlSlider::getBackgroundSprite)},
        {"setBackgroundSprite", LUA_FN(&ControlSlider::setBackgroundSprite)},
        {"getProgressSprite", LUA_FN(&ControlSlider::getProgressSprite)},
        {"setProgressSprite", LUA_FN(&ControlSlider::setProgressSprite)},
        {"getThumbSprite", LUA_FN(&ControlSlider::getThumbSprite)},
        {"setThumbSprite", LUA_FN(&ControlSlider::setThumbSprite)},
        {"getSelectedThumbSprite", LUA_FN(&ControlSlider::getSelectedThumbSprite)},
        {"setSelectedThumbSprite", LUA_FN(&ControlSlider::setSelectedThumbSprite)},
        {"isTouchInside", LUA_FN(&ControlSlider::isTouchInside)},
        {"locationFromTouch", LUA_FN(&ControlSlider::locationFromTouch)},
        {"needsLayout", LUA_FN(&ControlSlider::needsLayout)},
        {"setEnabled", LUA_FN(&ControlSlider::setEnabled)},
    });

    // setOn and initWithMaskSprite each gather two wrappers of different arity, and create gathers
    // the four- and six-argument factories.
    defineClass<ControlSwitch>(L, "ControlSwitch", "cc.ControlSwitch", "cc.Control", {
        {"new", LUA_FN(&switchNew)},
        {"create", LUA_OVERLOADS(LUA_F(&switchCreate4), LUA_F(&switchCreate6))},
        {"initWithMaskSprite", LUA_OVERLOADS(LUA_W(switchInit4), LUA_W(switchInit6))},
        {"setOn", LUA_OVERLOADS(LUA_W(switchSetOn1), LUA_W(switchSetOn2))},
        {"isOn", LUA_FN(&ControlSwitch::isOn)},
        {"hasMoved", LUA_FN(&ControlSwitch::hasMoved)},
        {"locationFromTouch", LUA_FN(&ControlSwitch::locationFromTouch)},
        {"setEnabled", LUA_FN(&ControlSwitch::setEnabled)},
        {"onTouchBegan", LUA_FN(&ControlSwitch::onTouchBegan)},
        {"onTouchMoved", LUA_FN(&ControlSwitch::onTouchMoved)},
        {"onTouchEnded", LUA_FN(&ControlSwitch::onTouchEnded)},
        {"onTouchCancelled", LUA_FN(&ControlSwitch::onTouchCancelled)},
    });

    // Minimum, maximum, step and wraps have setters only; getValue is the one value that can be
    // read back.
    defineClass<ControlStepper>(L, "ControlStepper", "cc.ControlStepper", "cc.Control", {
        {"new", LUA_FN(&stepperNew)},
        {"create", LUA_FN(&stepperCreate)},
        {"initWithMinusSpriteAndPlusSprite", LUA_FN(&ControlStepper::initWithMinusSpriteAndPlusSprite)},
        {"getMinusLabel", LUA_FN(&ControlStepper::getMinusLabel)},
        {"setMinusLabel", LUA_FN(&ControlStepper::setMinusLabel)},
        {"getPlusLabel", LUA_FN(&ControlStepper::getPlusLabel)},
        {"setPlusLabel", LUA_FN(&ControlStepper::setPlusLabel)},
        {"getMinusSprite", LUA_FN(&ControlStepper::getMinusSprite)},
        {"setMinusSprite", LUA_FN(&ControlStepper::setMinusSprite)},
        {"getPlusSprite", LUA_FN(&ControlStepper::getPlusSprite)},
        {"setPlusSprite", LUA_FN(&ControlStepper::setPlusSprite)},
        {"getValue", LUA_FN(&ControlStepper::getValue)},
        {"setValue", LUA_FN(&ControlStepper::setValue)},
        {"setValueWithSendingEvent", LUA_FN(&ControlStepper::setValueWithSendingEvent)},
        {"setMinimumValue", LUA_FN(&ControlStepper::setMinimumValue)},
        {"setMaximumValue", LUA_FN(&ControlStepper::setMaximumValue)},
        {"setStepValue", LUA_FN(&ControlStepper::setStepValue)},
        {"setWraps", LUA_FN(&ControlStepper::setWraps)},
        {"isContinuous", LUA_FN(&ControlStepper::isContinuous)},
        {"startAutorepeat", LUA_FN(&ControlStepper::startAutorepeat)},
        {"stopAutorepeat", LUA_FN(&ControlStepper::stopAutorepeat)},
        {"update", LUA_FN(&ControlStepper::update)},
        {"updateLayoutUsingTouchLocation", LUA_FN(&ControlStepper::updateLayoutUsingTouchLocation)},
        {"onTouchBegan", LUA_FN(&ControlStepper::onTouchBegan)},
        {"onTouchMoved", LUA_FN(&ControlStepper::onTouchMoved)},
        {"onTouchEnded", LUA_FN(&ControlStepper::onTouchEnded)},
    });

    // Script method names repeat the C++ names as they stand, underscores included.
    defineClass<ControlPotentiometer>(L, "ControlPotentiometer", "cc.ControlPotentiometer", "cc.Control", {
        {"new", LUA_FN(&knobNew)},
        {"create", LUA_FN(&knobCreate)},
        {"initWithTrackSprite_ProgressTimer_ThumbSprite", LUA_FN(&ControlPotentiometer::initWithTrackSprite_ProgressTimer_ThumbSprite)},
        {"angleInDegreesBetweenLineFromPoint_toPoint_toLineFromPoint_toPoint",
         LUA_FN(&ControlPotentiometer::angleInDegreesBetweenLineFromPoint_toPoint_toLineFromPoint_toPoint)},
        {"distanceBetweenPointAndPoint", LUA_FN(&ControlPotentiometer::distanceBetweenPointAndPoint)},
        {"getValue", LUA_FN(&ControlPotentiometer::getValue)},
        {"setValue", LUA_FN(&ControlPotentiometer::setValue)},
        {"getMinimumValue", LUA_FN(&ControlPotentiometer::getMinimumValue)},
        {"setMinimumValue", LUA_FN(&ControlPotentiometer::setMinimumValue)},
        {"getMaximumValue", LUA_FN(&ControlPotentiometer::getMaximumValue)},
        {"setMaximumValue", LUA_FN(&ControlPotentiometer::setMaximumValue)},
        {"getPreviousLocation", LUA_FN(&ControlPotentiometer::getPreviousLocation)},
        {"setPreviousLocation", LUA_FN(&ControlPotentiometer::setPreviousLocation)},
        {"getProgressTimer", LUA_FN(&ControlPotentiometer::getProgressTimer)},
        {"setProgressTimer", LUA_FN(&ControlPotentiometer::setProgressTimer)},
        {"getThumbSprite", LUA_FN(&ControlPotentiometer::getThumbSprite)},
        {"setThumbSprite", LUA_FN(&ControlPotentiometer::setThumbSprite)},
        {"isTouchInside", LUA_FN(&ControlPotentiometer::isTouchInside)},
        {"onTouchBegan", LUA_FN(&ControlPotentiometer::onTouchBegan)},
        {"onTouchMoved", LUA_FN(&ControlPotentiometer::onTouchMoved)},
        {"onTouchEnded", LUA_FN(&ControlPotentiometer::onTouchEnded)},
        {"potentiometerBegan", LUA_FN(&ControlPotentiometer::potentiometerBegan)},
        {"potentiometerMoved", LUA_FN(&ControlPotentiometer::potentiometerMoved)},
        {"potentiometerEnded", LUA_FN(&ControlPotentiometer::potentiometerEnded)},
        {"setEnabled", LUA_FN(&ControlPotentiometer::setEnabled)},
    });

    // Hue can be set as a value or as a percentage through separate setter pairs, and touch
    // handling is bound for began and moved only.
    defineClass<ControlHuePicker>(L, "ControlHuePicker", "cc.ControlHuePicker", "cc.Control", {
        {"new", LUA_FN(&hueNew)},
        {"create", LUA_FN(&hueCreate)},
        {"initWithTargetAndPos", LUA_FN(&ControlHuePicker::initWithTargetAndPos)},
        {"getBackground", LUA_FN(&ControlHuePicker::getBackground)},
        {"setBackground", LUA_FN(&ControlHuePicker::setBackground)},
        {"getSlider", LUA_FN(&ControlHuePicker::getSlider)},
        {"setSlider", LUA_FN(&ControlHuePicker::setSlider)},
        {"getHue", LUA_FN(&ControlHuePicker::getHue)},
        {"setHue", LUA_FN(&ControlHuePicker::setHue)},
        {"getHuePercentage", LUA_FN(&ControlHuePicker::getHuePercentage)},
        {"setHuePercentage", LUA_FN(&ControlHuePicker::setHuePercentage)},
        {"getStartPos", LUA_FN(&ControlHuePicker::getStartPos)},
        {"setEnabled", LUA_FN(&ControlHuePicker::setEnabled)},
        {"onTouchBegan", LUA_FN(&ControlHuePicker::onTouchBegan)},
        {"onTouchMoved", LUA_FN(&ControlHuePicker::onTouchMoved)},
    });

    // Apart from init and setEnabled, this picker exposes getters only.
    defineClass<ControlSaturationBrightnessPicker>(L, "ControlSaturationBrightnessPicker", "cc.ControlSaturationBrightnessPicker",
                                                   "cc.Control", {
        {"new", LUA_FN(&sbNew)},
        {"create", LUA_FN(&sbCreate)},
        {"initWithTargetAndPos", LUA_FN(&ControlSaturationBrightnessPicker::initWithTargetAndPos)},
        {"getBackground", LUA_FN(&ControlSaturationBrightnessPicker::getBackground)},
        {"getOverlay", LUA_FN(&ControlSaturationBrightnessPicker::getOverlay)},
        {"getShadow", LUA_FN(&ControlSaturationBrightnessPicker::getShadow)},
        {"getSlider", LUA_FN(&ControlSaturationBrightnessPicker::getSlider)},
        {"getSaturation", LUA_FN(&ControlSaturationBrightnessPicker::getSaturation)},
        {"getBrightness", LUA_FN(&ControlSaturationBrightnessPicker::getBrightness)},
        {"getStartPos", LUA_FN(&ControlSaturationBrightnessPicker::getStartPos)},
        {"setEnabled", LUA_FN(&ControlSaturationBrightnessPicker::setEnabled)},
    });

    // getcolourPicker and setcolourPicker keep the lower-case c of the C++ members, and the two
    // slider callbacks take the flag wrappers above.
    defineClass<ControlColourPicker>(L, "ControlColourPicker", "cc.ControlColourPicker", "cc.Control", {
        {"new", LUA_FN(&pickerNew)},
        {"create", LUA_FN(&pickerCreate)},
        {"init", LUA_FN(&ControlColourPicker::init)},
        {"getBackground", LUA_FN(&ControlColourPicker::getBackground)},
        {"setBackground", LUA_FN(&ControlColourPicker::setBackground)},
        {"getHuePicker", LUA_FN(&ControlColourPicker::getHuePicker)},
        {"setHuePicker", LUA_FN(&ControlColourPicker::setHuePicker)},
        {"getcolourPicker", LUA_FN(&ControlColourPicker::getcolourPicker)},
        {"setcolourPicker", LUA_FN(&ControlColourPicker::setcolourPicker)},
        {"hueSliderValueChanged", LUA_OVERLOADS(LUA_W(pickerHueChanged))},
        {"colourSliderValueChanged", LUA_OVERLOADS(LUA_W(pickerColourChanged))},
        {"setColor", LUA_FN(&ControlColourPicker::setColor)},
        {"setEnabled", LUA_FN(&ControlColourPicker::setEnabled)},
    });
    // The numbers are published last, after every class table exists.
    setConstants(L);
}
