#pragma once
// One unit's head in the battle's dock: the portrait from the unit's figure, framed in the unit's
// quality colour, with its hit-point and power gauges.

#include "cocos2d.h"

#include "battlefield/battle_types.h"

class HPBar;
class RoleSprite;

class BattlefieldHead : public cocos2d::Node {
public:
    CREATE_FUNC(BattlefieldHead);
    virtual ~BattlefieldHead();

    bool init() override;

    // Binds the head to a unit's figure and the unit (nothing when that figure is bound already);
    // a null unit unbinds it and leaves its gauges empty.
    void setRole(RoleSprite* sprite, role* unit);

    // Refreshes the portrait and the gauges from the bound figure; unbound, both gauges are empty.
    using cocos2d::Node::update;
    void update();

    // The head's 90 x 90 square in its parent's space.
    using cocos2d::Node::getBoundingBox;
    virtual cocos2d::Rect getBoundingBox();

    // Shortest attack range first, then the smaller id.
    static bool rangeCompare(const BattlefieldHead* a, const BattlefieldHead* b);

    int getId() const { return _id; }
    RoleSprite* getRoleSprite() const { return _sprite; }
    role* getRole() const { return _role; }
    cocos2d::Sprite* getPortrait() const { return _portrait; }
    // The frame the portrait shows, or null while the figure has given none.
    cocos2d::SpriteFrame* getPortraitFrame() const { return _portraitFrame; }
    HPBar* getHPBar() const { return _hpBar; }
    HPBar* getPowerBar() const { return _powerBar; }
    cocos2d::Sprite* getFrame() const { return _frame; }
    int getRange() const { return _range; }
    int getOrder() const { return _order; }
    void setOrder(int order) { _order = order; }

    // The frame image of a quality; qualities outside 1 to 7 use the first.
    static std::string qualityFrameImage(int quality);

protected:
    BattlefieldHead();

private:
    void showPortrait(cocos2d::SpriteFrame* frame);

    int32_t _id;
    RoleSprite* _sprite;
    role* _role;
    cocos2d::Sprite* _portrait;
    HPBar* _hpBar;
    HPBar* _powerBar;
    cocos2d::Sprite* _frame;
    int32_t _range;
    int32_t _order;
    cocos2d::SpriteFrame* _portraitFrame;  // retained
};
