// The overlay on which the player picks the target of a king skill: it darkens the battlefield
// and floats a tappable head above every unit of the wanted force; tapping a head gives that
// unit to the battle as the target. One manager serves every selection of the process.
#pragma once

#include <map>
#include <utility>

#include "2d/CCNode.h"

namespace cocos2d {
class LayerColor;
class Menu;
} // namespace cocos2d

class BattlefieldPlayground;
class RoleSprite;

class HeadSelectorManager : public cocos2d::Node {
public:
    // The single manager, made on first use and kept for the life of the process.
    static HeadSelectorManager* getInstance();

    bool init() override;
    ~HeadSelectorManager() override;

    // Opens a selection over the playground (ending any selection still open first).
    void startWithGround(BattlefieldPlayground* playground);
    // Floats a head above the unit's sprite; nothing while no selection is open.
    void addHead(int id, RoleSprite* sprite);
    // Closes the selection: the overlay and the heads go, the manager leaves the playground.
    // Harmless when no selection is open.
    void stop();
    // A head was tapped: its tag is the unit to target.
    void onSelected(cocos2d::Ref* sender);
    // Spreads overlapping heads apart, a little every frame.
    void update(float dt) override;

    // One relaxation step of two heads at a and b (a moves first, b then moves away from the
    // new a). Heads more than 100 apart stay; heads at the same place part along x.
    static void relaxPair(cocos2d::Vec2& a, cocos2d::Vec2& b);

    BattlefieldPlayground* getPlayground() const { return _playground; }
    const std::map<int, std::pair<RoleSprite*, cocos2d::Node*>>& getHeads() const { return _heads; }
    cocos2d::LayerColor* getOverlay() const { return _overlay; }
    cocos2d::Menu* getMenu() const { return _menu; }

protected:
    HeadSelectorManager() = default;

    BattlefieldPlayground* _playground = nullptr;
    std::map<int, std::pair<RoleSprite*, cocos2d::Node*>> _heads;
    cocos2d::LayerColor* _overlay = nullptr;
    cocos2d::Menu* _menu = nullptr;
};
