#pragma once
#include <list>
#include <unordered_map>
#include <vector>

#include "2d/CCAction.h"
#include "base/CCRef.h"
#include "base/CCVector.h"

namespace cocos2d {

// Runs the actions of every target once per frame. A target with actions is retained until its
// last action is gone; targets run in the order they first got an action, their actions in the
// order they were added. Actions may add or remove actions of any target while they run.
class ActionManager : public Ref {
public:
    ActionManager();
    ~ActionManager();

    void addAction(Action* action, Node* target, bool paused);
    void removeAllActions();
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    ssize_t getNumberOfRunningActionsInTarget(const Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    Vector<Node*> pauseAllRunningActions();
    void resumeTargets(const Vector<Node*>& targetsToResume);

    // One frame: steps every action of every unpaused target; finished actions are stopped and removed.
    void update(float dt);

protected:
    struct Element {
        Node* target;
        std::vector<Action*> actions;
        int actionIndex;
        Action* currentAction;
        bool currentActionSalvaged;
        bool paused;
    };
    typedef std::list<Element*> ElementList;

    Element* find(const Node* target) const;
    void removeActionAtIndex(ssize_t index, Element* element);
    void deleteElement(Element* element);

    ElementList _targets;
    std::unordered_map<const Node*, ElementList::iterator> _hash;
    Element* _currentTarget;
    bool _currentTargetSalvaged;
    bool _updating;
};

} // namespace cocos2d
