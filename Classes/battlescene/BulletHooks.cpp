// Bullets in flight and waves: arrows arc and turn along their path with a streak behind them,
// fireballs fly straight, lightning stretches between caster and target; a wave sweeps across
// the field. Every node made here removes itself when its flight is over.
#include <algorithm>
#include <cmath>

#include "2d/CCActionInstant.h"
#include "2d/CCActionInterval.h"
#include "2d/CCMotionStreak.h"
#include "2d/CCParticleSystem.h"
#include "BattlefieldPlayground.h"
#include "EffectLoader.h"
#include "JumpAndRotateBy.h"
#include "Line.h"
#include "NodeFollow.h"
#include "RoleSprite.h"
#include "StageHooks.h"
#include "battlefield/battlefield.h"
#include "battlefield/bullet.h"
#include "battlefield/wave.h"

using namespace cocos2d;

namespace {

const float kArrowLinger = 0.3f;   // an arrow stays where it landed this long
const float kArrowTail = -60.0f;   // the streak follows this far behind the arrow's point
const float kWaveHeight = 60;      // waves sweep at this battle depth

RoleSprite* spriteOf(role* r) { return r ? static_cast<RoleSprite*>(r->sprite) : nullptr; }

std::string displayName(const char* field, const char* fallback = "")
{
    std::string name = boundedName(field, BATTLE_NAME_LEN);
    return name.empty() ? std::string(fallback) : name;
}

// The flight of one bullet: its two sprites, the parent it is drawn in and its ends in world space.
struct Flight {
    RoleSprite* from;
    RoleSprite* to;
    Node* parent;
    int z;         // the target sprite's z order
    Vec2 start;    // world space
    Vec2 end;      // world space
    Vec2 delta() const { return end - start; }
    Vec2 inParent(const Vec2& world) const { return parent->convertToNodeSpace(world); }
};

ActionInterval* arcFlight(float seconds, const Vec2& delta, float height)
{
    return Sequence::create(JumpAndRotateBy::create(seconds, delta, height, 1), DelayTime::create(kArrowLinger),
                            RemoveSelf::create(), nullptr);
}

void fireArrow(const bullet* b, const Flight& f, float seconds)
{
    const std::string name = displayName(b->display_name, "2");
    const float scale = b->display_scale > 0 ? b->display_scale : 1.0f;
    const std::string trail = displayName(b->display_name2);

    // Arrows fly even when the player turned effects off: they show who shoots whom.
    Node* arrow = loadBullet(name.c_str(), true);
    if (!arrow) return;
    const Vec2 delta = f.delta();
    arrow->setScale(scale);
    arrow->setPosition(f.inParent(f.start));
    arrow->setRotation(delta.x >= 0 ? -45.0f : -135.0f);
    f.parent->addChild(arrow, f.z - 1);
    const float height = std::fabs(delta.x) * 0.25f;

    if (b->tail_disabled == 0) {
        if (MotionStreak* streak = MotionStreak::create(0.3f, 1.0f, 4.0f, Color3B(255, 255, 255), "battlefield/white.png")) {
            streak->setPosition(f.inParent(arrow->convertToWorldSpace(Vec2(kArrowTail, 0))));
            streak->setStartingPositionInitialized(false);
            f.parent->addChild(streak, f.z - 1);
            streak->runAction(NodeFollow::create(arrow, Vec2(kArrowTail, 0), true, false, false));
        }
    }
    arrow->runAction(arcFlight(seconds, delta, height));

    if (!trail.empty()) {
        if (ParticleSystemQuad* particle = loadParticle(trail.c_str())) {
            particle->setScale(b->display_scale2);
            particle->setPosition(f.start);
            f.parent->addChild(particle, f.z);
            particle->runAction(arcFlight(seconds, delta, height));
        }
    }
}

void fireFireball(const bullet* b, const Flight& f, float seconds)
{
    const std::string name = displayName(b->display_name, "effect_0023_00");
    const float scale = b->display_scale > 0 ? b->display_scale : 0.75f;
    const std::string particleName = displayName(b->display_name2);

    Node* ball = loadBullet(name.c_str(), false);
    if (!ball) return;
    const Vec2 delta = f.delta();
    ball->setScale(scale);
    const float angle = JumpAndRotateBy::headingDegrees(delta.x, delta.y);
    if (delta.x >= 0) {
        ball->setRotation(angle);
    } else {
        ball->setScaleX(-scale);
        ball->setRotation(angle + 180);
    }
    ball->setPosition(f.inParent(f.start));
    ball->setVisible(false);
    ball->runAction(Sequence::create(DelayTime::create(std::min(seconds, 0.1f)), Show::create(), nullptr));
    ball->runAction(Sequence::create(MoveBy::create(seconds, delta), RemoveSelf::create(), nullptr));
    f.parent->addChild(ball, f.z);

    if (!particleName.empty()) {
        if (ParticleSystemQuad* particle = loadParticle(particleName.c_str())) {
            particle->setScale(b->display_scale2);
            particle->setPosition(f.start);
            f.parent->addChild(particle, f.z);
            particle->runAction(Sequence::create(MoveBy::create(seconds, delta), RemoveSelf::create(), nullptr));
        }
    }
}

void fireLightning(const bullet* b, const Flight& f, float seconds)
{
    const float scale = b->display_scale > 0 ? b->display_scale : 1.0f;
    const int direction = f.from->getDirection();
    const std::string startName = displayName(b->display_name3);
    const std::string bodyName = displayName(b->display_name, "effect_0036b_00");
    const std::string endName = displayName(b->display_name4, "effect_0035c_00");

    Node* startPart = startName.empty() ? nullptr : loadEffect(startName.c_str(), direction);
    Node* body = loadEffect(bodyName.c_str(), direction);
    Node* endPart = loadEffect(endName.c_str(), direction);
    // Hidden or missing parts leave plain nodes in their places.
    if (!startPart) startPart = Node::create();
    if (!body) body = Node::create();
    if (!endPart) endPart = Node::create();
    for (Node* part : {startPart, body, endPart}) part->setScale(scale);

    Line* line = Line::create(body, startPart, endPart);
    if (!line) return;
    f.parent->addChild(line, f.z + 1);
    line->setPosition(f.inParent(f.start));
    line->setTailOffset(f.delta());
    line->setFollow(f.from, f.to);
    line->runAction(Sequence::create(DelayTime::create(seconds), RemoveSelf::create(), nullptr));
}

} // namespace

namespace battlescene {

void bulletFire(bullet* b, role* from, role* to, float seconds, int32_t position)
{
    if (!b) return;
    // A bullet without a shooter on stage (the core allows one) or without a target on stage
    // has nowhere to fly from or to: nothing is drawn.
    RoleSprite* fromSprite = spriteOf(from);
    RoleSprite* toSprite = spriteOf(to);
    if (!fromSprite || !toSprite || !toSprite->getParent()) return;

    Flight f{fromSprite, toSprite, toSprite->getParent(), toSprite->getLocalZOrder(), Vec2::ZERO, Vec2::ZERO};
    switch (b->kind) {
    case BULLET_ARROW:
        f.start = fromSprite->convertToWorldSpace(fromSprite->getAttackPoint());
        f.end = toSprite->convertToWorldSpace(toSprite->getHitPoint(EFFECT_POSITION_HEAD));
        fireArrow(b, f, seconds);
        break;
    case BULLET_FIREBALL:
        f.start = fromSprite->convertToWorldSpace(position == EFFECT_POSITION_BASE
                                                      ? fromSprite->getHitPoint(EFFECT_POSITION_BASE)
                                                      : fromSprite->getAttackPoint());
        f.end = toSprite->convertToWorldSpace(toSprite->getHitPoint(position));
        fireFireball(b, f, seconds);
        break;
    case BULLET_LIGHTNING:
        f.start = fromSprite->convertToWorldSpace(fromSprite->getAttackPoint());
        f.end = toSprite->convertToWorldSpace(toSprite->getHitPoint(EFFECT_POSITION_HEAD));
        fireLightning(b, f, seconds);
        break;
    default:  // plain bullets and unknown kinds are not drawn
        break;
    }
}

void waveCreate(battlefield* bf, wave* w)
{
    BattlefieldPlayground* playground = BattlefieldPlayground::of(bf);
    if (!playground || !w) return;
    RoleSprite* owner = spriteOf(battlefield_get_role(bf, w->owner));
    const int direction = owner ? owner->getDirection() : 0;
    const std::string name = boundedName(w->effect, BATTLE_NAME_LEN);
    Node* node = loadEffect(name.c_str(), direction);
    if (!node) return;

    const Vec2 from = BattlefieldPlayground::translatePostion(bf, w->from, kWaveHeight);
    const Vec2 to = BattlefieldPlayground::translatePostion(bf, w->to, kWaveHeight);
    // A wave that does not move forward has no travel time: it arrives at once.
    const float seconds = w->speed > 0 ? static_cast<float>(std::abs(w->to - w->from)) / static_cast<float>(w->speed) : 0.0f;
    playground->addChild(node, 1000);
    node->setPosition(from);
    node->runAction(Sequence::create(MoveTo::create(seconds, to), RemoveSelf::create(), nullptr));
}

} // namespace battlescene
