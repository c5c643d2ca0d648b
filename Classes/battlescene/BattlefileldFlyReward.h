#pragma once
// A reward a dying unit dropped: it jumps out of the unit and lies on the ground until the player
// taps it or the battle ends, then flies to the HUD's loot list, which counts it.

#include "cocos2d.h"

#include "battlefield/battle_types.h"

class BattlefieldPlayground;

class BattlefileldFlyReward : public cocos2d::Node {
public:
    // Rewards without an image of their own show this on the ground and their real icon in flight.
    static const char* const kCommonImage;
    static const char* const kDropSound;

    static BattlefileldFlyReward* create(int type, int id, int value);
    virtual ~BattlefileldFlyReward();
    using cocos2d::Node::init;
    bool init(int type, int id, int value);

    // Swaps the ground image for the real icon (rewards with an image of their own keep it).
    void showIcon();

    // The image a reward shows on the ground.
    static const char* groundImage(int type, int id);

    cocos2d::Node* getIcon() const { return _icon; }
    // Null when the ground image could not be loaded: the reward is then invisible but still
    // collected.
    cocos2d::Sprite* getImage() const { return _image; }
    int getType() const { return _type; }
    int getId() const { return _id; }
    int getValue() const { return _value; }

protected:
    BattlefileldFlyReward();

private:
    cocos2d::Node* _icon;
    cocos2d::Sprite* _image;
    int32_t _type;
    int32_t _id;
    int32_t _value;
};

// Sends a reward lying on the ground to the loot list: it shows its real icon, waits `delay` plus
// 0.3 s, flies to the top right corner in 0.5 s, is counted by the HUD and removes itself. Any
// other node is left alone.
void rewardOnTheGroundFlyToList(cocos2d::Node* node, BattlefieldPlayground* playground, float delay);

// The hook battlescene::roleDropReward (declared in PresentationHooks.h) is defined beside this
// class: a dropped reward hops out of the unit's figure onto the ground, where a tap within 50
// points takes it.
