/*
 * Builds one skill record strip. init makes the background, icon, name label and an empty value
 * label, mirroring them for right records by negating x positions and scales. updateValue sets the
 * value text, then lays out the background and value again from the current widths of both labels.
 * It therefore has to run after every change of the value, and init calls it once with 0.
 */
#include "SkillRecord.h"

#include <cinttypes>
#include <cstdio>

#include "2d/CCActionInterval.h"
#include "2d/CCLabel.h"
#include "2d/CCSprite.h"
#include "2d/CCSpriteFrame.h"
#include "extensions/GUI/CCScale9Sprite.h"

using namespace cocos2d;

namespace {
const char* const kFont = "fonts/hei.ttf";
const float kFontSize = 20;

Label* outlinedLabel(const std::string& text)
{
    // Size::ZERO lets the label size itself to its text, which the layout's width measures rely
    // on.
    Label* label = Label::createWithTTF(text, kFont, kFontSize, Size::ZERO, TextHAlignment::LEFT, TextVAlignment::TOP);
    if (label) label->enableOutline(Color4B(0, 0, 0, 255), 2);
    return label;
}

float widthOf(Label* label) { return label ? label->getContentSize().width : 0.0f; }
} // namespace

SkillRecord* SkillRecord::create(const char* name, SpriteFrame* icon, bool left)
{
    auto* record = new SkillRecord();
    if (!record->init(name, icon, left)) {
        delete record;
        return nullptr;
    }
    record->autorelease();
    return record;
}

SkillRecord::~SkillRecord() = default;

bool SkillRecord::init(const char* name, SpriteFrame* icon, bool left)
{
    if (!Node::init()) return false;
    // Lets a fade of the record reach its background, icon and labels.
    setCascadeOpacityEnabled(true);
    _left = left;

    _background = extension::Scale9Sprite::create("battlefield/ui/gui_ingame_bg_tishi_02.png");
    if (_background) {
        if (!left) _background->setScaleX(-1);
        addChild(_background);
    }

    _name = outlinedLabel(name ? name : "");
    if (_name) {
        _name->setAnchorPoint(left ? Vec2(0, 0.5f) : Vec2(1, 0.5f));
        // Makes the name's content size current before updateValue measures it.
        _name->updateContent();
        _name->setPosition(left ? 120 : -120, 0);
    }

    _value = outlinedLabel("");

    // Without a frame, an empty sprite still fills the icon slot.
    _icon = icon ? Sprite::createWithSpriteFrame(icon) : Sprite::create();
    if (_icon) {
        _icon->setPosition(left ? 70 : -70, 0);
        _icon->setScale(left ? 0.5f : -0.5f, 0.5f);
        addChild(_icon);
    }
    if (_name) addChild(_name);
    if (_value) addChild(_value);
    updateValue(0, true);
    return true;
}

void SkillRecord::updateValue(int64_t value, bool damage)
{
    if (!_value) return;
    char text[32] = "";
    // A value of 0 leaves the text empty, so init shows no number.
    if (value != 0) std::snprintf(text, sizeof text, "%" PRId64, value);
    _value->setString(text);
    _value->updateContent();
    _value->setTextColor(damage ? Color4B(255, 255, 255, 255) : Color4B(0, 255, 60, 255));

    const float n = widthOf(_name);
    const float v = widthOf(_value);
    // With a name 80 wide and a value 40 wide, the background is 320 wide and t is 370. A left
    // record centres it at 135, spanning -25 to 295, and centres the value at 80 + 130 + 20 = 230.
    if (_background) _background->setContentSize(Size(n + v + 200, 38));
    const float t = n + v + 250;
    if (_left) {
        if (_background) _background->setPosition(t / 2 - 50, 0);
        _value->setPosition(n + 130 + v / 2, 0);
    } else {
        if (_background) _background->setPosition(-t / 2 + 50, 0);
        _value->setPosition(-(n + 130 + v / 2), 0);
    }

    // Only positive values pop. Stopping first makes a repeated pop restart from 1.5 instead of
    // stacking scale actions.
    if (value > 0) {
        _value->stopAllActions();
        _value->setScale(1.5f);
        _value->runAction(ScaleTo::create(0.1f, 1.0f));
    }
}
