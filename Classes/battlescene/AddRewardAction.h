#pragma once
// An instant action that counts a collected reward in the battle HUD's loot list.

#include "cocos2d.h"

class BattlefieldPlayground;

class AddRewardAction : public cocos2d::ActionInstant {
public:
    // The playground is not retained: the action runs on a node inside the playground's tree.
    static AddRewardAction* createWith(BattlefieldPlayground* playground, int type, int id, int value);
    virtual ~AddRewardAction();

    AddRewardAction* clone() const override;
    AddRewardAction* reverse() const override;
    void update(float time) override;
    using cocos2d::ActionInstant::isDone;
    // True when there is no playground to count the reward in.
    virtual bool isDone();

    int getType() const { return _type; }
    int getId() const { return _id; }
    int getValue() const { return _value; }
    BattlefieldPlayground* getPlayground() const { return _playground; }

protected:
    AddRewardAction();

private:
    int32_t _type;
    int32_t _id;
    int32_t _value;
    BattlefieldPlayground* _playground;
};
