#pragma once
// Actions that move the vertices of a NodeGrid's grid. Starting one gives its NodeGrid a new grid
// of the action's size (or, when the node's grid is to be reused, keeps that grid's current shape
// as the starting shape); the grid stays active after the action ends, until a StopGrid.
// On a node that is no NodeGrid a grid action logs an error and changes nothing.
#include "2d/CCActionInstant.h"
#include "2d/CCActionInterval.h"
#include "2d/CCGrid.h"

namespace cocos2d {

class NodeGrid;

// A grid action just made with new, initialised for the duration and grid size and autoreleased;
// null (and the action freed) when the initialisation fails.
template <class T>
T* startedGridAction(T* action, float duration, const Size& gridSize)
{
    if (!action->initWithDuration(duration, gridSize)) {
        action->release();
        return nullptr;
    }
    action->autorelease();
    return action;
}

class GridAction : public ActionInterval {
public:
    // A new grid of this action's kind and size (not the one the target draws through).
    virtual GridBase* getGrid();
    const Size& getGridSize() const { return _gridSize; }

    virtual GridAction* clone() const override = 0;
    // The effect backwards in time (a ReverseTime of a copy).
    virtual ActionInterval* reverse() const override;
    virtual void startWithTarget(Node* target) override;
    // Done at once when the target is no grid node or its grid was refused (too many cells).
    virtual bool isDone() const override;

    bool initWithDuration(float duration, const Size& gridSize);

protected:
    GridAction() : _gridNodeTarget(nullptr), _targetGrid(nullptr) {}
    virtual ~GridAction();
    // The grid the target draws through, or null when it is not of kind T.
    template <class T>
    T* targetGridAs() const
    {
        return dynamic_cast<T*>(_targetGrid);
    }

    Size _gridSize;
    NodeGrid* _gridNodeTarget;
    // The grid this action moves (retained: another action may replace it on the node).
    GridBase* _targetGrid;
    // No grid to move: the action walks no cells and stops.
    bool _gridRefused = false;

private:
    void refuseGrid();
};

// Moves the shared vertices of a Grid3D.
class Grid3DAction : public GridAction {
public:
    virtual GridBase* getGrid() override;
    Vec3 getVertex(const Vec2& position) const;
    Vec3 getOriginalVertex(const Vec2& position) const;
    void setVertex(const Vec2& position, const Vec3& vertex);

    virtual Grid3DAction* clone() const override = 0;
};

// Moves the tiles of a TiledGrid3D.
class TiledGrid3DAction : public GridAction {
public:
    virtual GridBase* getGrid() override;
    Quad3 getTile(const Vec2& position) const;
    Quad3 getOriginalTile(const Vec2& position) const;
    void setTile(const Vec2& position, const Quad3& coords);

    virtual TiledGrid3DAction* clone() const override = 0;
};

// Turns the target's grid off: the node draws normally again.
class StopGrid : public ActionInstant {
public:
    static StopGrid* create();
    virtual StopGrid* clone() const override;
    virtual StopGrid* reverse() const override;
    virtual void startWithTarget(Node* target) override;

protected:
    StopGrid() {}
};

// Lets the next `times` grid actions on the target start from its grid's current shape.
class ReuseGrid : public ActionInstant {
public:
    static ReuseGrid* create(int times);
    virtual ReuseGrid* clone() const override;
    virtual ReuseGrid* reverse() const override;
    virtual void startWithTarget(Node* target) override;

protected:
    ReuseGrid() : _times(0) {}
    int _times;
};

} // namespace cocos2d
