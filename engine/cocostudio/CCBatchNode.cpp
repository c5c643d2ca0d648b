/*
 * Tracks which armatures belong to this node: adding an armature child points it here, and
 * removing it, removing all children or destroying the node clears that link, but only where it
 * still names this node.
 */
#include "cocostudio/CCBatchNode.h"

#include "cocostudio/CCArmature.h"

using namespace cocos2d;

namespace cocostudio {

BatchNode* BatchNode::create()
{
    auto* node = new BatchNode();
    if (node->init()) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

BatchNode::~BatchNode()
{
    // Armatures that outlive the node (kept by someone else) forget it.
    for (Node* child : getChildren()) {
        if (auto* armature = dynamic_cast<Armature*>(child)) {
            if (armature->getBatchNode() == this) armature->setBatchNode(nullptr);
        }
    }
}

bool BatchNode::init()
{
    if (!Node::init()) return false;
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    return true;
}

void BatchNode::addChild(Node* child, int zOrder, int tag)
{
    // The Node add runs first, and only Armature children get the link.
    Node::addChild(child, zOrder, tag);
    if (auto* armature = dynamic_cast<Armature*>(child)) armature->setBatchNode(this);
}

void BatchNode::addChild(Node* child, int zOrder, const std::string& name)
{
    Node::addChild(child, zOrder, name);
    if (auto* armature = dynamic_cast<Armature*>(child)) armature->setBatchNode(this);
}

void BatchNode::removeChild(Node* child, bool cleanup)
{
    // Cleared before the Node removal, which may release the child.
    if (auto* armature = dynamic_cast<Armature*>(child)) {
        if (armature->getBatchNode() == this) armature->setBatchNode(nullptr);
    }
    Node::removeChild(child, cleanup);
}

void BatchNode::removeAllChildrenWithCleanup(bool cleanup)
{
    // The links are cleared first because the children list is empty after the Node call.
    for (Node* child : getChildren()) {
        if (auto* armature = dynamic_cast<Armature*>(child)) {
            if (armature->getBatchNode() == this) armature->setBatchNode(nullptr);
        }
    }
    Node::removeAllChildrenWithCleanup(cleanup);
}

} // namespace cocostudio
