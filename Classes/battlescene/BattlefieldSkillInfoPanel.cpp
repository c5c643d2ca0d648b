/*
 * Builds the skill tip layer once in init: a stretched nine-slice background, an icon sprite, a
 * name label and a wrapping description label. setValue later refreshes only their contents. Any
 * part that fails to be created stays null, and every later use checks for it.
 */
#include "BattlefieldSkillInfoPanel.h"

#include "2d/CCLabel.h"
#include "2d/CCSprite.h"
#include "cccp.h"
#include "extensions/GUI/CCScale9Sprite.h"

using namespace cocos2d;

bool BattlefieldSkillInfoPanel::init()
{
    if (!Layer::init()) return false;
    // The 194×96 image keeps its 70-point left edge and its right edge, and only the 54-wide
    // centre band stretches when the width grows to 450.
    auto* background = extension::Scale9Sprite::create("battlefield/ui/gui_ingame_bg_tishi_01.png",
                                                       Rect(0, 0, 194, 96), Rect(70, 35, 54, 26));
    if (background) {
        background->setContentSize(Size(450, 96));
        background->setPosition(cccp(0, 50, "cb"));
        addChild(background);
    }
    _icon = Sprite::create();
    if (_icon) {
        // Placed at z 1 so the icon draws over the background, 180 points right of centre.
        _icon->setPosition(cccp(180, 65, "cb"));
        addChild(_icon, 1);
    }
    _nameLabel = Label::createWithTTF("", "fonts/default.ttf", 36);
    if (_nameLabel) {
        _nameLabel->setPosition(cccp(0, 50, "cb"));
        _nameLabel->enableOutline(Color4B::BLACK, 3);
        addChild(_nameLabel);
    }
    _descriptionLabel = Label::createWithTTF("", "fonts/default.ttf", 24, Size::ZERO,
                                             TextHAlignment::CENTER, TextVAlignment::TOP);
    if (_descriptionLabel) {
        _descriptionLabel->setAnchorPoint(Vec2(0.5f, 0));
        _descriptionLabel->setPosition(cccp(0, 100, "cb"));
        _descriptionLabel->enableOutline(Color4B::BLACK, 3);
        // Long descriptions wrap and grow upwards from the panel.
        _descriptionLabel->setMaxLineWidth(350);
        addChild(_descriptionLabel, 1);
    }
    return true;
}

void BattlefieldSkillInfoPanel::setValue(const std::string& name, SpriteFrame* frame,
                                         const std::string& description)
{
    // Empty strings are accepted and simply blank the labels.
    if (_nameLabel) _nameLabel->setString(name);
    if (_descriptionLabel) _descriptionLabel->setString(description);
    if (_icon && frame) _icon->setSpriteFrame(frame);
}
