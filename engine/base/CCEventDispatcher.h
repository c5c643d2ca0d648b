#pragma once
#include <functional>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/CCEventListener.h"
#include "base/CCRef.h"

namespace cocos2d {

class Event;
class EventCustom;
class EventListenerCustom;
class EventListenerTouchOneByOne;
class EventTouch;
class Node;
class Touch;

// Delivers events to listeners in priority order: fixed priorities below 0, then scene-graph
// listeners (topmost node first), then fixed priorities above 0. Listeners may be added and
// removed, and nodes changed, while an event is being dispatched: additions take effect after the
// outermost dispatch, removals at once (a removed listener hears nothing more).
class EventDispatcher : public Ref {
public:
    EventDispatcher();
    ~EventDispatcher();

    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // fixedPriority must not be 0 (reserved for scene-graph listeners).
    void addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority);
    EventListenerCustom* addCustomEventListener(const std::string& eventName,
                                                const std::function<void(EventCustom*)>& callback);

    void removeEventListener(EventListener* listener);
    void removeEventListenersForType(EventListener::Type listenerType);
    void removeEventListenersForTarget(Node* target, bool recursive = false);
    void removeCustomEventListeners(const std::string& customEventName);
    void removeAllEventListeners();

    void pauseEventListenersForTarget(Node* target, bool recursive = false);
    void resumeEventListenersForTarget(Node* target, bool recursive = false);

    void setPriority(EventListener* listener, int fixedPriority);
    void setEnabled(bool isEnabled) { _isEnabled = isEnabled; }
    bool isEnabled() const { return _isEnabled; }

    // A dispatch from inside listeners nests in the one under way; past kMaxDispatchDepth nested
    // dispatches (a listener dispatching its own event, or events dispatching one another without
    // end) an event is not dispatched, with a log line naming it.
    void dispatchEvent(Event* event);
    void dispatchCustomEvent(const std::string& eventName, void* optionalUserData = nullptr);
    static constexpr int kMaxDispatchDepth = 100;
    // How many dispatches are under way, one inside another.
    int getDispatchDepth() const { return _inDispatch; }

    // The node's drawing order changed: its scene-graph listeners are sorted again.
    void setDirtyForNode(Node* node);
    // Something in some scene graph changed its drawing order (a child added, removed or moved, a
    // z order set, a scene switched): every dispatcher orders its scene-graph listeners again
    // before its next dispatch. Between such changes a dispatch reuses the last order.
    static void sceneGraphOrderChanged() { ++s_sceneGraphOrderVersion; }

    // How many listeners are registered (for tests and diagnostics).
    size_t getListenerCount() const;

protected:
    class EventListenerVector {
    public:
        EventListenerVector();
        ~EventListenerVector();
        size_t size() const;
        bool empty() const;
        void push_back(EventListener* item);
        void clearSceneGraphListeners();
        void clearFixedListeners();
        void clear();
        std::vector<EventListener*>* getFixedPriorityListeners() const { return _fixedListeners; }
        std::vector<EventListener*>* getSceneGraphPriorityListeners() const { return _sceneGraphListeners; }
        ssize_t getGt0Index() const { return _gt0Index; }
        void setGt0Index(ssize_t index) { _gt0Index = index; }

    private:
        std::vector<EventListener*>* _fixedListeners;
        std::vector<EventListener*>* _sceneGraphListeners;
        ssize_t _gt0Index;
    };

    enum class DirtyFlag {
        NONE = 0,
        FIXED_PRIORITY = 1 << 0,
        SCENE_GRAPH_PRIORITY = 1 << 1,
        ALL = FIXED_PRIORITY | SCENE_GRAPH_PRIORITY
    };

    void addEventListener(EventListener* listener);
    void forceAddEventListener(EventListener* listener);
    EventListenerVector* getListeners(const EventListener::ListenerID& listenerID);
    void removeEventListenersForListenerID(const EventListener::ListenerID& listenerID);
    void sortEventListeners(const EventListener::ListenerID& listenerID);
    void sortEventListenersOfSceneGraphPriority(const EventListener::ListenerID& listenerID, Node* rootNode);
    void sortEventListenersOfFixedPriority(const EventListener::ListenerID& listenerID);
    void updateListeners(Event* event);
    void dispatchTouchEvent(EventTouch* event);
    // Offers each touch to the one-by-one listeners in turn and collects the touches none swallowed.
    // Returns false when a listener stopped the event.
    bool dispatchTouchesOneByOne(EventListenerVector* listeners, EventTouch* event,
                                 std::vector<Touch*>& unswallowedTouches);
    // Offers one touch to the one-by-one listeners in order; returns whether a listener swallowed it.
    bool dispatchTouchOneByOne(EventListenerVector* listeners, Touch* touch, EventTouch* event);
    // Calls the listener's callback for the event's phase and keeps its claims: a began touch is
    // claimed when onTouchBegan returns true; later phases reach only a listener holding the claim,
    // and ending or cancelling drops it. Returns whether the listener claims the touch.
    // Inline (defined in the .cpp, its only user): it runs once per listener and touch.
    inline bool deliverTouch(EventListenerTouchOneByOne* listener, Touch* touch, EventTouch* event);
    // Hands the touches to the all-at-once listeners until one stops the event.
    void dispatchTouchesAllAtOnce(EventListenerVector* listeners, EventTouch* event,
                                  const std::vector<Touch*>& touches);
    void associateNodeAndEventListener(Node* node, EventListener* listener);
    void dissociateNodeAndEventListener(Node* node, EventListener* listener);
    void dispatchEventToListeners(EventListenerVector* listeners, const std::function<bool(EventListener*)>& onEvent);
    void setDirty(const EventListener::ListenerID& listenerID, DirtyFlag flag);
    void visitTarget(Node* node, bool isRootNode);
    // Erases a listener from the vectors of its ID (not released here); drops an ID left empty.
    void eraseFromListenerVectors(EventListener* listener);
    // Takes a listener out of its vectors (or marks it for removal during a dispatch).
    void detachListener(EventListener* listener);

    std::unordered_map<EventListener::ListenerID, EventListenerVector*> _listenerMap;
    std::unordered_map<EventListener::ListenerID, int> _priorityDirtyFlagMap;
    // What the scene-graph listeners of each listener id were last ordered against.
    struct SceneGraphOrder {
        unsigned long long version;
        Node* scene;
        Node* notificationNode;
    };
    std::unordered_map<EventListener::ListenerID, SceneGraphOrder> _sceneGraphOrders;
    static unsigned long long s_sceneGraphOrderVersion;
    std::unordered_map<Node*, std::vector<EventListener*>*> _nodeListenersMap;
    std::unordered_map<Node*, int> _nodePriorityMap;
    std::map<float, std::vector<Node*>> _globalZOrderNodeMap;
    std::vector<EventListener*> _toAddedListeners;
    // Removed during a dispatch: still referenced here until the outermost dispatch ends.
    std::vector<EventListener*> _toRemovedListeners;
    int _inDispatch;
    bool _isEnabled;
    int _nodePriorityIndex;
};

} // namespace cocos2d
