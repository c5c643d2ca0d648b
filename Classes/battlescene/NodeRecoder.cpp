#include "NodeRecoder.h"

#include "2d/CCNode.h"

int32_t NodeRecoder::nodeID = 0;
std::map<int32_t, NodeRecoder*> NodeRecoder::nodeSet;

NodeRecoder::NodeRecoder(cocos2d::Node* node) : id(++nodeID)
{
    nodeSet[id] = this;
    // The node keeps the component alive; the creation reference is handed to the frame's pool
    // so that the component goes with its node.
    if (node) node->addComponent(this);
    autorelease();
}

NodeRecoder::~NodeRecoder() { forget(); }

void NodeRecoder::onExit()
{
    cocos2d::Component::onExit();
    forget();
}

void NodeRecoder::forget()
{
    auto it = nodeSet.find(id);
    if (it != nodeSet.end() && it->second == this) nodeSet.erase(it);
}

cocos2d::Node* NodeRecoder::find(int32_t id)
{
    auto it = nodeSet.find(id);
    if (it == nodeSet.end() || !it->second) return nullptr;
    return it->second->getOwner();
}
