#pragma once
// One row of the battle's statistics panel: a unit's portrait in its quality frame, its damage
// and healing per second as figures, and as bars that grow or shrink at a steady speed.

#include <cstdint>

#include "cocos2d.h"

class ScaleX;

class BattlefieldInfoPanelItem : public cocos2d::Node {
public:
    // 1: figures to the right of the portrait (own side); 0: to the left, portrait mirrored.
    typedef int Direction;
    static const Direction kLeft = 0;
    static const Direction kRight = 1;

    // A bar of this many points shows a share of 1.
    static constexpr float kBarFullWidth = 170.0f;
    // Bars change width at this many points per second.
    static constexpr float kBarSpeed = 340.0f;

    static BattlefieldInfoPanelItem* createWithDirection(Direction d, int quality);
    virtual ~BattlefieldInfoPanelItem();
    bool initWith(Direction d, int quality);

    // Shows the portrait and the figures; true when a figure changed.
    bool setValue(cocos2d::SpriteFrame* portrait, int64_t damagePerSecond, int64_t healingPerSecond);
    // Sends the bars toward the widths of these shares of the full bar.
    void setPercent(float damageShare, float healingShare);

    cocos2d::Sprite* getFrame() const { return _frame; }
    cocos2d::Sprite* getPortrait() const { return _portrait; }
    cocos2d::Label* getDamageLabel() const { return _damageLabel; }
    cocos2d::Label* getHealingLabel() const { return _healingLabel; }
    cocos2d::Sprite* getDamageBar() const { return _damageBar; }
    cocos2d::Sprite* getHealingBar() const { return _healingBar; }
    ScaleX* getDamageAction() const { return _damageAction; }
    ScaleX* getHealingAction() const { return _healingAction; }

protected:
    BattlefieldInfoPanelItem();

private:
    cocos2d::Sprite* _portrait;
    cocos2d::Label* _damageLabel;
    cocos2d::Label* _healingLabel;
    cocos2d::Sprite* _healingBar;
    cocos2d::Sprite* _damageBar;
    ScaleX* _damageAction;
    ScaleX* _healingAction;
    int64_t _healingShown;
    int64_t _damageShown;
    cocos2d::Sprite* _frame;
};
