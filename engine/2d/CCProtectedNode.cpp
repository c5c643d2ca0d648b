/*
 * Keeps a second child list, _protectedChildren, beside Node's _children, and makes adding,
 * removing, reordering, lifecycle callbacks, visiting and colour and opacity cascades cover both
 * lists. New protected children are appended and the list is marked dirty; it is sorted only when
 * visit calls sortAllProtectedChildren. The lifecycle and removal loops walk a copy of the list,
 * so a callback that adds or removes children cannot disturb the walk. They also skip any child
 * whose parent is no longer this node.
 */
#include "2d/CCProtectedNode.h"

#include <algorithm>

#include "base/CCDirector.h"
#include "base/CCEventDispatcher.h"
#include "base/ccMacros.h"
#include "renderer/CCGLProgram.h"
#include "renderer/CCGLProgramCache.h"

namespace cocos2d {

ProtectedNode::ProtectedNode() : _reorderProtectedChildDirty(false) {}

ProtectedNode::~ProtectedNode()
{
    // The Vector drops its references when this node dies; clearing each parent first means a
    // child still retained elsewhere no longer names this node as its parent.
    for (auto& child : _protectedChildren) child->setParent(nullptr);
}

ProtectedNode* ProtectedNode::create()
{
    auto* ret = new ProtectedNode();
    if (ret->init()) {
        ret->autorelease();
        return ret;
    }
    // The object was never autoreleased, so a failed init deletes it directly.
    delete ret;
    return nullptr;
}

void ProtectedNode::cleanup()
{
    Node::cleanup();
    // Node::cleanup runs first, then the protected children; the parent check skips a child that
    // an earlier child's cleanup already detached.
    Vector<Node*> children = _protectedChildren;
    for (const auto& child : children) {
        if (child->getParent() == this) child->cleanup();
    }
}

void ProtectedNode::addProtectedChild(Node* child) { addProtectedChild(child, child ? child->getLocalZOrder() : 0); }

void ProtectedNode::addProtectedChild(Node* child, int localZOrder)
{
    addProtectedChild(child, localZOrder, child ? child->getTag() : INVALID_TAG);
}

void ProtectedNode::addProtectedChild(Node* child, int zOrder, int tag)
{
    // A child that was already added has a parent, so a duplicate add is refused here, as is
    // adding the node to itself.
    if (!child || child->getParent() != nullptr || child == this) {
        CCLOG("ProtectedNode::addProtectedChild: the child is null or already has a parent");
        return;
    }
    if (!depthAllowsChild(child, "ProtectedNode::addProtectedChild")) return;
    if (_protectedChildren.empty()) {
        _protectedChildren.reserve(4);
    }
    // Insertion only appends and marks the list dirty; the z order is applied at the next sort.
    insertProtectedChild(child, zOrder);
    child->setTag(tag);
    child->setParent(this);
    // The shared counter gives this child a later arrival than earlier children, which
    // nodeComparisonLess uses to order children with equal z.
    child->setOrderOfArrival(s_globalOrderOfArrival++);

    // A child added to a running node is entered at once; it gets onEnterTransitionDidFinish only
    // if this node's transition has finished.
    if (_running) {
        child->onEnter();
        if (_isTransitionFinished) {
            child->onEnterTransitionDidFinish();
        }
    }
    cascadeIntoAddedChild(child);
}

Node* ProtectedNode::getProtectedChildByTag(int tag)
{
    for (auto& child : _protectedChildren) {
        // Returns the first match in the current list order, which is z order only after a sort;
        // null entries are skipped.
        if (child && child->getTag() == tag) return child;
    }
    return nullptr;
}

void ProtectedNode::removeProtectedChild(Node* child, bool cleanup)
{
    if (_protectedChildren.empty() || !child) return;
    ssize_t index = _protectedChildren.getIndex(child);
    if (index == CC_INVALID_INDEX) return;
    // Erasing from the Vector may release the last reference, so the child is held until the
    // callbacks and the erase are done.
    child->retain();
    if (_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) {
        child->cleanup();
    }
    // The exit or cleanup callbacks may already have detached the child; it is erased only if it
    // is still this node's.
    if (child->getParent() == this) {
        child->setParent(nullptr);
        _protectedChildren.eraseObject(child);
    }
    child->release();
}

void ProtectedNode::removeAllProtectedChildren() { removeAllProtectedChildrenWithCleanup(true); }

void ProtectedNode::removeAllProtectedChildrenWithCleanup(bool cleanup)
{
    // Two passes: every child gets its exit and cleanup callbacks before any child is detached.
    Vector<Node*> children = _protectedChildren;
    for (auto& child : children) {
        if (child->getParent() != this) continue;
        if (_running) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup) {
            child->cleanup();
        }
    }
    for (auto& child : children) {
        if (child->getParent() == this) {
            child->setParent(nullptr);
            _protectedChildren.eraseObject(child);
        }
    }
}

void ProtectedNode::removeProtectedChildByTag(int tag, bool cleanup)
{
    Node* child = getProtectedChildByTag(tag);
    if (child == nullptr) {
        CCLOG("ProtectedNode::removeProtectedChildByTag: child not found: %d", tag);
    } else {
        removeProtectedChild(child, cleanup);
    }
}

void ProtectedNode::insertProtectedChild(Node* child, int z)
{
    _reorderProtectedChildDirty = true;
    _protectedChildren.pushBack(child);
    child->_setLocalZOrder(z);
}

void ProtectedNode::sortAllProtectedChildren()
{
    if (_reorderProtectedChildDirty) {
        // The is_sorted check skips the sort when the order is unchanged. std::sort is not stable,
        // so equal z values rely on the arrival number to keep their order.
        if (!std::is_sorted(std::begin(_protectedChildren), std::end(_protectedChildren), nodeComparisonLess))
            std::sort(std::begin(_protectedChildren), std::end(_protectedChildren), nodeComparisonLess);
        _reorderProtectedChildDirty = false;
    }
}

void ProtectedNode::reorderProtectedChild(Node* child, int localZOrder)
{
    if (!child) return;
    _reorderProtectedChildDirty = true;
    // A fresh arrival number puts the reordered child after the others with the same z. The child
    // is not checked to be in the list.
    child->setOrderOfArrival(s_globalOrderOfArrival++);
    child->_setLocalZOrder(localZOrder);
}

void ProtectedNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    if (!_visible) {
        return;
    }
    uint32_t flags = processParentFlags(parentTransform, parentFlags);

    Director* director = Director::getInstance();
    director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, _modelViewTransform);

    sortAllChildren();
    sortAllProtectedChildren();
    // Copies, so a child whose visit changes either list cannot invalidate the indices below.
    Vector<Node*> children = _children;
    Vector<Node*> protectedChildren = _protectedChildren;

    // The indices carry over between loops. With children at z -1 and 2 and protected children at
    // z -5 and 0, the order is child -1, protected -5, this node, protected 0, child 2. All
    // negative children come before any negative protected child.
    ssize_t i = 0, j = 0;
    // Children and protected children below zero, then the node, then the protected children
    // and the children at zero and above.
    for (; i < children.size(); i++) {
        auto node = children.at(i);
        if (node->getLocalZOrder() < 0) {
            node->visit(renderer, _modelViewTransform, flags);
        } else {
            break;
        }
    }
    for (; j < protectedChildren.size(); j++) {
        auto node = protectedChildren.at(j);
        if (node->getLocalZOrder() < 0) {
            node->visit(renderer, _modelViewTransform, flags);
        } else {
            break;
        }
    }
    this->draw(renderer, _modelViewTransform, flags);
    for (; j < protectedChildren.size(); j++) protectedChildren.at(j)->visit(renderer, _modelViewTransform, flags);
    for (; i < children.size(); i++) children.at(i)->visit(renderer, _modelViewTransform, flags);

    director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

void ProtectedNode::onEnter()
{
    Node::onEnter();
    Vector<Node*> children = _protectedChildren;
    for (const auto& child : children) {
        if (child->getParent() == this) child->onEnter();
    }
}

void ProtectedNode::onEnterTransitionDidFinish()
{
    Node::onEnterTransitionDidFinish();
    Vector<Node*> children = _protectedChildren;
    for (const auto& child : children) {
        if (child->getParent() == this) child->onEnterTransitionDidFinish();
    }
}

void ProtectedNode::onExitTransitionDidStart()
{
    Node::onExitTransitionDidStart();
    Vector<Node*> children = _protectedChildren;
    for (const auto& child : children) {
        if (child->getParent() == this) child->onExitTransitionDidStart();
    }
}

void ProtectedNode::onExit()
{
    Node::onExit();
    Vector<Node*> children = _protectedChildren;
    for (const auto& child : children) {
        if (child->getParent() == this) child->onExit();
    }
}

void ProtectedNode::updateDisplayedOpacity(GLubyte parentOpacity)
{
    _displayedOpacity = displayedOpacityUnder(parentOpacity);
    updateColor();
    // With cascading on, both lists receive this node's displayed opacity.
    if (_cascadeOpacityEnabled) {
        for (auto child : _children) child->updateDisplayedOpacity(_displayedOpacity);
        for (auto child : _protectedChildren) child->updateDisplayedOpacity(_displayedOpacity);
    }
}

void ProtectedNode::updateDisplayedColor(const Color3B& parentColor)
{
    _displayedColor = displayedColorUnder(parentColor);
    updateColor();
    if (_cascadeColorEnabled) {
        for (const auto& child : _children) child->updateDisplayedColor(_displayedColor);
        for (const auto& child : _protectedChildren) child->updateDisplayedColor(_displayedColor);
    }
}

void ProtectedNode::disableCascadeColor()
{
    // Passing white means no child's displayed colour carries this node's tint any more.
    for (auto child : _children) child->updateDisplayedColor(Color3B::WHITE);
    for (auto child : _protectedChildren) child->updateDisplayedColor(Color3B::WHITE);
}

void ProtectedNode::disableCascadeOpacity()
{
    // The node's own displayed opacity returns to its real value, and children get 255, meaning no
    // fade from this node.
    _displayedOpacity = _realOpacity;
    for (auto child : _children) child->updateDisplayedOpacity(255);
    for (auto child : _protectedChildren) child->updateDisplayedOpacity(255);
}

float ProtectedNode::clampAlphaTestThreshold(float threshold)
{
    // The negated comparison sends negatives and NaN to 0. For example, -0.3 gives 0, 0.4 stays
    // 0.4 and 2.5 is capped to 1.
    if (!(threshold > 0.0f)) return 0.0f;  // also NaN
    return std::min(threshold, 1.0f);
}

void ProtectedNode::setProtectedNodeAlphaTest(float threshold)
{
    GLProgram* program =
        GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV);
    // Without the program the children keep the one they have rather than drawing nothing.
    if (!program) return;
    GLint location = program->getUniformLocationForName(GLProgram::UNIFORM_NAME_ALPHA_TEST_VALUE);
    // The program is made current before its uniform is set.
    program->use();
    program->setUniformLocationWith1f(location, clampAlphaTestThreshold(threshold));
    for (Node* child : _protectedChildren) child->setGLProgram(program);
}

} // namespace cocos2d
