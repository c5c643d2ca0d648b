// Effects on units and on the stage, and the stage shake. Unit effects that the core may end
// early carry ids (NodeRecoder) that it hands back to roleRemoveEffect.
#include "2d/CCActionInstant.h"
#include "2d/CCActionInterval.h"
#include "BattlefieldPlayground.h"
#include "EffectLoader.h"
#include "NodeFollow.h"
#include "NodeRecoder.h"
#include "RoleSprite.h"
#include "StageHooks.h"

using namespace cocos2d;

namespace {

// Used when a caller gives a lifetime of zero or less.
const float kDefaultSeconds = 5.0f;
// Stage effects use these z orders among the playground's children: back ones -99 and front ones
// 501.
const int kStageBackZ = -99;
const int kStageFrontZ = 501;

// The node stays for `seconds` and then removes itself. Any other action it runs, such as a
// follow, stops with it.
ActionInterval* lastFor(float seconds)
{
    return Sequence::create(DelayTime::create(seconds), RemoveSelf::create(), nullptr);
}

// One effect on a unit; back effects sit just below the unit's sprite, front effects just above.
void addUnitEffect(RoleSprite* sprite, const char* name, bool back, float seconds, int32_t position, float scale,
                   bool follow, int32_t* outId)
{
    // With no name nothing is made and *outId keeps its old value. A caller that starts the id at
    // 0 gets one that roleRemoveEffect skips.
    if (!name || !*name) return;
    Node* parent = sprite->getParent();
    if (!parent) return;
    Node* node = loadEffect(name, sprite->getDirection());
    if (!node) return;
    if (back) node->setTag(battlescene::kBackEffectTag);
    // An id is written only for an effect that was really made, so the caller can find the node
    // again later.
    if (outId) *outId = (new NodeRecoder(node))->id;

    const Vec2 hit = sprite->getHitPoint(position);
    // Back effects get the sprite's z minus 1 and front effects plus 1, so they sit next to the
    // unit in the same parent.
    parent->addChild(node, sprite->getLocalZOrder() + (back ? -1 : 1));
    node->setPosition(parent->convertToNodeSpace(sprite->convertToWorldSpace(hit)));
    node->runAction(lastFor(seconds));
    if (!follow) {
        // Example: loadEffect mirrored an armature to x scale -1, and scale is 2. The effect ends
        // at (-2, 2).
        node->setScale(scale * node->getScaleX(), scale);  // a mirrored effect stays mirrored
        return;
    }
    // A following effect also takes the unit's own scale, so a unit flipped by a negative x scale
    // flips its effect too.
    node->setScale(scale * node->getScaleX() * sprite->getScaleX(), scale * sprite->getScaleY());
    node->runAction(NodeFollow::create(sprite, hit * sprite->getScaleY(), true, true, true));
}

void addStageLayerEffect(BattlefieldPlayground* playground, const char* name, int z, const Vec2& position,
                         float seconds, float scale)
{
    if (!name || !*name) return;
    Node* node = loadEffect(name, 0);
    if (!node) return;
    playground->addChild(node, z);
    node->setPosition(position);
    node->runAction(lastFor(seconds));
    node->setScale(scale * node->getScaleX(), scale);
}

} // namespace

namespace battlescene {

void roleAddEffect(role* r, const char* front, const char* back, float seconds, int32_t position, float scale,
                   int32_t follow, int32_t* outFirst, int32_t* outSecond)
{
    RoleSprite* sprite = r ? static_cast<RoleSprite*>(r->sprite) : nullptr;
    if (!sprite) return;
    // Both layers share the same lifetime, position and scale.
    if (seconds <= 0) seconds = kDefaultSeconds;
    if (scale <= 0) scale = 1.0f;
    // Back is made before front, so outFirst receives the back effect's id and outSecond the
    // front's.
    addUnitEffect(sprite, back, true, seconds, position, scale, follow != 0, outFirst);
    addUnitEffect(sprite, front, false, seconds, position, scale, follow != 0, outSecond);
}

void roleRemoveEffect(role*, int32_t first, int32_t second)
{
    // An id of 0 means no effect was recorded for that layer.
    for (int32_t id : {first, second}) {
        if (id == 0) continue;
        // An effect that has already gone is no longer registered: nothing to do.
        if (Node* node = NodeRecoder::find(id)) node->removeFromParentAndCleanup(true);
    }
}

void addStageEffect(battlefield* bf, const char* front, const char* back, float seconds, float scale, int32_t x,
                    int32_t y)
{
    BattlefieldPlayground* playground = BattlefieldPlayground::of(bf);
    if (!playground) return;
    // x and y are battle coordinates, turned into playground space.
    const Vec2 position = BattlefieldPlayground::translatePostion(bf, x, y);
    if (seconds <= 0) seconds = kDefaultSeconds;
    if (scale <= 0) scale = 1.0f;
    addStageLayerEffect(playground, back, kStageBackZ, position, seconds, scale);
    addStageLayerEffect(playground, front, kStageFrontZ, position, seconds, scale);
}

void shakeStage(battlefield* bf)
{
    BattlefieldPlayground* playground = BattlefieldPlayground::of(bf);
    if (!playground) return;
    // The ground shakes when there is one, else the playground's parent.
    Node* target = playground->getGround() ? playground->getGround() : playground->getParent();
    if (!target) return;
    // The moves add up to zero (-10 + 20 - 20 + 20 - 10), so after 0.4 s the target is back where
    // it started.
    target->runAction(Sequence::create(MoveBy::create(0.05f, Vec2(0, -10)), MoveBy::create(0.1f, Vec2(0, 20)),
                                       MoveBy::create(0.1f, Vec2(0, -20)), MoveBy::create(0.1f, Vec2(0, 20)),
                                       MoveBy::create(0.05f, Vec2(0, -10)), nullptr));
}

} // namespace battlescene
