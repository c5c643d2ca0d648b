/*
 * Wraps everything a grid action draws into one render group, bracketed by two custom commands
 * that call the grid's beforeDraw and afterDraw while the grid is active. visit queues the group,
 * loads this node's model-view matrix, then queues the begin command, the target's drawing, the
 * children's and its own in z order, and the end command, and finally pops the group and the
 * matrix. setTarget and setGrid retain the new object before releasing the old one.
 */
#include "2d/CCNodeGrid.h"

#include "2d/CCGrid.h"
#include "base/CCDirector.h"
#include "renderer/CCRenderer.h"

namespace cocos2d {

NodeGrid* NodeGrid::create()
{
    auto* node = new NodeGrid();
    if (node->init()) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

NodeGrid::NodeGrid() : _gridTarget(nullptr), _nodeGrid(nullptr) {}

NodeGrid::~NodeGrid()
{
    CC_SAFE_RELEASE(_nodeGrid);
    CC_SAFE_RELEASE(_gridTarget);
}

void NodeGrid::setTarget(Node* target)
{
    // Retaining first means passing the target already held does not free it between the two
    // calls.
    CC_SAFE_RETAIN(target);
    CC_SAFE_RELEASE(_gridTarget);
    _gridTarget = target;
}

void NodeGrid::setGrid(GridBase* grid)
{
    CC_SAFE_RETAIN(grid);
    CC_SAFE_RELEASE(_nodeGrid);
    _nodeGrid = grid;
}

void NodeGrid::onGridBeginDraw()
{
    // The commands run later, when the renderer executes its queue; with no grid or an inactive
    // one, the drawing passes through untouched.
    if (_nodeGrid && _nodeGrid->isActive()) _nodeGrid->beforeDraw();
}

void NodeGrid::onGridEndDraw()
{
    if (_nodeGrid && _nodeGrid->isActive()) _nodeGrid->afterDraw(this);
}

void NodeGrid::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    if (!_visible) return;
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);

    // Everything below draws in a queue of its own, between the grid's two commands.
    _groupCommand.init(_globalZOrder);
    renderer->addCommand(&_groupCommand);
    renderer->pushGroup(_groupCommand.getRenderQueueID());

    Director* director = Director::getInstance();
    director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    // The target and children draw against this node's model-view matrix; it is popped at the end
    // so siblings get the parent's matrix back.
    director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, _modelViewTransform);

    _gridBeginCommand.init(_globalZOrder);
    // The command is reinitialised on every visit because the same member command is reused each
    // frame.
    _gridBeginCommand.func = [this] { onGridBeginDraw(); };
    renderer->addCommand(&_gridBeginCommand);

    // Retained: a target or child may change what the node holds while it draws.
    if (Node* target = _gridTarget) {
        target->retain();
        target->visit(renderer, _modelViewTransform, flags);
        target->release();
    }

    if (!_children.empty()) {
        sortAllChildren();
        // A copy, so a child that adds or removes children while it is visited does not change the
        // list this loop walks.
        Vector<Node*> children = _children;
        ssize_t i = 0;
        // Children are sorted by z order, then order of arrival; with z orders -1, 0 and 2 the -1
        // child is visited first, then this node draws, then the 0 and 2 children.
        for (; i < children.size() && children.at(i)->getLocalZOrder() < 0; ++i) {
            children.at(i)->visit(renderer, _modelViewTransform, flags);
        }
        draw(renderer, _modelViewTransform, flags);
        for (; i < children.size(); ++i) children.at(i)->visit(renderer, _modelViewTransform, flags);
    } else {
        draw(renderer, _modelViewTransform, flags);
    }

    _gridEndCommand.init(_globalZOrder);
    _gridEndCommand.func = [this] { onGridEndDraw(); };
    // Added after every command of the target and children, so the grid ends the capture only once
    // all of them are queued.
    renderer->addCommand(&_gridEndCommand);

    renderer->popGroup();
    director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

} // namespace cocos2d
