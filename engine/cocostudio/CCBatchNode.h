#pragma once
// A node that gathers armatures to draw them together. An armature added to it knows its batch
// node until it is removed; drawing is each armature's own, in the order of the children.
#include "2d/CCNode.h"

namespace cocostudio {

class BatchNode : public cocos2d::Node {
public:
    static BatchNode* create();
    BatchNode() {}
    virtual ~BatchNode();
    bool init() override;

    using cocos2d::Node::addChild;
    void addChild(cocos2d::Node* child, int zOrder, int tag) override;
    void addChild(cocos2d::Node* child, int zOrder, const std::string& name) override;
    void removeChild(cocos2d::Node* child, bool cleanup) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
};

} // namespace cocostudio
