#pragma once
#include <functional>
#include <string>

#include "base/CCRef.h"

namespace cocos2d {

class Event;
class Node;

// The base of event listeners. A listener is either bound to a node (scene-graph priority: the
// node drawn on top hears first; paused while the node is off stage) or has a fixed priority.
class EventListener : public Ref {
public:
    enum class Type {
        UNKNOWN,
        TOUCH_ONE_BY_ONE,
        TOUCH_ALL_AT_ONCE,
        KEYBOARD,
        MOUSE,
        ACCELERATION,
        FOCUS,
        CUSTOM
    };

    typedef std::string ListenerID;

    EventListener();
    virtual ~EventListener();
    bool init(Type t, const ListenerID& listenerID, const std::function<void(Event*)>& callback);

    // Whether the listener has the callbacks it needs to be added.
    virtual bool checkAvailable() = 0;
    virtual EventListener* clone() = 0;

    void setEnabled(bool enabled) { _isEnabled = enabled; }
    bool isEnabled() const { return _isEnabled; }

protected:
    void setPaused(bool paused) { _paused = paused; }
    bool isPaused() const { return _paused; }
    void setRegistered(bool registered) { _isRegistered = registered; }
    bool isRegistered() const { return _isRegistered; }
    Type getType() const { return _type; }
    const ListenerID& getListenerID() const { return _listenerID; }
    void setFixedPriority(int fixedPriority) { _fixedPriority = fixedPriority; }
    int getFixedPriority() const { return _fixedPriority; }
    void setAssociatedNode(Node* node) { _node = node; }
    Node* getAssociatedNode() const { return _node; }

    std::function<void(Event*)> _onEvent;
    Type _type;
    ListenerID _listenerID;
    bool _isRegistered;
    // 0 for scene-graph priority; otherwise the fixed priority (lower hears first).
    int _fixedPriority;
    Node* _node;
    bool _paused;
    bool _isEnabled;

    friend class EventDispatcher;
};

} // namespace cocos2d
