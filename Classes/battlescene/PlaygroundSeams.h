// Switches for the parts of the battle presentation that other areas build: each is turned on
// once that area's class is in the tree, and the code behind it then takes part.
#pragma once

// The unit sprite and its title bar.
#define BATTLESCENE_HAS_ROLE_SPRITE 1
// The king's banner sprite.
#define BATTLESCENE_HAS_KING_FLAG 1
// The battle HUD.
#define BATTLESCENE_HAS_BATTLE_UI 1
// The skill damage records and the target selection overlay.
#define BATTLESCENE_HAS_SKILL_RECORD 1
#define BATTLESCENE_HAS_HEAD_SELECTOR 1
// The effect loader used to warm up animations.
#define BATTLESCENE_HAS_LOAD_EFFECT 1
// Rewards flying from the ground to the reward list.
#define BATTLESCENE_HAS_FLY_REWARD 1
