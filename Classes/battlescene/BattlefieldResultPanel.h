#pragma once
// The end-of-battle panel: a dark layer over the whole screen with the victory or defeat banner
// sliding up, the player's king in a victory or stunned pose, the battle's rewards in a scrolling
// grid, the king experience gained, and the statistics, replay and exit buttons that appear after
// half a second. It takes every touch that reaches it.

#include <vector>

#include "cocos2d.h"
#include "battlescene/BattlefieldUI.h"
#include "battlefield/battle_types.h"

namespace cocos2d {
namespace ui {
class ScrollView;
}
} // namespace cocos2d

class RewardItem;
class RoleSprite;

class BattlefieldResultPanel : public cocos2d::LayerColor {
public:
    // Reward grid: four columns of 120 x 130 points in a 500 x 200 list.
    static const int kGridColumns = 4;

    // win: the banner is the victory one; hasHandler: a lost battle gets the (hidden) buy-back
    // button.
    static BattlefieldResultPanel* createWithInfo(bool win, BattlefieldUI* hud, bool hasHandler);
    virtual ~BattlefieldResultPanel();
    bool initWithInfo(bool win, BattlefieldUI* hud, bool hasHandler);

    // Fills the panel: the given rewards, or the battle's own when none are given; the king; the
    // sparks of a victory. Pauses the background music until the panel leaves the stage.
    void show(battlefield* battle, const std::vector<BattlefieldUI::Reward>& rewards);
    // The level-up effect: the scripts' own layer when they give one, otherwise the built-in
    // picture; the king's level-up armatures play either way. The buttons wait two seconds.
    void showBattlefieldLevelup();

    void onExit() override;
    bool onTouchBegan(cocos2d::Touch* touch, cocos2d::Event* event) override;
    void onTouchEnded(cocos2d::Touch* touch, cocos2d::Event* event) override;

    cocos2d::Node* getContent() const { return _content; }
    const std::vector<RewardItem*>& getItems() const { return _items; }
    RoleSprite* getHero() const { return _hero; }
    cocos2d::ui::ScrollView* getRewardList() const { return _rewardList; }
    cocos2d::Label* getExperienceLabel() const { return _experienceLabel; }
    cocos2d::Menu* getButtonMenu() const { return _buttonMenu; }
    cocos2d::MenuItem* getBuyItem() const { return _buyItem; }

    // Where the i-th of n reward items stands, and the list's inner height for n items.
    static float gridHeight(int n);
    static cocos2d::Vec2 gridPosition(int i, int n);

protected:
    BattlefieldResultPanel();

private:
    void addSpark();

    cocos2d::Node* _content;
    std::vector<RewardItem*> _items;
    BattlefieldUI* _hud;
    RoleSprite* _hero;
    cocos2d::ui::ScrollView* _rewardList;
    cocos2d::Label* _experienceLabel;
    cocos2d::Menu* _buttonMenu;
    cocos2d::MenuItem* _buyItem;
};
