#pragma once
// A node whose drawing (its target's and its children's) goes through a grid while the grid is
// active: grid actions run on a NodeGrid. The target is drawn first, as if it were a child, but
// stays where it is in the scene graph (transitions point a NodeGrid at a whole scene).
#include "2d/CCNode.h"
#include "renderer/CCCustomCommand.h"
#include "renderer/CCGroupCommand.h"

namespace cocos2d {

class GridBase;

class NodeGrid : public Node {
public:
    static NodeGrid* create();

    GridBase* getGrid() { return _nodeGrid; }
    const GridBase* getGrid() const { return _nodeGrid; }
    void setGrid(GridBase* grid);
    void setTarget(Node* target);
    Node* getTarget() const { return _gridTarget; }

    virtual void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    using Node::visit;

    NodeGrid();
    virtual ~NodeGrid();

protected:
    void onGridBeginDraw();
    void onGridEndDraw();

    Node* _gridTarget;
    GridBase* _nodeGrid;
    GroupCommand _groupCommand;
    CustomCommand _gridBeginCommand;
    CustomCommand _gridEndCommand;

private:
    CC_DISALLOW_COPY_AND_ASSIGN(NodeGrid);
};

} // namespace cocos2d
