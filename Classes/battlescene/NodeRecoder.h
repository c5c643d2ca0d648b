// A component that gives an effect node a process-wide integer id, so that the battle core can
// ask for that node's removal later by the id alone.
#pragma once

#include <cstdint>
#include <map>

#include "2d/CCComponent.h"

namespace cocos2d {
class Node;
}

class NodeRecoder : public cocos2d::Component {
public:
    // Takes the next id, registers itself under it and attaches itself to the node, which then
    // owns it. Read the id from the object at once: the node may drop it at any time later.
    explicit NodeRecoder(cocos2d::Node* node);
    ~NodeRecoder() override;

    // The node left the running scene (or is being destroyed): its id no longer finds it.
    void onExit() override;

    int32_t id;

    // The last id given (0 before the first, so the first id is 1; ids are never reused).
    static int32_t nodeID;
    // The live registrations by id. An id is forgotten as soon as its node leaves the stage or
    // is destroyed, so the map holds only nodes that may still be removed by id.
    static std::map<int32_t, NodeRecoder*> nodeSet;

    // The node registered under the id, or null when that node has gone.
    static cocos2d::Node* find(int32_t id);

private:
    void forget();
};
