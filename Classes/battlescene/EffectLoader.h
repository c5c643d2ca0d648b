// Loading of the battle's visual effects by name. An effect named N is an armature
// "battlefield/effect/N/N.ExportJson" playing "Animation1", else the numbered frames
// "battlefield/effect/N/000.png" to "010.png"; a bullet may also be the single image
// "battlefield/effect/N.png"; particles are "battlefield/particle/N.plist". Every loader gives
// null when nothing can be made, and nothing it makes is added anywhere.
#pragma once

#include <string>

#include "cocostudio/CCArmature.h"

namespace cocos2d {
class Node;
class Sprite;
class ParticleSystemQuad;
} // namespace cocos2d

// Whether the player's effect setting lets the effect show: always while "FightEffectSwitch" is
// on; otherwise as the scripts' `battlefield_effect_filter` answers (no filter hides everything,
// a filter that fails shows the effect).
bool isEffectShow(const char* name);

// The effect as an armature or as a frame animation; null when hidden or missing. A direction
// other than 0 mirrors armatures whose names ask for it.
cocos2d::Node* loadEffect(const char* name, int direction);

// The effect's armature playing "Animation1", with the naming rules: a name longer than three
// characters ending in '1' draws additively, one whose second-to-last character is '0' is
// mirrored for a direction other than 0.
cocostudio::Armature* loadEffectArmature(const char* name, int direction);

// A sprite playing the effect's numbered frames once (0.05 s each), then removing itself.
cocos2d::Sprite* loadEffectAnimateSprite(const char* name);

// A bullet's look: the armature playing "Animation1", else a node holding the single image.
// Hidden effects give null unless `always`.
cocos2d::Node* loadBullet(const char* name, bool always);

// The particle system of the name; the effect setting does not apply.
cocos2d::ParticleSystemQuad* loadParticle(const char* name);

// The text of a fixed-size name field of the battle core, which need not end in a NUL.
std::string boundedName(const char* field, size_t size);
