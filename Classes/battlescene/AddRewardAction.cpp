/*
 * Counts one collected reward in the battle HUD as an instant action: createWith stores the
 * playground and the reward's type, id and value, then autoreleases the action, and clone builds a
 * new one from the same four values.
 */
#include "AddRewardAction.h"

#include "battlescene/BattlefieldPlayground.h"
#include "battlescene/BattlefieldUI.h"

AddRewardAction::AddRewardAction() : _type(0), _id(0), _value(0), _playground(nullptr) {}

AddRewardAction::~AddRewardAction() {}

AddRewardAction* AddRewardAction::createWith(BattlefieldPlayground* playground, int type, int id, int value)
{
    auto* action = new AddRewardAction();
    action->_playground = playground;
    action->_type = type;
    action->_id = id;
    action->_value = value;
    action->autorelease();
    return action;
}

AddRewardAction* AddRewardAction::clone() const { return createWith(_playground, _type, _id, _value); }

AddRewardAction* AddRewardAction::reverse() const { return nullptr; }

void AddRewardAction::update(float)
{
    // Running the action does nothing when there is no playground or the playground has no HUD.
    if (!_playground) return;
    if (BattlefieldUI* hud = _playground->getHUD()) hud->addReward(_type, _id, _value);
}

bool AddRewardAction::isDone() { return _playground == nullptr; }
