#pragma once
#include "base/CCRef.h"

namespace cocos2d {

class Node;

// The base of events sent through the event dispatcher.
class Event : public Ref {
public:
    enum class Type {
        TOUCH,
        KEYBOARD,
        ACCELERATION,
        MOUSE,
        FOCUS,
        CUSTOM
    };

    explicit Event(Type type);
    virtual ~Event();

    Type getType() const { return _type; }
    // No later listener receives this event.
    void stopPropagation() { _isStopped = true; }
    bool isStopped() const { return _isStopped; }
    // The node of the scene-graph listener that is handling the event (null for fixed priority).
    Node* getCurrentTarget() { return _currentTarget; }

protected:
    void setCurrentTarget(Node* target) { _currentTarget = target; }

    Type _type;
    bool _isStopped;
    Node* _currentTarget;

    friend class EventDispatcher;
};

} // namespace cocos2d
