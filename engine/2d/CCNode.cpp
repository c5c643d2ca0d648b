/*
 * Implements the scene-graph node. Children are kept in a Vector that is sorted lazily by local z
 * order and then order of arrival, and visit walks this tree each frame, recomputing a cached
 * node-to-parent matrix only when a setter has marked it dirty. Adding and removing children
 * drives the life cycle, whose calls recurse over copies of the child list: onEnter,
 * onEnterTransitionDidFinish, onExitTransitionDidStart, onExit and cleanup. Each node retains the
 * director's action manager, scheduler and event dispatcher, registers its work with them paused
 * while off stage, and resumes that work on entering. Colour and opacity cascade from parent to
 * children as products of the real values.
 */
#include "2d/CCNode.h"

#include <algorithm>
#include <regex>

#include "2d/CCAction.h"
#include "2d/CCActionManager.h"
#include "2d/CCComponent.h"
#include "2d/CCScene.h"
#include "base/CCDirector.h"
#include "base/CCEventDispatcher.h"
#include "base/CCScheduler.h"
#include "base/CCTouch.h"
#include "base/ccMacros.h"
#include "renderer/CCGLProgram.h"
#include "renderer/CCGLProgramState.h"

namespace cocos2d {

// The strict order used to sort children: lower local z first, and at equal z the earlier order of
// arrival. For example, z 0 with arrival 5 sorts before z 0 with arrival 7, and both sort after
// any node with z -1.
bool nodeComparisonLess(Node* n1, Node* n2)
{
    return n1->getLocalZOrder() < n2->getLocalZOrder() ||
           (n1->getLocalZOrder() == n2->getLocalZOrder() && n1->getOrderOfArrival() < n2->getOrderOfArrival());
}

// Handed out and incremented on each addChild and reorderChild, so at equal z later arrivals sort
// after earlier ones; it starts at 1, while a new node holds 0.
int Node::s_globalOrderOfArrival = 1;

static void releaseScriptHandler(int& handler);
// The number of running nodes: onEnter adds one for a node not yet running, and onExit removes one
// for a node that was running.
static int s_attachedNodeCount = 0;

Node::Node()
    : _visible(true), _usingNormalizedPosition(false), _transformUpdated(true), _contentSizeDirty(true),
      _transformDirty(true), _reorderChildDirty(false), _localZOrder(0), _globalZOrder(0), _glProgram(nullptr),
      _rotationX(0.0f), _rotationY(0.0f), _rotationZ_X(0.0f), _rotationZ_Y(0.0f), _scaleX(1.0f), _scaleY(1.0f),
      _scaleZ(1.0f), _positionZ(0.0f), _skewX(0.0f), _skewY(0.0f), _inverseDirty(true), _useAdditionalTransform(false),
      _parent(nullptr), _tag(Node::INVALID_TAG), _userData(nullptr), _userObject(nullptr), _running(false),
      _ignoreAnchorPointForPosition(false), _isTransitionFinished(false), _componentContainer(nullptr),
      _updateScriptHandler(0), _displayedOpacity(255), _realOpacity(255), _displayedColor(Color3B::WHITE),
      _realColor(Color3B::WHITE), _cascadeColorEnabled(false), _cascadeOpacityEnabled(false), _orderOfArrival(0)
{
    // Every node holds a reference on the director's action manager, scheduler and event
    // dispatcher for its whole life; the destructor releases them only after removing this node's
    // entries from each.
    Director* director = Director::getInstance();
    _actionManager = director->getActionManager();
    _actionManager->retain();
    _scheduler = director->getScheduler();
    _scheduler->retain();
    _eventDispatcher = director->getEventDispatcher();
    _eventDispatcher->retain();
}

Node::~Node()
{
    // The user object may refer back to this node: it goes first, while everything still works.
    CC_SAFE_RELEASE_NULL(_userObject);

    // Any child still alive after this node must not reach back to it through _parent.
    for (auto& child : _children) {
        child->_parent = nullptr;
    }

    removeAllComponents();
    CC_SAFE_DELETE(_componentContainer);
    CC_SAFE_RELEASE_NULL(_glProgram);
    CC_SAFE_RELEASE_NULL(_glProgramState);

    // A node destroyed without cleanup must not stay in the scheduler: it would be called after its death.
    _scheduler->unscheduleAllForTarget(this);
    releaseScriptHandler(_updateScriptHandler);
    // Actions and listeners targeting this node are removed through each service before the node
    // drops its reference to that service.
    _actionManager->removeAllActionsFromTarget(this);
    CC_SAFE_RELEASE(_actionManager);
    CC_SAFE_RELEASE(_scheduler);

    _eventDispatcher->removeEventListenersForTarget(this);
    CC_SAFE_RELEASE(_eventDispatcher);
}

// Returns an autoreleased node, or deletes it and returns null when init fails; the subclass
// create functions follow the same pattern.
Node* Node::create()
{
    auto* ret = new Node();
    if (ret->init()) {
        ret->autorelease();
        return ret;
    }
    delete ret;
    return nullptr;
}

bool Node::init() { return true; }

int Node::getAttachedNodeCount() { return s_attachedNodeCount; }

std::string Node::getDescription() const { return "<Node | Tag = " + std::to_string(_tag) + ">"; }

void Node::sendScriptEvent(int action) { ScriptEngineManager::sendNodeEventToLua(this, action); }

// ---------------------------------------------------------------- properties

void Node::setLocalZOrder(int z)
{
    // An unchanged z returns early, so it does not give the node a new order of arrival through
    // reorderChild.
    if (_localZOrder == z) return;
    _localZOrder = z;
    if (_parent) {
        // The parent re-sorts lazily: reorderChild marks its list dirty and gives this node the
        // newest arrival, so it goes last among siblings of the same z.
        _parent->reorderChild(this, z);
    }
    _eventDispatcher->setDirtyForNode(this);
}

void Node::setGlobalZOrder(float globalZOrder)
{
    if (_globalZOrder != globalZOrder) {
        _globalZOrder = globalZOrder;
        _eventDispatcher->setDirtyForNode(this);
    }
}

// Marks the local matrix and its inverse for recomputation and sets _transformUpdated, which visit
// turns into FLAGS_TRANSFORM_DIRTY so that every descendant also recomputes its model-view matrix.
#define CC_NODE_TRANSFORM_DIRTY() (_transformUpdated = _transformDirty = _inverseDirty = true)

void Node::setScaleX(float scaleX)
{
    if (_scaleX == scaleX) return;
    _scaleX = scaleX;
    CC_NODE_TRANSFORM_DIRTY();
}

void Node::setScaleY(float scaleY)
{
    if (_scaleY == scaleY) return;
    _scaleY = scaleY;
    CC_NODE_TRANSFORM_DIRTY();
}

void Node::setScaleZ(float scaleZ)
{
    if (_scaleZ == scaleZ) return;
    _scaleZ = scaleZ;
    CC_NODE_TRANSFORM_DIRTY();
}

void Node::setScale(float scale)
{
    // The early return needs all three axes to match already; for example, scale 2 on a node with
    // x and y at 2 but z at 1 still sets z and marks the transform dirty.
    if (_scaleX == scale && _scaleY == scale && _scaleZ == scale) return;
    _scaleX = _scaleY = _scaleZ = scale;
    CC_NODE_TRANSFORM_DIRTY();
}

float Node::getScale() const
{
    // A single scale is meaningful only when x and y agree; otherwise this logs and returns the x
    // value.
    if (_scaleX != _scaleY) {
        CCLOG("Node::getScale: scaleX and scaleY differ");
    }
    return _scaleX;
}

void Node::setScale(float scaleX, float scaleY)
{
    if (_scaleX == scaleX && _scaleY == scaleY) return;
    _scaleX = scaleX;
    _scaleY = scaleY;
    CC_NODE_TRANSFORM_DIRTY();
}

// Every position setter goes through setPosition(const Vec2&), so that a subclass overriding it
// sees all changes.
void Node::setPosition(const Vec2& position)
{
    if (_position.equals(position)) return;
    _position = position;
    CC_NODE_TRANSFORM_DIRTY();
    // An explicit position replaces any normalized one, so processParentFlags stops recomputing it
    // from the parent's size.
    _usingNormalizedPosition = false;
}

void Node::setPosition(float x, float y) { setPosition(Vec2(x, y)); }

void Node::getPosition(float* x, float* y) const
{
    *x = _position.x;
    *y = _position.y;
}

void Node::setPositionX(float x) { setPosition(Vec2(x, _position.y)); }

void Node::setPositionY(float y) { setPosition(Vec2(_position.x, y)); }

void Node::setPosition3D(const Vec3& position)
{
    setPositionZ(position.z);
    setPosition(Vec2(position.x, position.y));
}

void Node::setPositionZ(float positionZ)
{
    if (_positionZ == positionZ) return;
    // The order is harmless: the flags only tell the next visit to recompute, which then reads the
    // new z.
    CC_NODE_TRANSFORM_DIRTY();
    _positionZ = positionZ;
}

void Node::setNormalizedPosition(const Vec2& position)
{
    if (_normalizedPosition.equals(position)) return;
    _normalizedPosition = position;
    // The actual position is filled in during the next visit from the parent's content size; see
    // processParentFlags.
    _usingNormalizedPosition = true;
    CC_NODE_TRANSFORM_DIRTY();
}

void Node::setSkewX(float skewX)
{
    if (_skewX == skewX) return;
    _skewX = skewX;
    CC_NODE_TRANSFORM_DIRTY();
}

void Node::setSkewY(float skewY)
{
    if (_skewY == skewY) return;
    _skewY = skewY;
    CC_NODE_TRANSFORM_DIRTY();
}

void Node::setAnchorPoint(const Vec2& point)
{
    if (!point.equals(_anchorPoint)) {
        _anchorPoint = point;
        // _anchorPointInPoints is kept equal to the content size times the anchor; for example,
        // 100x50 at (0.5,0.5) gives (50,25). setContentSize recomputes it too.
        _anchorPointInPoints = Vec2(_contentSize.width * _anchorPoint.x, _contentSize.height * _anchorPoint.y);
        CC_NODE_TRANSFORM_DIRTY();
    }
}

void Node::setContentSize(const Size& size)
{
    if (!size.equals(_contentSize)) {
        _contentSize = size;
        _anchorPointInPoints = Vec2(_contentSize.width * _anchorPoint.x, _contentSize.height * _anchorPoint.y);
        CC_NODE_TRANSFORM_DIRTY();
        // On the next visit this becomes FLAGS_CONTENT_SIZE_DIRTY and reaches this node's whole
        // subtree.
        _contentSizeDirty = true;
    }
}

void Node::setVisible(bool visible)
{
    if (visible != _visible) {
        _visible = visible;
        // While the node was hidden, visit returned before passing flags down, so its descendants
        // missed any ancestor change; marking the transform updated makes the next visit recompute
        // the whole subtree.
        if (_visible) CC_NODE_TRANSFORM_DIRTY();
    }
}

void Node::setRotation(float rotation)
{
    if (_rotationZ_X == rotation && _rotationZ_Y == rotation) return;
    // Setting both angles gives a plain rotation; setRotationSkewX and setRotationSkewY set them
    // apart to give a rotational skew.
    _rotationZ_X = _rotationZ_Y = rotation;
    CC_NODE_TRANSFORM_DIRTY();
}

float Node::getRotation() const
{
    if (_rotationZ_X != _rotationZ_Y) {
        CCLOG("Node::getRotation: rotationX and rotationY differ");
    }
    return _rotationZ_X;
}

void Node::setRotation3D(const Vec3& rotation)
{
    if (_rotationX == rotation.x && _rotationY == rotation.y && _rotationZ_X == rotation.z) return;
    CC_NODE_TRANSFORM_DIRTY();
    _rotationX = rotation.x;
    _rotationY = rotation.y;
    // The 3D rotation round z is a plain rotation.
    _rotationZ_Y = _rotationZ_X = rotation.z;
}

Vec3 Node::getRotation3D() const { return Vec3(_rotationX, _rotationY, _rotationZ_X); }

void Node::setRotationSkewX(float rotationX)
{
    if (_rotationZ_X == rotationX) return;
    _rotationZ_X = rotationX;
    CC_NODE_TRANSFORM_DIRTY();
}

void Node::setRotationSkewY(float rotationY)
{
    if (_rotationZ_Y == rotationY) return;
    _rotationZ_Y = rotationY;
    CC_NODE_TRANSFORM_DIRTY();
}

void Node::setOrderOfArrival(int orderOfArrival)
{
    if (_orderOfArrival == orderOfArrival) return;
    _orderOfArrival = orderOfArrival;
    // Any change of arrival order is reported to EventDispatcher as a change of scene-graph order.
    EventDispatcher::sceneGraphOrderChanged();
}

void Node::ignoreAnchorPointForPosition(bool newValue)
{
    if (newValue != _ignoreAnchorPointForPosition) {
        _ignoreAnchorPointForPosition = newValue;
        CC_NODE_TRANSFORM_DIRTY();
    }
}

void Node::setUserObject(Ref* userObject)
{
    // Retaining before releasing keeps the object alive when the same one is set again.
    CC_SAFE_RETAIN(userObject);
    CC_SAFE_RELEASE(_userObject);
    _userObject = userObject;
}

// ---------------------------------------------------------------- children

void Node::childrenAlloc() { _children.reserve(4); }

Node* Node::getChildByTag(int tag) const
{
    for (const auto& child : _children) {
        // Null entries are skipped, and the first child with the tag wins, so a duplicate tag
        // hides later children.
        if (child && child->_tag == tag) return child;
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const
{
    for (const auto& child : _children) {
        if (child->_name == name) return child;
    }
    return nullptr;
}

void Node::enumerateChildren(const std::string& name, std::function<bool(Node*)> callback) const
{
    // The name must match a child's whole name: "item[0-9]" matches "item3" but not "item30" or
    // "menuitem3". A callback that returns true stops the walk; an empty name or an empty callback
    // does nothing.
    if (name.empty() || !callback) return;
    // A plain name or a regular expression over the children's names (no path searching).
    std::regex re;
    try {
        re = std::regex(name);
    } catch (const std::regex_error&) {
        for (const auto& child : _children) {
            if (child->_name == name && callback(child)) return;
        }
        return;
    }
    for (const auto& child : _children) {
        if (std::regex_match(child->_name, re) && callback(child)) return;
    }
}

// Sets the tag and leaves the child's name as it is.
void Node::addChild(Node* child, int localZOrder, int tag) { addChildHelper(child, localZOrder, tag, "", true); }

void Node::addChild(Node* child, int localZOrder, const std::string& name)
{
    // Sets the name; the tag argument passed here is not applied.
    addChildHelper(child, localZOrder, INVALID_TAG, name, false);
}

void Node::addChild(Node* child, int zOrder)
{
    if (!child) {
        CCLOG("Node::addChild: the child is null");
        return;
    }
    // Passes the child's own name, so a named child stays findable by getChildByName.
    addChild(child, zOrder, child->_name);
}

void Node::addChild(Node* child)
{
    if (!child) {
        CCLOG("Node::addChild: the child is null");
        return;
    }
    // Uses the z order the child already holds.
    addChild(child, child->_localZOrder, child->_name);
}

void Node::addChildHelper(Node* child, int localZOrder, int tag, const std::string& name, bool setTag)
{
    if (!child) {
        CCLOG("Node::addChild: the child is null");
        return;
    }
    if (child->_parent != nullptr) {
        CCLOG("Node::addChild: the child already has a parent; it is not added again");
        return;
    }
    if (child == this) {
        CCLOG("Node::addChild: a node cannot be its own child");
        return;
    }
    // Refused children are logged and left untouched, with no parent, tag or name change.
    if (!depthAllowsChild(child, "Node::addChild")) return;
    if (_children.empty()) {
        // Reserves room for four children on the first one, so small lists need no early
        // reallocation.
        childrenAlloc();
    }
    insertChild(child, localZOrder);
    if (setTag) {
        child->setTag(tag);
    } else {
        child->setName(name);
    }
    child->setParent(this);
    // The arrival number is given after insertion but before any sort, which happens lazily in
    // visit, so at equal z the new child ends up last among its siblings.
    child->setOrderOfArrival(s_globalOrderOfArrival++);

    if (_running) {
        // A child that joins a running parent enters at once; otherwise it enters later, when the
        // parent's onEnter recurses.
        child->onEnter();
        // A child added during onEnter of this node gets onEnterTransitionDidFinish with the others.
        if (_isTransitionFinished) {
            child->onEnterTransitionDidFinish();
        }
    }
    // Done last, so the child already sees this node as its parent when colours are pushed down.
    cascadeIntoAddedChild(child);
}

// Decides whether the child's whole subtree would fit under kMaxTreeDepth levels, counted from
// this node's root, without walking more levels than the bound allows. Each refusal is logged with
// the caller's name.
bool Node::depthAllowsChild(Node* child, const char* caller) const
{
    // The child's level: this node's and its ancestors' count, up to just past the bound.
    int level = 0;
    // Counts this node and its ancestors and stops once past the bound, so a very long chain costs
    // at most kMaxTreeDepth plus one steps.
    for (const Node* p = this; p && level <= kMaxTreeDepth; p = p->_parent) ++level;
    if (level <= kMaxTreeDepth && child->_children.empty()) return true;
    // Then the levels the child brings, one at a time, while they still fit.
    std::vector<Node*> rank{child}, next;
    while (level <= kMaxTreeDepth) {
        next.clear();
        for (Node* n : rank)
            for (Node* c : n->getChildren()) next.push_back(c);
        if (next.empty()) return true;
        rank.swap(next);
        ++level;
    }
    log("%s: the child would sit more than %d levels below the root of its tree; not added", caller, kMaxTreeDepth);
    return false;
}

// If this node's displayed colour is out of date with its parent, recomputing it cascades down to
// every child, the new one included; otherwise only the new child is brought into line. For
// example, a node still showing white under a parent that displays (128,128,128) is recomputed.
void Node::cascadeIntoAddedChild(Node* child)
{
    if (_cascadeColorEnabled) {
        const Color3B parentColor = colorFromParent();
        if (displayedColorUnder(parentColor) != _displayedColor)
            updateDisplayedColor(parentColor);
        else
            child->updateDisplayedColor(_displayedColor);
    }
    if (_cascadeOpacityEnabled) {
        const GLubyte parentOpacity = opacityFromParent();
        if (displayedOpacityUnder(parentOpacity) != _displayedOpacity)
            updateDisplayedOpacity(parentOpacity);
        else
            child->updateDisplayedOpacity(_displayedOpacity);
    }
}

void Node::insertChild(Node* child, int z)
{
    // The new child is appended unsorted: _reorderChildDirty makes the next sortAllChildren place
    // it, and _transformUpdated makes the next visit recompute the subtree.
    _transformUpdated = true;
    _reorderChildDirty = true;
    _children.pushBack(child);
    child->_setLocalZOrder(z);
    EventDispatcher::sceneGraphOrderChanged();
}

void Node::setParent(Node* parent)
{
    _parent = parent;
    // A new parent changes where the node lands, so its matrix and inverse are marked stale.
    CC_NODE_TRANSFORM_DIRTY();
}

void Node::removeFromParent() { removeFromParentAndCleanup(true); }

void Node::removeFromParentAndCleanup(bool cleanup)
{
    // Does nothing for a node without a parent.
    if (_parent != nullptr) {
        _parent->removeChild(this, cleanup);
    }
}

void Node::removeChild(Node* child, bool cleanup)
{
    // A null child, or one not in this list, is ignored without logging.
    if (_children.empty() || !child) return;
    ssize_t index = _children.getIndex(child);
    if (index != CC_INVALID_INDEX) {
        detachChild(child, index, cleanup);
    }
}

void Node::removeChildByTag(int tag, bool cleanup)
{
    Node* child = getChildByTag(tag);
    if (child == nullptr) {
        CCLOG("Node::removeChildByTag: child not found: %d", tag);
    } else {
        removeChild(child, cleanup);
    }
}

void Node::removeChildByName(const std::string& name, bool cleanup)
{
    Node* child = getChildByName(name);
    if (child == nullptr) {
        CCLOG("Node::removeChildByName: child not found: %s", name.c_str());
    } else {
        removeChild(child, cleanup);
    }
}

void Node::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void Node::removeAllChildrenWithCleanup(bool cleanup)
{
    // A child's onExit may change the children: work on a retained copy.
    Vector<Node*> children = _children;
    EventDispatcher::sceneGraphOrderChanged();
    for (const auto& child : children) {
        // Skips children that an earlier child's callbacks already moved elsewhere.
        if (child->_parent != this) continue;
        if (_running) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup) {
            child->cleanup();
        }
    }
    // A second pass detaches only after every child has been notified, so the callbacks in the
    // first pass still see the full tree.
    for (const auto& child : children) {
        if (child->_parent == this) {
            child->setParent(nullptr);
            _children.eraseObject(child);
        }
    }
}

void Node::detachChild(Node* child, ssize_t childIndex, bool doCleanup)
{
    // Keep the child alive and look its index up again: the callbacks may change the children.
    child->retain();
    EventDispatcher::sceneGraphOrderChanged();
    if (_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (doCleanup) {
        child->cleanup();
    }
    // A callback may already have moved the child to another parent; it is then left where it is.
    if (child->_parent == this) {
        child->setParent(nullptr);
        childIndex = _children.getIndex(child);
        if (childIndex != CC_INVALID_INDEX) {
            _children.erase(childIndex);
        }
    }
    // May free the child if this list held the last reference.
    child->release();
}

void Node::reorderChild(Node* child, int zOrder)
{
    if (!child) return;
    _reorderChildDirty = true;
    // Gives the child the newest arrival, so at equal z it now sorts last; the list itself is
    // sorted on the next visit.
    child->setOrderOfArrival(s_globalOrderOfArrival++);
    child->_setLocalZOrder(zOrder);
    EventDispatcher::sceneGraphOrderChanged();
}

void Node::sortAllChildren()
{
    if (_reorderChildDirty) {
        // Children added at the end (the common case) leave the order as it was: checking costs
        // one pass, where sorting a long list again every frame a child came would cost more.
        if (!std::is_sorted(std::begin(_children), std::end(_children), nodeComparisonLess))
            std::sort(std::begin(_children), std::end(_children), nodeComparisonLess);
        _reorderChildDirty = false;
        EventDispatcher::sceneGraphOrderChanged();
    }
}

// ---------------------------------------------------------------- life cycle

void Node::onEnter()
{
    // A node that is already running is not counted twice.
    if (!_running) {
        ++s_attachedNodeCount;
    }
    if (_onEnterCallback) {
        _onEnterCallback();
    }
    if (_componentContainer && !_componentContainer->isEmpty()) {
        _componentContainer->onEnter();
    }
    // Cleared here and set again by onEnterTransitionDidFinish; addChildHelper reads it to decide
    // whether a late child also gets that call.
    _isTransitionFinished = false;

    // Iterates a copy and skips children that a callback detached, so one child's onEnter may add
    // or remove siblings safely for the loop; the other life-cycle calls work the same way.
    Vector<Node*> children = _children;
    for (const auto& child : children) {
        if (child->_parent == this) child->onEnter();
    }
    // Resumes the scheduler entries, actions and listeners that were registered paused while the
    // node was off stage; _running becomes true only after the children have entered.
    this->resume();
    _running = true;
    sendScriptEvent(kNodeOnEnter);
}

void Node::onEnterTransitionDidFinish()
{
    if (_onEnterTransitionDidFinishCallback) {
        _onEnterTransitionDidFinishCallback();
    }
    // Set before recursing, so any child added to this node from here on gets
    // onEnterTransitionDidFinish straight from addChildHelper.
    _isTransitionFinished = true;
    Vector<Node*> children = _children;
    for (const auto& child : children) {
        if (child->_parent == this) child->onEnterTransitionDidFinish();
    }
    sendScriptEvent(kNodeOnEnterTransitionDidFinish);
}

void Node::onExitTransitionDidStart()
{
    if (_onExitTransitionDidStartCallback) {
        _onExitTransitionDidStartCallback();
    }
    Vector<Node*> children = _children;
    for (const auto& child : children) {
        if (child->_parent == this) child->onExitTransitionDidStart();
    }
    sendScriptEvent(kNodeOnExitTransitionDidStart);
}

void Node::onExit()
{
    if (_running) {
        --s_attachedNodeCount;
    }
    if (_onExitCallback) {
        _onExitCallback();
    }
    if (_componentContainer && !_componentContainer->isEmpty()) {
        _componentContainer->onExit();
    }
    // Pauses this node's own work before its children exit, the reverse of onEnter, which resumes
    // it after they enter.
    this->pause();
    _running = false;

    Vector<Node*> children = _children;
    for (const auto& child : children) {
        if (child->_parent == this) child->onExit();
    }
    sendScriptEvent(kNodeOnExit);
}

void Node::cleanup()
{
    // Stops the actions and scheduled callbacks of the whole subtree; unlike onExit, it changes
    // neither the listeners nor _running.
    this->stopAllActions();
    this->unscheduleAllSelectors();
    sendScriptEvent(kNodeOnCleanup);

    Vector<Node*> children = _children;
    for (const auto& child : children) {
        if (child->_parent == this) child->cleanup();
    }
}

// ---------------------------------------------------------------- drawing

void Node::setGLProgram(GLProgram* glprogram)
{
    if (_glProgram != glprogram) {
        CC_SAFE_RETAIN(glprogram);
        CC_SAFE_RELEASE(_glProgram);
        _glProgram = glprogram;
    }
    // A program state built for another program no longer matches, so it is dropped and
    // getGLProgramState falls back to the shared state of the new program.
    if (_glProgramState && _glProgramState->getGLProgram() != glprogram) CC_SAFE_RELEASE_NULL(_glProgramState);
}

GLProgramState* Node::getGLProgramState() const
{
    // Without a state of its own, the node gets a shared state for its program.
    return _glProgramState ? _glProgramState : GLProgramState::getOrCreateWithGLProgram(_glProgram);
}

GLProgramState* Node::getGLProgramStateWithValues() const
{
    // Shortcut: with no own state and no shared state carrying values, there is nothing to return.
    if (!_glProgramState && !GLProgramState::sharedStatesHaveValues()) return nullptr;
    GLProgramState* state = getGLProgramState();
    // A state for another program, or one without values, counts as none.
    return state && state->getGLProgram() == _glProgram && state->getValueCount() > 0 ? state : nullptr;
}

void Node::setGLProgramState(GLProgramState* glProgramState)
{
    if (glProgramState == _glProgramState) return;
    CC_SAFE_RETAIN(glProgramState);
    // The old state is dropped first, so the setGLProgram call below finds no mismatched state to
    // release, and the new one is stored afterwards.
    CC_SAFE_RELEASE_NULL(_glProgramState);
    if (glProgramState) setGLProgram(glProgramState->getGLProgram());
    _glProgramState = glProgramState;
}

// Draws with the cached model-view matrix, treating the transform as dirty.
void Node::draw() { draw(nullptr, _modelViewTransform, FLAGS_TRANSFORM_DIRTY); }

// Draws nothing itself; subclasses add their render commands here, as MotionStreak does.
void Node::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    CC_UNUSED_PARAM(renderer);
    CC_UNUSED_PARAM(transform);
    CC_UNUSED_PARAM(flags);
}

void Node::visit()
{
    Director* director = Director::getInstance();
    Mat4 parentTransform = director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    // Starts a walk from the director's current model-view matrix with the transform flagged
    // dirty, so every node recomputes its matrix.
    visit(director->getRenderer(), parentTransform, FLAGS_TRANSFORM_DIRTY);
}

uint32_t Node::processParentFlags(const Mat4& parentTransform, uint32_t parentFlags)
{
    // A normalized position is re-derived on every visit: (0.5,0.5) under a parent of 200x100
    // gives (100,50).
    if (_usingNormalizedPosition && _parent) {
        const Size& s = _parent->getContentSize();
        _position.x = _normalizedPosition.x * s.width;
        _position.y = _normalizedPosition.y * s.height;
        CC_NODE_TRANSFORM_DIRTY();
    }
    uint32_t flags = parentFlags;
    flags |= (_transformUpdated ? FLAGS_TRANSFORM_DIRTY : 0);
    flags |= (_contentSizeDirty ? FLAGS_CONTENT_SIZE_DIRTY : 0);
    // The matrix is recomputed only when this node or an ancestor changed in this frame.
    if (flags & FLAGS_DIRTY_MASK) {
        _modelViewTransform = this->transform(parentTransform);
    }
    // Cleared once used, so a change reaches the descendants through exactly one visit.
    _transformUpdated = false;
    _contentSizeDirty = false;
    return flags;
}

void Node::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    // Invisible: neither this node nor its children are drawn.
    if (!_visible) {
        return;
    }
    uint32_t flags = processParentFlags(parentTransform, parentFlags);

    // The matrix stack is kept for drawing code that still reads it.
    Director* director = Director::getInstance();
    // Pushed and popped around the subtree, so the stack is left as it was found.
    director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, _modelViewTransform);

    if (!_children.empty()) {
        sortAllChildren();
        // The list itself, by index, as the engine walks it (no copy of it each frame); a child
        // is held while it draws, since its drawing may remove it.
        ssize_t i = 0;
        for (; i < _children.size(); i++) {
            Node* node = _children.at(i);
            // The children are sorted, so the first non-negative z ends the group drawn behind
            // this node: z -1, 0 and 2 draw as the -1 child, this node, the 0 child and then the 2
            // child.
            if (node->_localZOrder >= 0) break;
            node->retain();
            node->visit(renderer, _modelViewTransform, flags);
            node->release();
        }
        this->draw(renderer, _modelViewTransform, flags);
        for (; i < _children.size(); i++) {
            Node* node = _children.at(i);
            node->retain();
            node->visit(renderer, _modelViewTransform, flags);
            node->release();
        }
    } else {
        this->draw(renderer, _modelViewTransform, flags);
    }
    director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

// The parent's matrix goes on the left: a point is first mapped into parent space and then through
// the parent's chain.
Mat4 Node::transform(const Mat4& parentTransform) { return parentTransform * this->getNodeToParentTransform(); }

Scene* Node::getScene()
{
    // Returns null for a node without a parent (a scene itself included) and for a tree whose root
    // is not a Scene.
    if (!_parent) return nullptr;
    Node* sceneNode = _parent;
    while (sceneNode->_parent) {
        sceneNode = sceneNode->_parent;
    }
    return dynamic_cast<Scene*>(sceneNode);
}

Rect Node::getBoundingBox() const
{
    Rect rect(0, 0, _contentSize.width, _contentSize.height);
    // The content rectangle from (0,0) is mapped into parent space, so under rotation the result
    // is the box RectApplyAffineTransform gives for the turned rectangle.
    return RectApplyAffineTransform(rect, getNodeToParentAffineTransform());
}

// ---------------------------------------------------------------- services

void Node::setEventDispatcher(EventDispatcher* dispatcher)
{
    if (dispatcher == nullptr) {
        CCLOG("Node::setEventDispatcher: the event dispatcher is null; the current one is kept");
        return;
    }
    if (dispatcher != _eventDispatcher) {
        // Listeners registered with the old dispatcher are removed, not moved; they must be added
        // again to the new one.
        _eventDispatcher->removeEventListenersForTarget(this);
        CC_SAFE_RETAIN(dispatcher);
        CC_SAFE_RELEASE(_eventDispatcher);
        _eventDispatcher = dispatcher;
    }
}

void Node::setActionManager(ActionManager* actionManager)
{
    if (actionManager == nullptr) {
        CCLOG("Node::setActionManager: the action manager is null; the current one is kept");
        return;
    }
    if (actionManager != _actionManager) {
        // Actions running in the old manager are stopped, not moved over.
        this->stopAllActions();
        CC_SAFE_RETAIN(actionManager);
        CC_SAFE_RELEASE(_actionManager);
        _actionManager = actionManager;
    }
}

Action* Node::runAction(Action* action)
{
    if (!action) {
        CCLOG("Node::runAction: the action is null");
        return nullptr;
    }
    // Actions of a node that is not on stage wait, paused, until it enters.
    _actionManager->addAction(action, this, !_running);
    return action;
}

void Node::stopAllActions() { _actionManager->removeAllActionsFromTarget(this); }

void Node::stopAction(Action* action) { _actionManager->removeAction(action); }

void Node::stopActionByTag(int tag) { _actionManager->removeActionByTag(tag, this); }

Action* Node::getActionByTag(int tag) { return _actionManager->getActionByTag(tag, this); }

ssize_t Node::getNumberOfRunningActions() const { return _actionManager->getNumberOfRunningActionsInTarget(this); }

void Node::setScheduler(Scheduler* scheduler)
{
    if (scheduler == nullptr) {
        CCLOG("Node::setScheduler: the scheduler is null; the current one is kept");
        return;
    }
    if (scheduler != _scheduler) {
        // Callbacks scheduled with the old scheduler are dropped, not moved over.
        this->unscheduleAllSelectors();
        CC_SAFE_RETAIN(scheduler);
        CC_SAFE_RELEASE(_scheduler);
        _scheduler = scheduler;
    }
}

bool Node::isScheduled(SEL_SCHEDULE selector) { return _scheduler->isScheduled(selector, this); }

bool Node::isScheduled(const std::string& key) { return _scheduler->isScheduled(key, this); }

void Node::scheduleUpdate() { scheduleUpdateWithPriority(0); }

// Registered paused while the node is off stage; onEnter resumes it.
void Node::scheduleUpdateWithPriority(int priority) { _scheduler->scheduleUpdate(this, priority, !_running); }

static void releaseScriptHandler(int& handler)
{
    // Zero means no handler; the handler is reset to zero even when no script engine exists.
    if (handler) {
        if (ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine()) {
            engine->removeScriptHandler(handler);
        }
        handler = 0;
    }
}

void Node::unscheduleUpdate()
{
    _scheduler->unscheduleUpdate(this);
    releaseScriptHandler(_updateScriptHandler);
}

void Node::scheduleUpdateWithPriorityLua(int handler, int priority)
{
    // Drops any earlier update registration and its script handler first, so only the new handler
    // runs.
    unscheduleUpdate();
    _updateScriptHandler = handler;
    _scheduler->scheduleUpdate(this, priority, !_running);
}

// An interval of 0 means every frame, and CC_REPEAT_FOREVER means the callback never stops.
void Node::schedule(SEL_SCHEDULE selector) { schedule(selector, 0.0f, CC_REPEAT_FOREVER, 0.0f); }

void Node::schedule(SEL_SCHEDULE selector, float interval) { schedule(selector, interval, CC_REPEAT_FOREVER, 0.0f); }

void Node::schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay)
{
    if (!selector) return;
    _scheduler->schedule(selector, this, interval, repeat, delay, !_running);
}

void Node::schedule(const std::function<void(float)>& callback, const std::string& key)
{
    _scheduler->schedule(callback, this, 0, !_running, key);
}

void Node::schedule(const std::function<void(float)>& callback, float interval, const std::string& key)
{
    _scheduler->schedule(callback, this, interval, !_running, key);
}

void Node::schedule(const std::function<void(float)>& callback, float interval, unsigned int repeat, float delay,
                    const std::string& key)
{
    _scheduler->schedule(callback, this, interval, repeat, delay, !_running, key);
}

// A repeat of 0 means the callback runs once, after the delay.
void Node::scheduleOnce(SEL_SCHEDULE selector, float delay) { schedule(selector, 0.0f, 0, delay); }

void Node::scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key)
{
    _scheduler->schedule(callback, this, 0, 0, delay, !_running, key);
}

void Node::unschedule(SEL_SCHEDULE selector)
{
    if (!selector) return;
    _scheduler->unschedule(selector, this);
}

void Node::unschedule(const std::string& key) { _scheduler->unschedule(key, this); }

void Node::unscheduleAllSelectors() { _scheduler->unscheduleAllForTarget(this); }

void Node::resume()
{
    // Covers all three services, so that scheduled callbacks, actions and listeners stop and start
    // together.
    _scheduler->resumeTarget(this);
    _actionManager->resumeTarget(this);
    _eventDispatcher->resumeEventListenersForTarget(this);
}

void Node::pause()
{
    _scheduler->pauseTarget(this);
    _actionManager->pauseTarget(this);
    _eventDispatcher->pauseEventListenersForTarget(this);
}

void Node::update(float fDelta)
{
    // Forwards the frame time to the script handler registered by scheduleUpdateWithPriorityLua,
    // then to the components.
    if (_updateScriptHandler) {
        if (ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine()) {
            SchedulerScriptData data(_updateScriptHandler, fDelta, this);
            ScriptEvent event(kScheduleEvent, &data);
            engine->sendEvent(&event);
        }
    }
    if (_componentContainer && !_componentContainer->isEmpty()) {
        _componentContainer->visit(fDelta);
    }
}

// ---------------------------------------------------------------- transforms

void Node::updateTransform()
{
    // The base version only recurses; subclasses that batch their drawing do their own work here.
    for (const auto& child : _children) child->updateTransform();
}

AffineTransform Node::getNodeToParentAffineTransform() const
{
    AffineTransform ret;
    GLToCGAffine(getNodeToParentTransform().m, &ret);
    return ret;
}

// Rebuilt only when a setter has marked it dirty. Without skew, the anchor is folded into the
// translation: with no rotation, scale 2, anchor (50,25) in points and position (100,100), the
// translation becomes (0,50), so the scaled anchor (100,50) lands on the position.
const Mat4& Node::getNodeToParentTransform() const
{
    if (_transformDirty) {
        float x = _position.x;
        float y = _position.y;
        float z = _positionZ;

        if (_ignoreAnchorPointForPosition) {
            // At scale 1 without rotation, adding the anchor here cancels the anchor subtraction
            // below, so the content's origin lands on the position.
            x += _anchorPointInPoints.x;
            y += _anchorPointInPoints.y;
        }

        // Rotation is clockwise in degrees; distinct x and y angles give a rotational skew.
        float cx = 1, sx = 0, cy = 1, sy = 0;
        // The radians are negated so that positive degrees turn clockwise; going by the matrix
        // columns below, the x-side angle turns the node's y axis and the y-side angle turns its x
        // axis.
        if (_rotationZ_X || _rotationZ_Y) {
            float radiansX = -CC_DEGREES_TO_RADIANS(_rotationZ_X);
            float radiansY = -CC_DEGREES_TO_RADIANS(_rotationZ_Y);
            cx = std::cos(radiansX);
            sx = std::sin(radiansX);
            cy = std::cos(radiansY);
            sy = std::sin(radiansY);
        }

        bool needsSkewMatrix = (_skewX || _skewY);

        // Without skew the anchor point folds into the translation.
        if (!needsSkewMatrix && !_anchorPointInPoints.equals(Vec2::ZERO)) {
            x += cy * -_anchorPointInPoints.x * _scaleX + -sx * -_anchorPointInPoints.y * _scaleY;
            y += sy * -_anchorPointInPoints.x * _scaleX + cx * -_anchorPointInPoints.y * _scaleY;
        }

        // Column-major: the first two columns are the scaled and rotated x and y axes, and the
        // last column holds the translation.
        float mat[] = {cy * _scaleX, sy * _scaleX, 0, 0, -sx * _scaleY, cx * _scaleY, 0, 0,
                       0,            0,            _scaleZ, 0, x,       y,            z, 1};
        _transform.set(mat);

        // The extra 3D rotations apply in the node's local space after the 2D part, y before x.
        if (_rotationY) {
            Mat4 rotY;
            Mat4::createRotationY(CC_DEGREES_TO_RADIANS(_rotationY), &rotY);
            _transform = _transform * rotY;
        }
        if (_rotationX) {
            Mat4 rotX;
            Mat4::createRotationX(CC_DEGREES_TO_RADIANS(_rotationX), &rotX);
            _transform = _transform * rotX;
        }

        if (needsSkewMatrix) {
            // The engine's own convention, which content made for it relies on: skewX leans the
            // node vertically (y grows with x), skewY horizontally (x grows with y).
            float skewMatArray[16] = {1, std::tan(CC_DEGREES_TO_RADIANS(_skewX)), 0, 0,
                                      std::tan(CC_DEGREES_TO_RADIANS(_skewY)), 1, 0, 0,
                                      0, 0, 1, 0,
                                      0, 0, 0, 1};
            Mat4 skewMatrix(skewMatArray);
            _transform = _transform * skewMatrix;
            // With skew, the anchor could not be folded in earlier, so afterwards the matrix is
            // translated by minus the anchor through its own x and y columns.
            if (!_anchorPointInPoints.equals(Vec2::ZERO)) {
                _transform.m[12] += _transform.m[0] * -_anchorPointInPoints.x + _transform.m[4] * -_anchorPointInPoints.y;
                _transform.m[13] += _transform.m[1] * -_anchorPointInPoints.x + _transform.m[5] * -_anchorPointInPoints.y;
            }
        }

        // The additional transform is applied last, in local space.
        if (_useAdditionalTransform) {
            _transform = _transform * _additionalTransform;
        }
        _transformDirty = false;
    }
    return _transform;
}

void Node::setNodeToParentTransform(const Mat4& transform)
{
    // Replaces the computed matrix until the next setter marks it dirty; _transformUpdated makes
    // the children pick it up on the next visit.
    _transform = transform;
    _transformDirty = false;
    _transformUpdated = true;
}

void Node::setAdditionalTransform(const AffineTransform& additionalTransform)
{
    Mat4 tmp;
    CGAffineToGL(additionalTransform, tmp.m);
    setAdditionalTransform(&tmp);
}

void Node::setAdditionalTransform(Mat4* additionalTransform)
{
    if (additionalTransform == nullptr) {
        // A null pointer switches the additional transform off.
        _useAdditionalTransform = false;
    } else {
        _additionalTransform = *additionalTransform;
        _useAdditionalTransform = true;
    }
    CC_NODE_TRANSFORM_DIRTY();
}

AffineTransform Node::getParentToNodeAffineTransform() const
{
    AffineTransform ret;
    GLToCGAffine(getParentToNodeTransform().m, &ret);
    return ret;
}

const Mat4& Node::getParentToNodeTransform() const
{
    // The inverse is cached until a setter marks it dirty.
    if (_inverseDirty) {
        _inverse = getNodeToParentTransform().getInversed();
        _inverseDirty = false;
    }
    return _inverse;
}

AffineTransform Node::getNodeToWorldAffineTransform() const
{
    AffineTransform t = getNodeToParentAffineTransform();
    // Walks up to the root, adding each ancestor's transform, so the result maps node space to the
    // root's space.
    for (const Node* p = _parent; p != nullptr; p = p->getParent()) {
        t = AffineTransformConcat(t, p->getNodeToParentAffineTransform());
    }
    return t;
}

Mat4 Node::getNodeToWorldTransform() const
{
    Mat4 t = getNodeToParentTransform();
    for (const Node* p = _parent; p != nullptr; p = p->getParent()) {
        // Ancestors multiply on the left, as in transform().
        t = p->getNodeToParentTransform() * t;
    }
    return t;
}

AffineTransform Node::getWorldToNodeAffineTransform() const
{
    return AffineTransformInvert(getNodeToWorldAffineTransform());
}

Mat4 Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().getInversed(); }

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const
{
    // Rebuilds and inverts the whole world matrix on every call.
    Mat4 tmp = getWorldToNodeTransform();
    Vec3 vec3(worldPoint.x, worldPoint.y, 0);
    Vec3 ret;
    tmp.transformPoint(vec3, &ret);
    return Vec2(ret.x, ret.y);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const
{
    Mat4 tmp = getNodeToWorldTransform();
    Vec3 vec3(nodePoint.x, nodePoint.y, 0);
    Vec3 ret;
    tmp.transformPoint(vec3, &ret);
    return Vec2(ret.x, ret.y);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const
{
    // Measures from the anchor instead of the content origin: with content of 100x50 and a centred
    // anchor, a point that maps to (60,30) gives (10,5).
    return convertToNodeSpace(worldPoint) - _anchorPointInPoints;
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const
{
    return convertToWorldSpace(nodePoint + _anchorPointInPoints);
}

Vec2 Node::convertToWindowSpace(const Vec2& nodePoint) const
{
    Vec2 worldPoint = convertToWorldSpace(nodePoint);
    // Converts world coordinates to window coordinates through the director's convertToUI.
    return Director::getInstance()->convertToUI(worldPoint);
}

Vec2 Node::convertTouchToNodeSpace(Touch* touch) const
{
    // A null touch gives the origin after logging.
    if (touch == nullptr) {
        CCLOG("Node::convertTouchToNodeSpace: the touch is null");
        return Vec2::ZERO;
    }
    return convertToNodeSpace(touch->getLocation());
}

Vec2 Node::convertTouchToNodeSpaceAR(Touch* touch) const
{
    if (touch == nullptr) {
        CCLOG("Node::convertTouchToNodeSpaceAR: the touch is null");
        return Vec2::ZERO;
    }
    return convertToNodeSpaceAR(touch->getLocation());
}

// ---------------------------------------------------------------- components

Component* Node::getComponent(const std::string& name)
{
    if (_componentContainer) return _componentContainer->get(name);
    return nullptr;
}

bool Node::addComponent(Component* component)
{
    if (!_componentContainer) {
        // Created on the first add and owned by this node; the destructor deletes it.
        _componentContainer = new ComponentContainer(this);
    }
    return _componentContainer->add(component);
}

bool Node::removeComponent(const std::string& name)
{
    if (_componentContainer) return _componentContainer->remove(name);
    return false;
}

bool Node::removeComponent(Component* component)
{
    if (_componentContainer) return _componentContainer->remove(component);
    return false;
}

void Node::removeAllComponents()
{
    if (_componentContainer) _componentContainer->removeAll();
}

// ---------------------------------------------------------------- colour and opacity

void Node::setOpacity(GLubyte opacity)
{
    _displayedOpacity = _realOpacity = opacity;
    // Sets both values, then recomputes the displayed one from what the parent passes down, which
    // may lower it again.
    updateCascadeOpacity();
}

GLubyte Node::displayedOpacityUnder(GLubyte parentOpacity) const
{
    // The result is truncated: 200 under 128 gives 100.39, which becomes 100.
    return static_cast<GLubyte>(_realOpacity * parentOpacity / 255.0);
}

GLubyte Node::opacityFromParent() const
{
    // A parent that does not cascade contributes full opacity.
    return _parent && _parent->isCascadeOpacityEnabled() ? _parent->getDisplayedOpacity() : 255;
}

void Node::updateDisplayedOpacity(GLubyte parentOpacity)
{
    _displayedOpacity = displayedOpacityUnder(parentOpacity);
    updateColor();
    // Children follow only when this node cascades.
    if (_cascadeOpacityEnabled) {
        for (const auto& child : _children) child->updateDisplayedOpacity(_displayedOpacity);
    }
}

void Node::setCascadeOpacityEnabled(bool cascadeOpacityEnabled)
{
    if (_cascadeOpacityEnabled == cascadeOpacityEnabled) return;
    _cascadeOpacityEnabled = cascadeOpacityEnabled;
    if (cascadeOpacityEnabled) {
        updateCascadeOpacity();
    } else {
        disableCascadeOpacity();
    }
}

void Node::updateCascadeOpacity() { updateDisplayedOpacity(opacityFromParent()); }

void Node::disableCascadeOpacity()
{
    _displayedOpacity = _realOpacity;
    // Children are recomputed as if under full opacity, which brings them back to their own real
    // values.
    for (const auto& child : _children) child->updateDisplayedOpacity(255);
}

void Node::setColor(const Color3B& color)
{
    _displayedColor = _realColor = color;
    updateCascadeColor();
}

Color3B Node::displayedColorUnder(const Color3B& parentColor) const
{
    // Each channel is multiplied and truncated: (255,128,0) under (128,128,128) gives (128,64,0).
    return Color3B(static_cast<GLubyte>(_realColor.r * parentColor.r / 255.0),
                   static_cast<GLubyte>(_realColor.g * parentColor.g / 255.0),
                   static_cast<GLubyte>(_realColor.b * parentColor.b / 255.0));
}

Color3B Node::colorFromParent() const
{
    // A parent that does not cascade contributes white, which leaves the colour unchanged.
    return _parent && _parent->isCascadeColorEnabled() ? _parent->getDisplayedColor() : Color3B::WHITE;
}

void Node::updateDisplayedColor(const Color3B& parentColor)
{
    _displayedColor = displayedColorUnder(parentColor);
    updateColor();
    if (_cascadeColorEnabled) {
        for (const auto& child : _children) child->updateDisplayedColor(_displayedColor);
    }
}

void Node::setCascadeColorEnabled(bool cascadeColorEnabled)
{
    if (_cascadeColorEnabled == cascadeColorEnabled) return;
    _cascadeColorEnabled = cascadeColorEnabled;
    if (_cascadeColorEnabled) {
        updateCascadeColor();
    } else {
        disableCascadeColor();
    }
}

void Node::updateCascadeColor() { updateDisplayedColor(colorFromParent()); }

void Node::disableCascadeColor()
{
    // Children are recomputed as if under white, which brings them back to their own real colours.
    for (const auto& child : _children) child->updateDisplayedColor(Color3B::WHITE);
}

} // namespace cocos2d
