#pragma once
// The battle's statistics panel: while open, it lists every unit of both forces that has a
// portrait, with its damage and healing per second as figures and as bars scaled to the best unit
// of its force. Own side on the left in green, the enemy on the right in red.

#include <map>

#include "battlescene/BattlefieldPanel.h"
#include "battlefield/battle_types.h"

namespace cocos2d {
namespace ui {
class ScrollView;
}
} // namespace cocos2d

class BattlefieldDock;
class BattlefieldInfoPanelItem;

class BattlefieldInfoPanel : public BattlefieldPanel {
public:
    // Rows are 70 points apart; five fill the list, the sixth makes it scroll.
    static const int kRowHeight = 70;

    static BattlefieldInfoPanel* createWithBattle(battlefield* battle, BattlefieldDock* dock);
    virtual ~BattlefieldInfoPanel();
    bool initWithBattle(battlefield* battle, BattlefieldDock* dock);

    // Showing starts the per-frame refresh, hiding stops it.
    void show() override;
    void hide() override;
    void update(float dt) override;

    // The row of a unit, made (and placed at the bottom of its force's list) on first request.
    BattlefieldInfoPanelItem* getItem(int id, int force, int quality);

    cocos2d::ui::ScrollView* getList(int force) const { return force == 0 ? _list0 : _list1; }
    const std::map<int, BattlefieldInfoPanelItem*>& getItems(int force) const { return force == 0 ? _items0 : _items1; }

protected:
    BattlefieldInfoPanel();

private:
    battlefield* _battle;
    std::map<int, BattlefieldInfoPanelItem*> _items0;
    std::map<int, BattlefieldInfoPanelItem*> _items1;
    cocos2d::ui::ScrollView* _list0;
    cocos2d::ui::ScrollView* _list1;
    BattlefieldDock* _dock;
};
