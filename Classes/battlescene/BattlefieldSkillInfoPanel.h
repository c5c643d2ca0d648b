#pragma once
// The tip of a king skill waiting for its target: name, icon and description at the bottom of
// the screen, above the whole battle.
#include <string>

#include "2d/CCLayer.h"

namespace cocos2d {
class Label;
class Sprite;
class SpriteFrame;
}

class BattlefieldSkillInfoPanel : public cocos2d::Layer {
public:
    CREATE_FUNC(BattlefieldSkillInfoPanel);
    bool init() override;

    // A null frame leaves the icon as it was.
    void setValue(const std::string& name, cocos2d::SpriteFrame* frame, const std::string& description);

    cocos2d::Sprite* getIcon() const { return _icon; }
    cocos2d::Label* getNameLabel() const { return _nameLabel; }
    cocos2d::Label* getDescriptionLabel() const { return _descriptionLabel; }

protected:
    BattlefieldSkillInfoPanel() = default;
    ~BattlefieldSkillInfoPanel() override = default;

    cocos2d::Sprite* _icon = nullptr;
    cocos2d::Label* _nameLabel = nullptr;
    cocos2d::Label* _descriptionLabel = nullptr;
};
