// Where the playground puts things: units by their battle position, the kings, their banners and
// the default flags. Positions are those of the playground's own space (anchor-relative, see cccp).
#pragma once

#include "cocos2d.h"

#include "battlefield/battle_types.h"

struct UnitPlacement {
    cocos2d::Vec2 position;
    int z = 0;
};

// The body that is always drawn over every unit.
constexpr int kFrontmostBody = 106001;

// A unit's position and draw order: translatePostion of (x, y), raised by 100 when the battle is
// shown as test data; units with a larger battle y are drawn over smaller ones.
UnitPlacement unitPlacement(battlefield* bf, int x, int y, int bodyId, bool raised);

// The horizontal screen position of a battle x at battle y, before the anchor: see
// BattlefieldPlayground::translatePostion. A battle of width 0 puts everything at the left edge.
float battleScreenX(int width, int x, int y, float visibleWidth);
float battleScreenY(int y);

// The (shown + 1)-th banner of a side (0 left, 1 right).
cocos2d::Vec2 kingFlagPosition(int shown, int side);
cocos2d::Vec2 kingPosition(int side);
cocos2d::Vec2 defaultFlagPosition(int side);
