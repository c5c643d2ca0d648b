#pragma once
#include <vector>

#include "2d/CCNode.h"

namespace cocos2d {

// A node whose children move at their own rate as the node moves: a child added with ratio r and
// offset o sits at -p + p * r + o, where p is the node's position summed over its ancestors, so a
// ratio of 1 keeps the child fixed to the node and a smaller one lags behind it (far scenery).
class ParallaxNode : public Node {
public:
    static ParallaxNode* create();

    using Node::addChild;
    void addChild(Node* child, int z, const Vec2& ratio, const Vec2& offset);
    // Children need a ratio and an offset: these log an error and add nothing, as the engine does.
    virtual void addChild(Node* child, int zOrder, int tag) override;
    virtual void addChild(Node* child, int zOrder, const std::string& name) override;
    virtual void removeChild(Node* child, bool cleanup = true) override;
    virtual void removeAllChildrenWithCleanup(bool cleanup) override;
    virtual void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

    // How many children move with a ratio (for tests).
    size_t getParallaxCount() const { return _points.size(); }

    ParallaxNode();
    virtual ~ParallaxNode();

protected:
    Vec2 absolutePosition() const;

    struct Point {
        Node* child;  // not retained: the node's children list holds it
        Vec2 ratio;
        Vec2 offset;
    };
    std::vector<Point> _points;
    Vec2 _lastPosition;
};

} // namespace cocos2d
