// How the battle core's reports about units change their sprites: every hook but roleEnter and
// roleLeave starts from the unit's sprite and does nothing without one; those two go through the
// battle's playground.
#include <string>

#include "cocos2d.h"

#include "battlefield/buffer.h"
#include "battlescene/BattlefieldPlayground.h"
#include "battlescene/PresentationHooks.h"
#include "battlescene/UnitPlacement.h"

#include "battlescene/RoleSprite.h"
#include "battlescene/TitleBar.h"

using namespace cocos2d;

namespace battlescene {


namespace {

// The core's sprite slot of a unit holds its RoleSprite; a null role or an empty slot gives null.
RoleSprite* spriteOf(role* r) { return r ? static_cast<RoleSprite*>(r->sprite) : nullptr; }

}  // namespace

void roleSetPosition(role* r, int32_t x, int32_t y)
{
    RoleSprite* sprite = spriteOf(r);
    if (!sprite) return;
    BattlefieldPlayground* playground = BattlefieldPlayground::of(r->battlefield);
    // Test data gets the raised placement.
    bool raised = playground && playground->isTestData();
    // Position and z-order come from the same placement, so the drawing order follows the battle
    // coordinates and the body.
    UnitPlacement place = unitPlacement(r->battlefield, x, y, r->appearance.body_id, raised);
    sprite->setPosition(place.position);
    sprite->setLocalZOrder(place.z);
}

void roleStartMove(role* r)
{
    if (RoleSprite* sprite = spriteOf(r)) sprite->setBaseAction("run1");
}

void roleStopMove(role* r)
{
    if (RoleSprite* sprite = spriteOf(r)) sprite->setBaseAction("idle1");
}

void roleStartFreeze(role* r)
{
    if (RoleSprite* sprite = spriteOf(r)) {
        // Sets the base action to return to and also plays it right away.
        sprite->setBaseAction("vertigo1");
        sprite->play("vertigo1", 100);
    }
}

void roleStopFreeze(role* r)
{
    if (RoleSprite* sprite = spriteOf(r)) {
        sprite->setBaseAction("idle1");
        sprite->play("idle1", 100);
    }
}

void roleSetHP(role* r, int64_t hp, int64_t hpMax)
{
    if (RoleSprite* sprite = spriteOf(r)) sprite->setHP(hp, hpMax);
}

void roleChangePower(role* r)
{
    if (RoleSprite* sprite = spriteOf(r)) sprite->setPower(r->power);
}

void roleAddBuffer(role* r, buffer* b)
{
    RoleSprite* sprite = spriteOf(r);
    // Without a title bar there are no counters to change, so the buffer is ignored.
    if (!sprite || !b || !sprite->getTitleBar()) return;
    // The buffer's first-count flag bit chooses which counter changes.
    sprite->getTitleBar()->addBuffer((b->flags & BUFFER_FLAG_FIRST_COUNT) != 0);
}

void roleRemoveBuffer(role* r, buffer* b)
{
    RoleSprite* sprite = spriteOf(r);
    if (!sprite || !b || !sprite->getTitleBar()) return;
    sprite->getTitleBar()->removeBuffer((b->flags & BUFFER_FLAG_FIRST_COUNT) != 0);
}

void roleHit(role* r, bullet*)
{
    if (RoleSprite* sprite = spriteOf(r)) sprite->play("hit1", 10);
}

void roleShowHurt(role* r, int64_t value, int32_t result)
{
    RoleSprite* sprite = spriteOf(r);
    if (!sprite) return;
    sprite->showNumber(value, false, result);
    // The number is always shown; a hurt that leaves the unit at or below 0 hit points also makes
    // death its base action.
    if (r->hp <= 0) sprite->setBaseAction("dead1");
}

void roleShowHealth(role* r, int64_t value, int32_t result)
{
    if (RoleSprite* sprite = spriteOf(r)) sprite->showNumber(value, true, result);
}

void roleCastSpell(role* r, const char* action, float)
{
    RoleSprite* sprite = spriteOf(r);
    if (!sprite) return;
    // A null action skips the animation, but the sound is still played.
    if (action) sprite->play(action, 100);
    // A unit without a weapon type has no attack sound.
    if (r->appearance.weapon_type[0] != '\0') {
        // strnlen is bounded by the array size, so a weapon type that fills the array without a
        // terminator is still read safely. For example "axe" becomes "axe_attack".
        std::string name(r->appearance.weapon_type,
                         strnlen(r->appearance.weapon_type, sizeof r->appearance.weapon_type));
        name += "_attack";
        battlescene::playSound(r->battlefield, name.c_str());
    }
}

void roleScale(role* r, float scale, float seconds)
{
    // Scales to an absolute value over the given seconds.
    if (RoleSprite* sprite = spriteOf(r))
        sprite->runAction(Sequence::create(ScaleTo::create(seconds, scale), nullptr));
}

void roleTmpScale(role* r, float factor, float seconds)
{
    RoleSprite* sprite = spriteOf(r);
    // A factor of 0 is skipped because the return step divides by it.
    if (!sprite || factor == 0.0f) return;
    // With 2 seconds the unit grows for 0.1 s, holds for 1.5 s and shrinks back in 0.4 s, 2 s in
    // all. With 0.3 seconds the hold is 0, so the effect takes 0.5 s.
    float hold = seconds - 0.5f;
    if (hold < 0.0f) hold = 0.0f;
    // ScaleBy is relative, so the unit returns to whatever scale it had before.
    sprite->runAction(Sequence::create(ScaleBy::create(0.1f, factor), DelayTime::create(hold),
                                       ScaleBy::create(0.4f, 1.0f / factor), nullptr));
}

void roleChangeDisplay(role* r, int32_t body, int32_t scaleDelta)
{
    if (RoleSprite* sprite = spriteOf(r)) sprite->changeBody(body, scaleDelta);
}


void roleEnter(role* r)
{
    if (!r) return;
    BattlefieldPlayground* playground = BattlefieldPlayground::of(r->battlefield);
    if (!playground) return;
    RoleSprite* sprite = playground->addSoldier(r);
    // body_scale is in hundredths: 180 gives a scale of 1.8.
    if (sprite) sprite->setScale(r->appearance.body_scale / 100.0f);
}

void roleLeave(role* r, int32_t dead)
{
    if (!r) return;
    BattlefieldPlayground* playground = BattlefieldPlayground::of(r->battlefield);
    // The dead flag is handed on to the playground unchanged.
    if (playground) playground->removeSoldier(r, dead);
}

}  // namespace battlescene
