/*
 * Keeps, for each node with actions, a heap Element in the _targets list, which fixes the run
 * order, plus a _hash entry from the node to that list position for quick lookup. update walks the
 * list, steps each action, then stops and removes those that are done. Because a stepping action
 * can remove actions or whole targets, removal is deferred. currentActionSalvaged keeps the
 * stepping action alive until its step returns, and _currentTargetSalvaged keeps the Element being
 * processed until its pass ends. While _updating is set, deleteElement only nulls the list slot,
 * and update erases it later.
 */
#include "2d/CCActionManager.h"

#include <algorithm>

#include "2d/CCNode.h"
#include "base/ccMacros.h"

namespace cocos2d {

ActionManager::ActionManager() : _currentTarget(nullptr), _currentTargetSalvaged(false), _updating(false) {}

ActionManager::~ActionManager() { removeAllActions(); }

ActionManager::Element* ActionManager::find(const Node* target) const
{
    auto it = _hash.find(target);
    // The map holds a list iterator, so the Element is reached by dereferencing it. A deleted
    // target has no map entry and yields null.
    return it == _hash.end() ? nullptr : *it->second;
}

void ActionManager::deleteElement(Element* element)
{
    auto it = _hash.find(element->target);
    // Returns early for an Element no longer in the map, so deleting one twice does nothing.
    if (it == _hash.end()) return;
    if (_updating) {
        // The update loop may hold an iterator to this entry: it erases the empty slot itself.
        *it->second = nullptr;
    } else {
        _targets.erase(it->second);
    }
    _hash.erase(it);
    // Actions are moved out before the delete, so the Element is out of the map and freed before
    // any release can run an action's destructor.
    std::vector<Action*> actions;
    actions.swap(element->actions);
    Node* target = element->target;
    delete element;
    for (Action* a : actions) a->release();
    // Last: releasing the target may destroy it, and its destructor calls back into this manager.
    target->release();
}

void ActionManager::removeActionAtIndex(ssize_t index, Element* element)
{
    Action* action = element->actions[index];
    if (action == element->currentAction && !element->currentActionSalvaged) {
        // The action is stepping right now: keep it alive until its step returns.
        element->currentAction->retain();
        element->currentActionSalvaged = true;
    }
    element->actions.erase(element->actions.begin() + index);
    // Keeps update's loop on the next unvisited action. With actionIndex 2, removing index 1 or 2
    // sets it to 1; the loop's increment then lands on index 2, where the following action has
    // slid.
    if (element->actionIndex >= index) {
        element->actionIndex--;
    }
    action->release();
    // An emptied Element that update is processing is only marked. update deletes it after its
    // pass, unless an action was added in the meantime.
    if (element->actions.empty()) {
        if (_currentTarget == element) {
            _currentTargetSalvaged = true;
        } else {
            deleteElement(element);
        }
    }
}

void ActionManager::pauseTarget(Node* target)
{
    if (Element* element = find(target)) element->paused = true;
}

void ActionManager::resumeTarget(Node* target)
{
    if (Element* element = find(target)) element->paused = false;
}

Vector<Node*> ActionManager::pauseAllRunningActions()
{
    // Only targets that were running are paused and returned, so passing the result to
    // resumeTargets wakes exactly those; slots nulled during update are skipped.
    Vector<Node*> idsWithActions;
    for (Element* element : _targets) {
        if (element && !element->paused) {
            element->paused = true;
            idsWithActions.pushBack(element->target);
        }
    }
    return idsWithActions;
}

void ActionManager::resumeTargets(const Vector<Node*>& targetsToResume)
{
    for (Node* node : targetsToResume) resumeTarget(node);
}

void ActionManager::addAction(Action* action, Node* target, bool paused)
{
    if (!action || !target) return;
    // One action object runs on one node at a time: starting it again elsewhere would leave a
    // copy in the first node's list that is never removed and steps without a target.
    if (Element* running = find(action->getOriginalTarget())) {
        if (std::find(running->actions.begin(), running->actions.end(), action) != running->actions.end()) {
            CCLOG("ActionManager::addAction: the action is already running; run a clone instead");
            return;
        }
    }
    Element* element = find(target);
    if (!element) {
        // The paused argument is used only when the Element is new; an existing target keeps its
        // own paused state.
        element = new Element{target, {}, 0, nullptr, false, paused};
        target->retain();
        _targets.push_back(element);
        // std::list iterators remain valid when other elements are inserted or erased, so the
        // stored iterator keeps pointing at this Element.
        _hash[target] = std::prev(_targets.end());
    }
    if (std::find(element->actions.begin(), element->actions.end(), action) != element->actions.end()) {
        CCLOG("ActionManager::addAction: the action is already running on this target");
        return;
    }
    // If added during update to the target being processed, the action is still stepped in that
    // pass, because the loop indexes the vector and rereads its size each time.
    element->actions.push_back(action);
    action->retain();
    action->startWithTarget(target);
}

void ActionManager::removeAllActions()
{
    // Targets are copied first because each removal can erase an Element from _targets, which
    // would break a loop running over that list.
    std::vector<Node*> targets;
    for (Element* element : _targets) {
        if (element) targets.push_back(element->target);
    }
    for (Node* target : targets) removeAllActionsFromTarget(target);
}

void ActionManager::removeAllActionsFromTarget(Node* target)
{
    if (!target) return;
    Element* element = find(target);
    if (!element) return;
    // Same deferral as in removeActionAtIndex: the action now stepping is retained, so clearing
    // the list cannot destroy it before its step returns.
    if (std::find(element->actions.begin(), element->actions.end(), element->currentAction) !=
            element->actions.end() &&
        !element->currentActionSalvaged) {
        element->currentAction->retain();
        element->currentActionSalvaged = true;
    }
    std::vector<Action*> actions;
    actions.swap(element->actions);
    // Set to -1 so that update's increment restarts at index 0 on the now empty list, which
    // includes any action added later in the same step.
    element->actionIndex = -1;
    if (_currentTarget == element) {
        _currentTargetSalvaged = true;
        for (Action* a : actions) a->release();
    } else {
        for (Action* a : actions) a->release();
        deleteElement(element);
    }
}

void ActionManager::removeAction(Action* action)
{
    if (!action) return;
    Element* element = find(action->getOriginalTarget());
    if (!element) return;
    auto it = std::find(element->actions.begin(), element->actions.end(), action);
    if (it != element->actions.end()) {
        removeActionAtIndex(it - element->actions.begin(), element);
    }
}

void ActionManager::removeActionByTag(int tag, Node* target)
{
    Element* element = find(target);
    if (!element) return;
    // Removes only the first matching action, and only one whose original target is this node.
    for (size_t i = 0; i < element->actions.size(); ++i) {
        Action* action = element->actions[i];
        if (action->getTag() == tag && action->getOriginalTarget() == target) {
            removeActionAtIndex(i, element);
            break;
        }
    }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target)
{
    Element* element = find(target);
    if (!element) return;
    size_t i = 0;
    while (element && i < element->actions.size()) {
        Action* action = element->actions[i];
        if (action->getTag() == tag && action->getOriginalTarget() == target) {
            // If this removal empties the Element, it may be deleted, so it is looked up again; a
            // null result ends the loop.
            bool last = element->actions.size() == 1;
            removeActionAtIndex(i, element);
            if (last) element = find(target);
        } else {
            ++i;
        }
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const
{
    Element* element = find(target);
    if (!element) return nullptr;
    // Returns the first action with the tag, without checking its original target.
    for (Action* action : element->actions) {
        if (action->getTag() == tag) return action;
    }
    return nullptr;
}

ssize_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const
{
    Element* element = find(target);
    return element ? static_cast<ssize_t>(element->actions.size()) : 0;
}

void ActionManager::update(float dt)
{
    _updating = true;
    for (auto it = _targets.begin(); it != _targets.end();) {
        // Slots nulled by deleteElement in an earlier pass are erased here.
        if (*it == nullptr) {
            it = _targets.erase(it);
            continue;
        }
        _currentTarget = *it;
        _currentTargetSalvaged = false;
        if (!_currentTarget->paused) {
            // The actions may change while they run; actionIndex follows removals.
            for (_currentTarget->actionIndex = 0;
                 _currentTarget->actionIndex < static_cast<int>(_currentTarget->actions.size());
                 _currentTarget->actionIndex++) {
                _currentTarget->currentAction = _currentTarget->actions[_currentTarget->actionIndex];
                if (_currentTarget->currentAction == nullptr) continue;
                _currentTarget->currentActionSalvaged = false;
                _currentTarget->currentAction->step(dt);
                if (_currentTarget->currentActionSalvaged) {
                    // Removed during its own step: drop the reference kept for the step.
                    _currentTarget->currentAction->release();
                } else if (_currentTarget->currentAction->isDone()) {
                    _currentTarget->currentAction->stop();
                    Action* action = _currentTarget->currentAction;
                    // Cleared first, so removeAction does not keep it alive.
                    _currentTarget->currentAction = nullptr;
                    removeAction(action);
                }
                _currentTarget->currentAction = nullptr;
            }
        }
        // Advanced before deleteElement. During update that call only nulls the slot, so the
        // iterator stays valid either way.
        ++it;
        // Deleted only if no action was added to it during this pass.
        if (_currentTargetSalvaged && _currentTarget->actions.empty()) {
            deleteElement(_currentTarget);
        }
    }
    _currentTarget = nullptr;
    _updating = false;
    // Erases slots nulled during this pass for targets the loop had already moved past.
    _targets.remove(nullptr);
}

} // namespace cocos2d
