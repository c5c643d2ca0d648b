#pragma once
// The HUD's dock of unit heads: one head per unit of each force, kept in step with the units'
// figures. The dock itself is never drawn and takes no touches; its heads are where the statistics
// panel finds the units' portraits, and its visibility flag tells the HUD whether there is room
// for the skill buttons.

#include <map>

#include "battlescene/BattlefieldPanel.h"
#include "battlefield/battle_types.h"

class BattlefieldHead;
class RoleSprite;

class BattlefieldDock : public BattlefieldPanel {
public:
    CREATE_FUNC(BattlefieldDock);
    virtual ~BattlefieldDock();

    bool init() override;
    // Records the flag only: the dock's node stays invisible.
    void setVisible(bool visible) override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    // A head for the unit (a unit already in the dock is ignored); the heads of its force are
    // ordered by attack range again.
    void addHead(RoleSprite* sprite, role* unit);
    // The unit's head stays, with empty gauges and its last portrait.
    void removeHead(RoleSprite* sprite);
    void updateHeads();

    // The portrait frame of the unit with that id (force 0's heads first), with its force and
    // quality; null when no head has that id.
    cocos2d::SpriteFrame* getHeadSpriteFrame(int id, int* force, int* quality);

    // The flag set through setVisible (true after init).
    bool getVisibleFlag() const { return _visibleFlag; }
    cocos2d::ClippingNode* getClip() const { return _clip; }
    const std::map<int, BattlefieldHead*>& getHeads(int force) const { return force == 0 ? _heads0 : _heads1; }
    BattlefieldHead* findHead(int id, int* force = nullptr) const;

protected:
    BattlefieldDock();

private:
    cocos2d::ClippingNode* _clip;
    std::map<int, BattlefieldHead*> _heads0;
    std::map<int, BattlefieldHead*> _heads1;
    std::map<int, BattlefieldHead*>* _currentHeads;
    bool _visibleFlag;
};
