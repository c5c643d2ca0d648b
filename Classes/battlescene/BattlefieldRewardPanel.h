#pragma once
// The loot panel of a running battle: every reward kind collected so far, once, with its count,
// in rows of five that grow leftwards and downwards from the panel's top right corner, newest kind
// first.

#include <map>

#include "battlescene/BattlefieldPanel.h"
#include "battlefield/battle_types.h"

class RewardItem;

class BattlefieldRewardPanel : public BattlefieldPanel {
public:
    static const int kIconWidth = 120;
    static const int kIconHeight = 120;
    static const int kMarginLeft = 10;
    static const int kMarginRight = 10;
    static const int kMarginTop = 10;
    static const int kMarginBottom = 10;
    static const int kColumns = 5;

    CREATE_FUNC(BattlefieldRewardPanel);
    virtual ~BattlefieldRewardPanel();
    bool init() override;

    // Counts a collected reward: a kind already shown adds to its count, a new kind gets an item.
    void addReward(battlefield* battle, int type, int id, int value);
    // Lays the items out in the order of the battle's reward list and fits the background to
    // them; `added` (just made) is put in place at once, like every item while the panel is shut.
    void updateReward(battlefield* battle, RewardItem* added);

    RewardItem* findItem(int type, int id) const;
    // The place of the t-th shown kind, relative to the panel's top right corner.
    static cocos2d::Vec2 slotPosition(int t);

protected:
    BattlefieldRewardPanel();

private:
    std::map<int, std::map<int, RewardItem*>> _items;
};
