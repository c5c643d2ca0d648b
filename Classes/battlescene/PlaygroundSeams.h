// The battle HUD is in the tree; the battle functions for scripts still test this switch.
#pragma once

#define BATTLESCENE_HAS_BATTLE_UI 1
