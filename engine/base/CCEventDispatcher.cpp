/*
 * Routes events to registered listeners, keyed by a listener ID derived from each event. Each ID
 * owns an EventListenerVector holding fixed-priority listeners and scene-graph listeners, which
 * sortEventListeners orders lazily before a dispatch, using dirty flags and a walk of the running
 * scene. While _inDispatch is nonzero, additions and removals are queued and applied by
 * updateListeners when the outermost dispatch ends, so callbacks may add or remove listeners.
 * Touch events take their own path: one-by-one listeners first, where claimed touches can be
 * swallowed, then all-at-once listeners with the touches left over.
 */
#include "base/CCEventDispatcher.h"

#include <algorithm>

#include "2d/CCNode.h"
#include "2d/CCScene.h"
#include "base/CCDirector.h"
#include "base/CCEventCustom.h"
#include "base/CCEventKeyboard.h"
#include "base/CCEventListenerCustom.h"
#include "base/CCEventListenerKeyboard.h"
#include "base/CCEventListenerTouch.h"
#include "base/CCEventTouch.h"
#include "base/ccMacros.h"

namespace cocos2d {

namespace {
// Fixed IDs for acceleration, mouse and focus listeners; listenerIDForEvent and
// removeEventListenersForType must use these same strings.
const char* const ACCELERATION_LISTENER_ID = "__cc_acceleration";
const char* const MOUSE_LISTENER_ID = "__cc_mouse";
const char* const FOCUS_LISTENER_ID = "__cc_focus_event";

// Maps an event to its key in _listenerMap. A custom event's key is its own name, so a custom
// listener hears only events dispatched under that name. Touch events have no single ID here:
// dispatchEvent sends them to dispatchTouchEvent, which uses the two touch listener IDs, so for
// touches this result only reaches the log message.
EventListener::ListenerID listenerIDForEvent(const Event* event)
{
    switch (event->getType()) {
    case Event::Type::ACCELERATION:
        return ACCELERATION_LISTENER_ID;
    case Event::Type::CUSTOM:
        return static_cast<const EventCustom*>(event)->getEventName();
    case Event::Type::KEYBOARD:
        return EventListenerKeyboard::LISTENER_ID;
    case Event::Type::MOUSE:
        return MOUSE_LISTENER_ID;
    case Event::Type::FOCUS:
        return FOCUS_LISTENER_ID;
    case Event::Type::TOUCH:
        break;
    }
    return "";
}

// Raises the counter for its own lifetime, so _inDispatch stays raised for exactly the scope of
// one dispatch, nested ones included.
struct DispatchGuard {
    explicit DispatchGuard(int& count) : _count(count) { ++_count; }
    ~DispatchGuard() { --_count; }
    int& _count;
};
} // namespace

// ---------------------------------------------------------------- EventListenerVector

EventDispatcher::EventListenerVector::EventListenerVector()
    : _fixedListeners(nullptr), _sceneGraphListeners(nullptr), _gt0Index(0)
{
}

// Owns both vectors but not the listeners in them; the dispatcher releases the listeners'
// references.
EventDispatcher::EventListenerVector::~EventListenerVector()
{
    delete _sceneGraphListeners;
    delete _fixedListeners;
}

// Counts every stored listener, including unregistered ones still waiting to be erased after a
// dispatch.
size_t EventDispatcher::EventListenerVector::size() const
{
    size_t ret = 0;
    if (_sceneGraphListeners) ret += _sceneGraphListeners->size();
    if (_fixedListeners) ret += _fixedListeners->size();
    return ret;
}

bool EventDispatcher::EventListenerVector::empty() const
{
    // A vector that was never created counts as empty.
    return (_sceneGraphListeners == nullptr || _sceneGraphListeners->empty()) &&
           (_fixedListeners == nullptr || _fixedListeners->empty());
}

// Priority 0 marks a scene-graph listener, and any other value goes to the fixed vector; each
// vector is created on first use.
void EventDispatcher::EventListenerVector::push_back(EventListener* listener)
{
    if (listener->getFixedPriority() == 0) {
        if (_sceneGraphListeners == nullptr) {
            _sceneGraphListeners = new std::vector<EventListener*>();
            _sceneGraphListeners->reserve(100);
        }
        _sceneGraphListeners->push_back(listener);
    } else {
        if (_fixedListeners == nullptr) {
            _fixedListeners = new std::vector<EventListener*>();
            _fixedListeners->reserve(100);
        }
        _fixedListeners->push_back(listener);
    }
}

// Deletes the vector only; no listener in it is released or unregistered here.
void EventDispatcher::EventListenerVector::clearSceneGraphListeners()
{
    delete _sceneGraphListeners;
    _sceneGraphListeners = nullptr;
}

void EventDispatcher::EventListenerVector::clearFixedListeners()
{
    delete _fixedListeners;
    _fixedListeners = nullptr;
}

void EventDispatcher::EventListenerVector::clear()
{
    clearSceneGraphListeners();
    clearFixedListeners();
}

// ---------------------------------------------------------------- EventDispatcher

EventDispatcher::EventDispatcher() : _inDispatch(0), _isEnabled(true), _nodePriorityIndex(0) {}

// Listeners still queued from an unfinished dispatch are released here, and any vectors left in
// the maps are freed, since the dispatcher owns every EventListenerVector and every per-node
// vector.
EventDispatcher::~EventDispatcher()
{
    removeAllEventListeners();
    for (EventListener* l : _toRemovedListeners) l->release();
    _toRemovedListeners.clear();
    for (auto& e : _listenerMap) delete e.second;
    for (auto& e : _nodeListenersMap) delete e.second;
}

// Counts registered listeners in the vectors plus queued additions; listeners detached during a
// dispatch are already unregistered, so they are not counted.
size_t EventDispatcher::getListenerCount() const
{
    size_t n = 0;
    for (const auto& e : _listenerMap) {
        for (auto* v : {e.second->getFixedPriorityListeners(), e.second->getSceneGraphPriorityListeners()}) {
            if (!v) continue;
            for (EventListener* l : *v) {
                if (l->isRegistered()) ++n;
            }
        }
    }
    return n + _toAddedListeners.size();
}

void EventDispatcher::visitTarget(Node* node, bool isRootNode)
{
    // Listeners' nodes in the children's current order (not re-sorted here): the leading run of
    // children below zero, the node itself, then the rest. Protected children are not walked; a
    // container that shows its children elsewhere says so through getChildren().
    const auto& children = node->getChildren();
    const ssize_t count = children.size();
    ssize_t i = 0;
    for (; i < count; ++i) {
        Node* child = children.at(i);
        if (child && child->getLocalZOrder() < 0) visitTarget(child, false);
        else break;
    }
    // A node enters the order only if it has listeners; nodes are bucketed by global Z order and,
    // within a bucket, kept in visit order.
    if (_nodeListenersMap.find(node) != _nodeListenersMap.end()) {
        _globalZOrderNodeMap[node->getGlobalZOrder()].push_back(node);
    }
    for (; i < count; ++i) {
        Node* child = children.at(i);
        if (child) visitTarget(child, false);
    }

    // Only the root call numbers the nodes, bucket by bucket in the map's key order; each later
    // node gets a larger number, and larger numbers hear first. Example: a root with children A
    // (local Z -1) and B (local Z 1), all with listeners and the same global Z, is visited A,
    // root, B and numbered 1, 2, 3, so B hears first, then the root, then A. The index is not
    // reset here, so a second root call continues above the first call's numbers.
    if (isRootNode) {
        for (const auto& e : _globalZOrderNodeMap) {
            for (Node* n : e.second) {
                _nodePriorityMap[n] = ++_nodePriorityIndex;
            }
        }
        _globalZOrderNodeMap.clear();
    }
}

// Pauses the node's listeners in the vectors and any of its listeners queued for addition; with
// recursive set, every descendant's as well, walking a copy of each child list.
void EventDispatcher::pauseEventListenersForTarget(Node* target, bool recursive)
{
    auto found = _nodeListenersMap.find(target);
    if (found != _nodeListenersMap.end()) {
        for (EventListener* l : *found->second) l->setPaused(true);
    }
    for (EventListener* l : _toAddedListeners) {
        if (l->getAssociatedNode() == target) l->setPaused(true);
    }
    if (recursive) {
        Vector<Node*> children = target->getChildren();
        for (Node* child : children) pauseEventListenersForTarget(child, true);
    }
}

// Also reports a scene-graph order change through setDirtyForNode, so the next dispatch sorts the
// scene-graph listeners again.
void EventDispatcher::resumeEventListenersForTarget(Node* target, bool recursive)
{
    auto found = _nodeListenersMap.find(target);
    if (found != _nodeListenersMap.end()) {
        for (EventListener* l : *found->second) l->setPaused(false);
    }
    for (EventListener* l : _toAddedListeners) {
        if (l->getAssociatedNode() == target) l->setPaused(false);
    }
    setDirtyForNode(target);
    if (recursive) {
        Vector<Node*> children = target->getChildren();
        for (Node* child : children) resumeEventListenersForTarget(child, true);
    }
}

void EventDispatcher::removeEventListenersForTarget(Node* target, bool recursive)
{
    auto found = _nodeListenersMap.find(target);
    if (found != _nodeListenersMap.end()) {
        // Copied because removing a node's last listener deletes this very vector in
        // dissociateNodeAndEventListener.
        std::vector<EventListener*> listeners = *found->second;
        for (EventListener* l : listeners) removeEventListener(l);
    }
    // Queued listeners never reached the vectors, so they are unregistered, dropped and released
    // here directly.
    for (auto iter = _toAddedListeners.begin(); iter != _toAddedListeners.end();) {
        EventListener* listener = *iter;
        if (listener->getAssociatedNode() == target) {
            listener->setAssociatedNode(nullptr);
            listener->setRegistered(false);
            iter = _toAddedListeners.erase(iter);
            listener->release();
        } else {
            ++iter;
        }
    }
    if (recursive) {
        Vector<Node*> children = target->getChildren();
        for (Node* child : children) removeEventListenersForTarget(child, true);
    }
}

// The per-node vector is created with the node's first listener and stays owned by
// _nodeListenersMap until dissociateNodeAndEventListener deletes it.
void EventDispatcher::associateNodeAndEventListener(Node* node, EventListener* listener)
{
    std::vector<EventListener*>* listeners = nullptr;
    auto found = _nodeListenersMap.find(node);
    if (found != _nodeListenersMap.end()) {
        listeners = found->second;
    } else {
        listeners = new std::vector<EventListener*>();
        _nodeListenersMap.emplace(node, listeners);
    }
    listeners->push_back(listener);
}

void EventDispatcher::dissociateNodeAndEventListener(Node* node, EventListener* listener)
{
    auto found = _nodeListenersMap.find(node);
    if (found == _nodeListenersMap.end()) return;
    auto* listeners = found->second;
    auto iter = std::find(listeners->begin(), listeners->end(), listener);
    if (iter != listeners->end()) listeners->erase(iter);
    // With its last listener gone, the node leaves both maps, so it gets no priority number until
    // it gains listeners again.
    if (listeners->empty()) {
        _nodeListenersMap.erase(found);
        _nodePriorityMap.erase(node);
        delete listeners;
    }
}

// Either way the dispatcher takes one reference, which it gives back when the listener is removed.
// During a dispatch the listener waits in _toAddedListeners until updateListeners adds it.
void EventDispatcher::addEventListener(EventListener* listener)
{
    if (_inDispatch == 0) {
        forceAddEventListener(listener);
    } else {
        _toAddedListeners.push_back(listener);
    }
    listener->retain();
}

void EventDispatcher::forceAddEventListener(EventListener* listener)
{
    EventListenerVector* listeners = nullptr;
    EventListener::ListenerID listenerID = listener->getListenerID();
    auto itr = _listenerMap.find(listenerID);
    if (itr == _listenerMap.end()) {
        listeners = new EventListenerVector();
        _listenerMap.emplace(listenerID, listeners);
    } else {
        listeners = itr->second;
    }
    listeners->push_back(listener);

    // Marks the ID dirty so the next dispatch sorts the kind of listener that changed. A
    // scene-graph listener reaches here with its node set by
    // addEventListenerWithSceneGraphPriority, which rejects a null node.
    if (listener->getFixedPriority() == 0) {
        setDirty(listenerID, DirtyFlag::SCENE_GRAPH_PRIORITY);
        Node* node = listener->getAssociatedNode();
        associateNodeAndEventListener(node, listener);
        // Listeners on a running node are unpaused at once; on other nodes their paused state is
        // left as it is.
        if (node->isRunning()) {
            resumeEventListenersForTarget(node);
        }
    } else {
        setDirty(listenerID, DirtyFlag::FIXED_PRIORITY);
    }
}

// Returns without effect for a null argument, a listener that is already registered, or one whose
// checkAvailable fails, such as an acceleration listener without a callback. Priority 0 files the
// listener as scene-graph.
void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node)
{
    if (!listener || !node) {
        CCLOG("EventDispatcher: a scene-graph listener needs a listener and a node");
        return;
    }
    if (listener->isRegistered()) {
        CCLOG("EventDispatcher: the listener is registered already; add a clone instead");
        return;
    }
    if (!listener->checkAvailable()) return;
    listener->setAssociatedNode(node);
    listener->setFixedPriority(0);
    listener->setRegistered(true);
    addEventListener(listener);
}

// Priority 0 is refused because push_back would file the listener as scene-graph. Fixed listeners
// get no node and are unpaused, since no pause or resume by target reaches them.
void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority)
{
    if (!listener) return;
    if (listener->isRegistered()) {
        CCLOG("EventDispatcher: the listener is registered already; add a clone instead");
        return;
    }
    if (fixedPriority == 0) {
        CCLOG("EventDispatcher: fixed priority 0 is reserved for scene-graph listeners");
        return;
    }
    if (!listener->checkAvailable()) return;
    listener->setAssociatedNode(nullptr);
    listener->setFixedPriority(fixedPriority);
    listener->setRegistered(true);
    listener->setPaused(false);
    addEventListener(listener);
}

EventListenerCustom* EventDispatcher::addCustomEventListener(const std::string& eventName,
                                                             const std::function<void(EventCustom*)>& callback)
{
    EventListenerCustom* listener = EventListenerCustom::create(eventName, callback);
    // Priority 1 places custom listeners after all scene-graph listeners and after any fixed
    // listener below zero.
    addEventListenerWithFixedPriority(listener, 1);
    return listener;
}

// Drops the listener from whichever vector holds it; its reference is not released here.
void EventDispatcher::eraseFromListenerVectors(EventListener* listener)
{
    auto itr = _listenerMap.find(listener->getListenerID());
    if (itr == _listenerMap.end()) return;
    for (auto* v : {itr->second->getFixedPriorityListeners(), itr->second->getSceneGraphPriorityListeners()}) {
        if (!v) continue;
        auto it = std::find(v->begin(), v->end(), listener);
        if (it != v->end()) v->erase(it);
    }
    // An ID without listeners leaves the maps.
    if (itr->second->empty()) {
        _priorityDirtyFlagMap.erase(itr->first);
        delete itr->second;
        _listenerMap.erase(itr);
    }
}

void EventDispatcher::detachListener(EventListener* listener)
{
    // Cleared first, so any dispatch loop still running skips the listener even before it leaves
    // the vectors.
    listener->setRegistered(false);
    if (listener->getAssociatedNode() != nullptr) {
        dissociateNodeAndEventListener(listener->getAssociatedNode(), listener);
        // No pointer to a node that may be destroyed next.
        listener->setAssociatedNode(nullptr);
    }
    if (_inDispatch == 0) {
        eraseFromListenerVectors(listener);
        listener->release();
    } else {
        // Dispatch may still walk over it: it stays (unregistered, so silent) until the dispatch ends.
        _toRemovedListeners.push_back(listener);
    }
}

// A listener still queued for addition is removed and released directly. An unregistered listener
// is ignored, which keeps one already queued for removal from being released twice.
void EventDispatcher::removeEventListener(EventListener* listener)
{
    if (listener == nullptr) return;
    auto toAdd = std::find(_toAddedListeners.begin(), _toAddedListeners.end(), listener);
    if (toAdd != _toAddedListeners.end()) {
        listener->setRegistered(false);
        listener->setAssociatedNode(nullptr);
        _toAddedListeners.erase(toAdd);
        listener->release();
        return;
    }
    if (!listener->isRegistered()) return;
    auto itr = _listenerMap.find(listener->getListenerID());
    if (itr == _listenerMap.end()) return;
    bool found = false;
    for (auto* v : {itr->second->getFixedPriorityListeners(), itr->second->getSceneGraphPriorityListeners()}) {
        if (v && std::find(v->begin(), v->end(), listener) != v->end()) found = true;
    }
    if (found) detachListener(listener);
}

// Only listeners in a fixed vector can be moved, and never to 0; the new order takes effect at the
// next sort.
void EventDispatcher::setPriority(EventListener* listener, int fixedPriority)
{
    if (listener == nullptr || fixedPriority == 0) return;
    for (auto& e : _listenerMap) {
        auto* fixed = e.second->getFixedPriorityListeners();
        if (!fixed) continue;
        if (std::find(fixed->begin(), fixed->end(), listener) != fixed->end()) {
            if (listener->getFixedPriority() != fixedPriority) {
                listener->setFixedPriority(fixedPriority);
                setDirty(listener->getListenerID(), DirtyFlag::FIXED_PRIORITY);
            }
            return;
        }
    }
}

// Order: the fixed listeners below zero (the first gt0 entries after sorting), then the
// scene-graph listeners, then the remaining fixed ones; an onEvent that returns true ends the
// walk. Example: fixed priorities -2 and 3 plus one scene-graph listener are run as -2, the
// scene-graph listener, then 3.
void EventDispatcher::dispatchEventToListeners(EventListenerVector* listeners,
                                               const std::function<bool(EventListener*)>& onEvent)
{
    bool shouldStopPropagation = false;
    // Copies: callbacks may change the listeners (changes to the vectors are deferred, but sorting
    // of a nested dispatch is not).
    std::vector<EventListener*> fixed;
    if (listeners->getFixedPriorityListeners()) fixed = *listeners->getFixedPriorityListeners();
    std::vector<EventListener*> sceneGraph;
    if (listeners->getSceneGraphPriorityListeners()) sceneGraph = *listeners->getSceneGraphPriorityListeners();
    // Clamped, since the index comes from the last sort and the vector may have changed since.
    ssize_t gt0 = std::min<ssize_t>(listeners->getGt0Index(), fixed.size());

    // onEvent is only invoked for listeners that are enabled, not paused and still registered.
    auto run = [&](EventListener* l) {
        return l->isEnabled() && !l->isPaused() && l->isRegistered() && onEvent(l);
    };
    ssize_t i = 0;
    for (; i < gt0; ++i) {
        if (run(fixed[i])) {
            shouldStopPropagation = true;
            break;
        }
    }
    if (!shouldStopPropagation) {
        for (EventListener* l : sceneGraph) {
            if (run(l)) {
                shouldStopPropagation = true;
                break;
            }
        }
    }
    if (!shouldStopPropagation) {
        for (i = gt0; i < static_cast<ssize_t>(fixed.size()); ++i) {
            if (run(fixed[i])) break;
        }
    }
}

void EventDispatcher::dispatchEvent(Event* event)
{
    if (!_isEnabled || !event) return;
    // Dispatches nested deeper than kMaxDispatchDepth are dropped with a log line instead of
    // recursing further.
    if (_inDispatch >= kMaxDispatchDepth) {
        log("EventDispatcher: \"%s\" not dispatched: %d dispatches are already nested",
            listenerIDForEvent(event).c_str(), _inDispatch);
        return;
    }
    // The event stays alive through the dispatch even if a listener drops its last reference.
    event->retain();
    {
        DispatchGuard guard(_inDispatch);
        if (event->getType() == Event::Type::TOUCH) {
            dispatchTouchEvent(static_cast<EventTouch*>(event));
        } else {
            EventListener::ListenerID listenerID = listenerIDForEvent(event);
            // A sort never creates an entry, so an ID with no listeners simply finds nothing
            // below.
            sortEventListeners(listenerID);
            auto iter = _listenerMap.find(listenerID);
            if (iter != _listenerMap.end()) {
                // The callback is copied so that a listener replacing its own _onEvent does not
                // destroy the function that is running; a stopped event ends propagation.
                auto onEvent = [event](EventListener* listener) -> bool {
                    event->setCurrentTarget(listener->getAssociatedNode());
                    auto callback = listener->_onEvent;
                    if (callback) callback(event);
                    return event->isStopped();
                };
                dispatchEventToListeners(iter->second, onEvent);
            }
            // Runs while the guard still holds, so for the outermost dispatch _inDispatch is 1
            // here.
            updateListeners(event);
        }
    }
    event->release();
}

void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* optionalUserData)
{
    // The event lives in this stack frame only; the user data pointer is passed on as given and
    // not freed here.
    EventCustom ev(eventName);
    ev.setUserData(optionalUserData);
    // A stack event: keep one extra reference so that retain/release pairs never delete it.
    ev.retain();
    dispatchEvent(&ev);
}

namespace {

bool containsTouch(const std::vector<Touch*>& touches, const Touch* touch)
{
    return std::find(touches.begin(), touches.end(), touch) != touches.end();
}

// Removes only the first match and does nothing when the touch is absent.
void eraseTouch(std::vector<Touch*>& touches, const Touch* touch)
{
    auto it = std::find(touches.begin(), touches.end(), touch);
    if (it != touches.end()) touches.erase(it);
}

} // namespace

void EventDispatcher::dispatchTouchEvent(EventTouch* event)
{
    // Both touch IDs are sorted on every touch event. If a one-by-one listener stops the event,
    // the all-at-once listeners are skipped, but queued changes are still applied.
    sortEventListeners(EventListenerTouchOneByOne::LISTENER_ID);
    sortEventListeners(EventListenerTouchAllAtOnce::LISTENER_ID);

    auto oneByOneListeners = getListeners(EventListenerTouchOneByOne::LISTENER_ID);
    auto allAtOnceListeners = getListeners(EventListenerTouchAllAtOnce::LISTENER_ID);
    if (nullptr == oneByOneListeners && nullptr == allAtOnceListeners) return;

    // All-at-once listeners see only the touches no one-by-one listener swallowed.
    std::vector<Touch*> unswallowedTouches;
    if (oneByOneListeners) {
        if (!dispatchTouchesOneByOne(oneByOneListeners, event, unswallowedTouches)) {
            updateListeners(event);
            return;
        }
    } else {
        unswallowedTouches = event->getTouches();
    }

    if (allAtOnceListeners && !unswallowedTouches.empty()) {
        dispatchTouchesAllAtOnce(allAtOnceListeners, event, unswallowedTouches);
    }
    updateListeners(event);
}

// Returns false as soon as a listener stops the event; otherwise fills unswallowedTouches, in the
// event's order, with the touches no listener swallowed.
bool EventDispatcher::dispatchTouchesOneByOne(EventListenerVector* listeners, EventTouch* event,
                                              std::vector<Touch*>& unswallowedTouches)
{
    // A copy: listeners may dispatch again or change the event while we walk its touches.
    const std::vector<Touch*> touches = event->getTouches();
    unswallowedTouches.reserve(touches.size());
    for (Touch* touch : touches) {
        const bool swallowed = dispatchTouchOneByOne(listeners, touch, event);
        // A stopped event reaches no further touch and no all-at-once listener.
        if (event->isStopped()) return false;
        if (!swallowed) unswallowedTouches.push_back(touch);
    }
    return true;
}

// Returns true when a listener claimed and swallowed the touch; the lambda's true return also ends
// the walk, so later listeners never see that touch.
bool EventDispatcher::dispatchTouchOneByOne(EventListenerVector* listeners, Touch* touch, EventTouch* event)
{
    bool swallowed = false;
    auto onTouchEvent = [&](EventListener* l) -> bool {
        auto* listener = static_cast<EventListenerTouchOneByOne*>(l);
        // A listener detached earlier in this dispatch stays silent.
        if (!listener->_isRegistered) return false;
        event->setCurrentTarget(listener->_node);
        const bool claimed = deliverTouch(listener, touch, event);
        if (event->isStopped()) return true;
        // A listener removed by its own callback no longer swallows.
        if (claimed && listener->_isRegistered && listener->_needSwallow) {
            swallowed = true;
            return true;
        }
        return false;
    };
    dispatchEventToListeners(listeners, onTouchEvent);
    return swallowed;
}

// Returns whether the listener holds the touch: for BEGAN, whatever onTouchBegan returned; for
// later phases, true whenever the touch was claimed, even when that phase has no callback.
bool EventDispatcher::deliverTouch(EventListenerTouchOneByOne* listener, Touch* touch, EventTouch* event)
{
    const EventTouch::EventCode eventCode = event->getEventCode();
    // Callbacks are called through copies: a callback may replace the listener's own.
    if (eventCode == EventTouch::EventCode::BEGAN) {
        if (!listener->onTouchBegan) return false;
        auto began = listener->onTouchBegan;
        const bool claimed = began(touch, event);
        // Recorded only if the listener is still registered, so one removed by its own callback
        // keeps no claim.
        if (claimed && listener->_isRegistered) listener->_claimedTouches.push_back(touch);
        return claimed;
    }

    // Later phases reach only the listeners that claimed the touch when it began.
    if (!containsTouch(listener->_claimedTouches, touch)) return false;
    EventListenerTouchOneByOne::ccTouchCallback callback;
    switch (eventCode) {
    case EventTouch::EventCode::MOVED:
        callback = listener->onTouchMoved;
        break;
    case EventTouch::EventCode::ENDED:
        callback = listener->onTouchEnded;
        break;
    case EventTouch::EventCode::CANCELLED:
        callback = listener->onTouchCancelled;
        break;
    default:
        break;
    }
    if (callback) callback(touch, event);
    if (eventCode == EventTouch::EventCode::ENDED || eventCode == EventTouch::EventCode::CANCELLED) {
        // Looked up again: the callback that just ran may have changed the claims.
        eraseTouch(listener->_claimedTouches, touch);
    }
    return true;
}

void EventDispatcher::dispatchTouchesAllAtOnce(EventListenerVector* listeners, EventTouch* event,
                                               const std::vector<Touch*>& touches)
{
    // Returning whether the event was stopped lets a listener end the walk; an event code not
    // listed leaves the callback empty.
    auto onTouchesEvent = [&](EventListener* l) -> bool {
        auto* listener = static_cast<EventListenerTouchAllAtOnce*>(l);
        if (!listener->_isRegistered) return false;
        event->setCurrentTarget(listener->_node);
        EventListenerTouchAllAtOnce::ccTouchesCallback callback;
        switch (event->getEventCode()) {
        case EventTouch::EventCode::BEGAN:
            callback = listener->onTouchesBegan;
            break;
        case EventTouch::EventCode::MOVED:
            callback = listener->onTouchesMoved;
            break;
        case EventTouch::EventCode::ENDED:
            callback = listener->onTouchesEnded;
            break;
        case EventTouch::EventCode::CANCELLED:
            callback = listener->onTouchesCancelled;
            break;
        }
        if (callback) callback(touches, event);
        return event->isStopped();
    };
    dispatchEventToListeners(listeners, onTouchesEvent);
}

void EventDispatcher::updateListeners(Event* event)
{
    CC_UNUSED_PARAM(event);
    // Only the outermost dispatch changes the vectors.
    if (_inDispatch > 1) return;

    // Each queue is swapped out before its entries are processed, so it is empty while they are
    // handled; removals are applied before additions.
    std::vector<EventListener*> removed;
    removed.swap(_toRemovedListeners);
    for (EventListener* listener : removed) {
        eraseFromListenerVectors(listener);
    }

    if (!_toAddedListeners.empty()) {
        std::vector<EventListener*> toAdd;
        toAdd.swap(_toAddedListeners);
        for (EventListener* listener : toAdd) {
            forceAddEventListener(listener);
        }
    }

    // Released last: a listener's destructor may run arbitrary code.
    for (EventListener* listener : removed) listener->release();
}

// Returns null when nothing was ever added under the ID or its last listener was erased.
EventDispatcher::EventListenerVector* EventDispatcher::getListeners(const EventListener::ListenerID& listenerID)
{
    auto iter = _listenerMap.find(listenerID);
    if (iter != _listenerMap.end()) return iter->second;
    return nullptr;
}

void EventDispatcher::sortEventListeners(const EventListener::ListenerID& listenerID)
{
    auto listeners = getListeners(listenerID);
    if (!listeners) return;

    // The dirty flag is read and reset in one step; flags set after this wait for the next sort.
    DirtyFlag dirtyFlag = DirtyFlag::NONE;
    auto dirtyIter = _priorityDirtyFlagMap.find(listenerID);
    if (dirtyIter != _priorityDirtyFlagMap.end()) {
        dirtyFlag = static_cast<DirtyFlag>(dirtyIter->second);
        dirtyIter->second = static_cast<int>(DirtyFlag::NONE);
    }
    if (static_cast<int>(dirtyFlag) & static_cast<int>(DirtyFlag::FIXED_PRIORITY)) {
        sortEventListenersOfFixedPriority(listenerID);
    }
    // Scene-graph listeners follow the drawing order: they are ordered again when listeners came
    // or went, when the drawing order changed anywhere, or when another scene or notification
    // node is shown; otherwise the last order still holds.
    auto* sceneGraph = listeners->getSceneGraphPriorityListeners();
    if (sceneGraph && !sceneGraph->empty()) {
        Director* director = Director::getInstance();
        Node* rootNode = director->getRunningScene();
        if (rootNode) {
            // The cached order of an ID holds only while the shared version, the running scene and
            // the notification node all match what they were at its last sort.
            const SceneGraphOrder now{s_sceneGraphOrderVersion, rootNode, director->getNotificationNode()};
            auto known = _sceneGraphOrders.find(listenerID);
            const bool current = known != _sceneGraphOrders.end() && known->second.version == now.version &&
                                 known->second.scene == now.scene &&
                                 known->second.notificationNode == now.notificationNode;
            if (!current || (static_cast<int>(dirtyFlag) & static_cast<int>(DirtyFlag::SCENE_GRAPH_PRIORITY))) {
                sortEventListenersOfSceneGraphPriority(listenerID, rootNode);
                _sceneGraphOrders[listenerID] = now;
            }
        }
    }
}

void EventDispatcher::sortEventListenersOfSceneGraphPriority(const EventListener::ListenerID& listenerID,
                                                             Node* rootNode)
{
    auto listeners = getListeners(listenerID);
    if (listeners == nullptr) return;
    auto sceneGraphListeners = listeners->getSceneGraphPriorityListeners();
    if (sceneGraphListeners == nullptr) return;

    // Numbers are rebuilt from zero on every sort, so they only compare within this walk.
    _nodePriorityIndex = 0;
    _nodePriorityMap.clear();
    visitTarget(rootNode, true);
    // The notification node is drawn over the scene: its listeners come before the scene's.
    Node* notificationNode = Director::getInstance()->getNotificationNode();
    if (notificationNode && notificationNode != rootNode) {
        visitTarget(notificationNode, true);
    }

    // Topmost first; listeners of nodes outside the running scene come last, in order of addition.
    std::stable_sort(sceneGraphListeners->begin(), sceneGraphListeners->end(),
                     [this](const EventListener* l1, const EventListener* l2) {
                         auto p1 = _nodePriorityMap.find(l1->getAssociatedNode());
                         auto p2 = _nodePriorityMap.find(l2->getAssociatedNode());
                         // A node without a number counts as 0, below every assigned number (they
                         // start at 1), so its listeners sort last and the stable sort keeps them
                         // in their existing order.
                         int v1 = p1 == _nodePriorityMap.end() ? 0 : p1->second;
                         int v2 = p2 == _nodePriorityMap.end() ? 0 : p2->second;
                         return v1 > v2;
                     });
}

// Example: priorities 5, -3, 2, -1 sort to -3, -1, 2, 5 and the index becomes 2, so -3 and -1 run
// before the scene-graph listeners and 2 and 5 after; equal priorities keep their order of
// addition.
void EventDispatcher::sortEventListenersOfFixedPriority(const EventListener::ListenerID& listenerID)
{
    auto listeners = getListeners(listenerID);
    if (listeners == nullptr) return;
    auto fixedListeners = listeners->getFixedPriorityListeners();
    if (fixedListeners == nullptr) return;

    std::stable_sort(fixedListeners->begin(), fixedListeners->end(),
                     [](const EventListener* l1, const EventListener* l2) {
                         return l1->getFixedPriority() < l2->getFixedPriority();
                     });
    ssize_t index = 0;
    for (auto& listener : *fixedListeners) {
        if (listener->getFixedPriority() >= 0) break;
        ++index;
    }
    listeners->setGt0Index(index);
}

void EventDispatcher::removeEventListenersForListenerID(const EventListener::ListenerID& listenerID)
{
    auto listenerItemIter = _listenerMap.find(listenerID);
    if (listenerItemIter != _listenerMap.end()) {
        // Gathered first because detachListener, outside a dispatch, may delete this ID's
        // EventListenerVector. Only registered listeners are taken, so ones already queued for
        // removal are not detached again.
        std::vector<EventListener*> all;
        for (auto* v : {listenerItemIter->second->getSceneGraphPriorityListeners(),
                        listenerItemIter->second->getFixedPriorityListeners()}) {
            if (!v) continue;
            for (EventListener* l : *v) {
                if (l->isRegistered()) all.push_back(l);
            }
        }
        for (EventListener* l : all) detachListener(l);
    }
    for (auto iter = _toAddedListeners.begin(); iter != _toAddedListeners.end();) {
        if ((*iter)->getListenerID() == listenerID) {
            EventListener* l = *iter;
            l->setRegistered(false);
            l->setAssociatedNode(nullptr);
            iter = _toAddedListeners.erase(iter);
            l->release();
        } else {
            ++iter;
        }
    }
}

// Maps a listener type to its fixed ID; custom listeners are keyed by event name, so that type
// falls through to the log.
void EventDispatcher::removeEventListenersForType(EventListener::Type listenerType)
{
    switch (listenerType) {
    case EventListener::Type::TOUCH_ONE_BY_ONE:
        removeEventListenersForListenerID(EventListenerTouchOneByOne::LISTENER_ID);
        break;
    case EventListener::Type::TOUCH_ALL_AT_ONCE:
        removeEventListenersForListenerID(EventListenerTouchAllAtOnce::LISTENER_ID);
        break;
    case EventListener::Type::KEYBOARD:
        removeEventListenersForListenerID(EventListenerKeyboard::LISTENER_ID);
        break;
    case EventListener::Type::MOUSE:
        removeEventListenersForListenerID(MOUSE_LISTENER_ID);
        break;
    case EventListener::Type::ACCELERATION:
        removeEventListenersForListenerID(ACCELERATION_LISTENER_ID);
        break;
    case EventListener::Type::FOCUS:
        removeEventListenersForListenerID(FOCUS_LISTENER_ID);
        break;
    default:
        CCLOG("EventDispatcher::removeEventListenersForType: use removeCustomEventListeners for custom events");
        break;
    }
}

void EventDispatcher::removeCustomEventListeners(const std::string& customEventName)
{
    removeEventListenersForListenerID(customEventName);
}

void EventDispatcher::removeAllEventListeners()
{
    // IDs are copied out because each removal can erase entries from _listenerMap. The queued
    // additions left afterwards belong to IDs that had no entry in the map.
    std::vector<EventListener::ListenerID> types;
    types.reserve(_listenerMap.size());
    for (const auto& e : _listenerMap) types.push_back(e.first);
    for (const auto& type : types) removeEventListenersForListenerID(type);
    std::vector<EventListener*> toAdd;
    toAdd.swap(_toAddedListeners);
    for (EventListener* l : toAdd) {
        l->setRegistered(false);
        l->setAssociatedNode(nullptr);
        l->release();
    }
}

// Shared by all dispatchers; sortEventListeners compares it with the version stored for each ID to
// notice a changed drawing order.
unsigned long long EventDispatcher::s_sceneGraphOrderVersion = 0;

void EventDispatcher::setDirtyForNode(Node* node)
{
    // The node is not used: a change under any node is reported as a change of the whole
    // scene-graph order.
    CC_UNUSED_PARAM(node);
    sceneGraphOrderChanged();
}

// Flags accumulate by bitwise OR until sortEventListeners reads and resets them, so a fixed and a
// scene-graph change made before one dispatch both take effect.
void EventDispatcher::setDirty(const EventListener::ListenerID& listenerID, DirtyFlag flag)
{
    auto iter = _priorityDirtyFlagMap.find(listenerID);
    if (iter == _priorityDirtyFlagMap.end()) {
        _priorityDirtyFlagMap.emplace(listenerID, static_cast<int>(flag));
    } else {
        iter->second |= static_cast<int>(flag);
    }
}

} // namespace cocos2d
