/*
 * Builds the rewards a dying unit drops and sends them to the HUD's loot list. `create` and `init`
 * pick the ground image from a fixed table. Any other reward gets the common image, a hidden icon
 * built by the scripts, and a drop sound. `roleDropReward` puts the reward beside the unit's
 * sprite, plays a hop, attaches a tap listener and records the reward with the playground. A tap
 * hands the reward to `rewardOnTheGroundFlyToList`, which stops its hop and its listeners before
 * the flight, so the same reward cannot be sent twice by later taps.
 */
#include "BattlefileldFlyReward.h"

#include "audio/SimpleAudioEngine.h"
#include "battlescene/AddRewardAction.h"
#include "battlescene/BattlefieldPlayground.h"
#include "battlescene/BattlefieldUI.h"
#include "battlescene/PresentationHooks.h"
#include "battlescene/RoleSprite.h"
#include "cccp.h"

USING_NS_CC;

const char* const BattlefileldFlyReward::kCommonImage = "icon/111.png";
const char* const BattlefileldFlyReward::kDropSound = "sound/UI_diaoluoputong.mp3";

namespace {

struct FixedImage {
    int type;
    int id;
    const char* image;
};

const FixedImage kFixedImages[] = {
    {90, 2, "icon/101.png"},        {90, 3, "icon/102.png"},        {41, 410001, "icon/105.png"},
    {41, 410002, "icon/106.png"},   {41, 410003, "icon/107.png"},   {41, 410004, "icon/108.png"},
};

// A tap this far from the reward's origin, or nearer, on both axes takes it.
const float kTapReach = 50.0f;

} // namespace

BattlefileldFlyReward::BattlefileldFlyReward() : _icon(nullptr), _image(nullptr), _type(0), _id(0), _value(0) {}

BattlefileldFlyReward::~BattlefileldFlyReward() {}

BattlefileldFlyReward* BattlefileldFlyReward::create(int type, int id, int value)
{
    auto* reward = new BattlefileldFlyReward();
    if (reward->init(type, id, value)) {
        reward->autorelease();
        return reward;
    }
    delete reward;
    return nullptr;
}

// Linear search, first match wins: (90, 2) gives "icon/101.png", while (90, 4) is not listed and
// gives kCommonImage.
const char* BattlefileldFlyReward::groundImage(int type, int id)
{
    for (const auto& f : kFixedImages)
        if (f.type == type && f.id == id) return f.image;
    return kCommonImage;
}

bool BattlefileldFlyReward::init(int type, int id, int value)
{
    if (!Node::init()) return false;
    _type = type;
    _id = id;
    _value = value;
    const char* image = groundImage(type, id);
    // Compared by pointer, which works because groundImage returns the kCommonImage pointer itself
    // for every pair outside the table.
    if (image == kCommonImage) {
        _icon = BattlefieldUI::createIcon(type, id, 0, false, false);
        if (_icon) {
            addChild(_icon);
            _icon->setVisible(false);
        }
        const std::string sound = FileUtils::getInstance()->fullPathForFilename(kDropSound);
        CocosDenshion::SimpleAudioEngine::getInstance()->playEffect(sound.c_str(), false, 1.0f, 0.0f, 1.0f);
    }
    // Drawn above the icon. A missing image leaves a reward that is still collected and counted.
    _image = Sprite::create(image);
    if (_image) addChild(_image);
    return true;
}

void BattlefileldFlyReward::showIcon()
{
    if (!_icon) return;
    if (_image) _image->setVisible(false);
    _icon->setVisible(true);
}

void rewardOnTheGroundFlyToList(Node* node, BattlefieldPlayground* playground, float delay)
{
    auto* reward = dynamic_cast<BattlefileldFlyReward*>(node);
    if (!reward) return;
    // Ends a hop still running and removes the tap listener, so a second tap on the same reward
    // does nothing.
    reward->stopAllActions();
    reward->getEventDispatcher()->removeEventListenersForTarget(reward);
    // The icon swap runs at once, before the wait, so the reward flies showing its real icon.
    reward->runAction(Sequence::create(
        CallFunc::create([reward]() { reward->showIcon(); }), DelayTime::create(delay + 0.3f),
        MoveTo::create(0.5f, cccp(-50, -20, "rt")),
        AddRewardAction::createWith(playground, reward->getType(), reward->getId(), reward->getValue()),
        RemoveSelf::create(), nullptr));
}

namespace battlescene {

void roleDropReward(role* r, int32_t type, int32_t id, int32_t value)
{
    // No unit, no sprite or a sprite outside the scene means nothing drops.
    auto* sprite = r ? static_cast<RoleSprite*>(r->sprite) : nullptr;
    if (!sprite || !sprite->getParent()) return;
    auto* reward = BattlefileldFlyReward::create(type, id, value);
    if (!reward) return;
    Node* parent = sprite->getParent();
    // Same z order as the unit's sprite, so the reward is drawn among the units.
    parent->addChild(reward, sprite->getLocalZOrder());

    const Vec2 hit = sprite->getHitPoint(EFFECT_POSITION_HEAD);
    reward->setPosition(parent->convertToNodeSpace(sprite->convertToWorldSpace(hit)));
    reward->setVisible(false);
    // Anchored at its bottom middle, so the squash-and-stretch after landing keeps its foot on the
    // ground.
    reward->setAnchorPoint(Vec2(0.5f, 0));

    // The hop's length comes from the standard generator, never the battle's own draws.
    const int hop = int(double(rand()) / 2147483647.0 * 100.0) % 100 + 20;
    reward->runAction(Sequence::create(Show::create(),
                                       JumpBy::create(hop / 200.0f, Vec2(float(hop), -40 - hit.y), float(hop), 1),
                                       ScaleTo::create(0.1f, 1.0f, 0.8f), ScaleTo::create(0.1f, 1.0f, 1.1f),
                                       ScaleTo::create(0.1f, 1.0f, 1.0f), nullptr));

    BattlefieldPlayground* playground = BattlefieldPlayground::of(r->battlefield);
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [reward, playground](Touch* touch, Event*) {
        const Vec2 p = reward->convertToNodeSpace(touch->getLocation());
        // The test is in the reward's own space: a tap at (30, -45) takes it, and one at (60, 0)
        // misses.
        if (p.x < -kTapReach || p.x > kTapReach || p.y < -kTapReach || p.y > kTapReach) return false;
        if (playground) playground->removeReward(reward);
        rewardOnTheGroundFlyToList(reward, playground, 0);
        return true;
    };
    reward->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, reward);
    // Without a playground, the reward is still shown and tappable but not recorded.
    if (playground) playground->recordReward(reward);
}

} // namespace battlescene
