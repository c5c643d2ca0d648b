/*
 * Records a ratio and offset for each child in _points and places the child as it is added. Each
 * visit sums the node's position over its ancestors and, only when that sum has changed since the
 * last visit, places every recorded child again. Removing a child also drops its record, so
 * _points and the children list stay matched.
 */
#include "2d/CCParallaxNode.h"

#include <algorithm>

#include "base/ccMacros.h"

namespace cocos2d {

ParallaxNode* ParallaxNode::create()
{
    auto* node = new ParallaxNode();
    node->init();
    node->autorelease();
    return node;
}

// Far from any position a node is given, so that the first visit places the children.
ParallaxNode::ParallaxNode() : _lastPosition(-100, -100) {}

ParallaxNode::~ParallaxNode() {}

void ParallaxNode::addChild(Node* child, int z, const Vec2& ratio, const Vec2& offset)
{
    // A null child is ignored, with nothing recorded.
    if (!child) return;
    _points.push_back({child, ratio, offset});
    // Only this node's own position is used here; the next visit corrects it if ancestors move it.
    // Position (100, 0), ratio (0.5, 1), offset (0, 0) gives x = -100 + 50 = -50.
    child->setPosition(Vec2(-_position.x + _position.x * ratio.x + offset.x,
                            -_position.y + _position.y * ratio.y + offset.y));
    // The child's own tag is passed, so adding does not change it.
    Node::addChild(child, z, child->getTag());
}

void ParallaxNode::addChild(Node*, int, int)
{
    log("ParallaxNode: use addChild(child, z, ratio, offset) instead");
}

void ParallaxNode::addChild(Node*, int, const std::string&)
{
    log("ParallaxNode: use addChild(child, z, ratio, offset) instead");
}

void ParallaxNode::removeChild(Node* child, bool cleanup)
{
    // Every record for this child is dropped, duplicates included.
    _points.erase(std::remove_if(_points.begin(), _points.end(), [child](const Point& p) { return p.child == child; }),
                  _points.end());
    Node::removeChild(child, cleanup);
}

void ParallaxNode::removeAllChildrenWithCleanup(bool cleanup)
{
    _points.clear();
    Node::removeAllChildrenWithCleanup(cleanup);
}

Vec2 ParallaxNode::absolutePosition() const
{
    Vec2 ret = _position;
    // Positions are added without scale or rotation: a node at (10, 0) under a parent at (5, 0)
    // gives (15, 0).
    for (const Node* n = _parent; n; n = n->getParent()) ret = ret + n->getPosition();
    return ret;
}

void ParallaxNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    const Vec2 pos = absolutePosition();
    // Children are placed only when the sum moves, so a position set on a child directly holds
    // until then.
    if (!pos.equals(_lastPosition)) {
        for (const Point& p : _points)
            p.child->setPosition(Vec2(-pos.x + pos.x * p.ratio.x + p.offset.x, -pos.y + pos.y * p.ratio.y + p.offset.y));
        _lastPosition = pos;
    }
    Node::visit(renderer, parentTransform, parentFlags);
}

} // namespace cocos2d
