/*
 * Gives grid actions the grid they deform on a NodeGrid, and copes when there is none.
 * startWithTarget keeps the node's grid when its reuse count is above zero, it is active and its
 * size matches. Otherwise it switches that grid off and installs a fresh one from the virtual
 * getGrid. The chosen grid stays retained in _targetGrid until the next start or the destructor.
 * The vertex and tile accessors reach that grid through a cast and return zero values when it is
 * missing or of another kind. StopGrid and ReuseGrid are instant actions that switch the node's
 * grid off or raise its reuse count.
 */
#include "2d/CCActionGrid.h"

#include "2d/CCNodeGrid.h"
#include "base/CCConsole.h"

namespace cocos2d {

namespace {
// Returns null, after a log line, when the target is not a NodeGrid; every caller stops on null.
NodeGrid* gridNodeOf(Node* target, const char* action)
{
    auto* node = dynamic_cast<NodeGrid*>(target);
    if (!node) log("%s: grid actions run only on a cc.NodeGrid", action);
    return node;
}
} // namespace

// ---- GridAction

GridAction::~GridAction()
{
    CC_SAFE_RELEASE(_targetGrid);
}

bool GridAction::initWithDuration(float duration, const Size& gridSize)
{
    if (!ActionInterval::initWithDuration(duration)) return false;
    _gridSize = gridSize;
    return true;
}

GridBase* GridAction::getGrid() { return nullptr; }

ActionInterval* GridAction::reverse() const { return ReverseTime::create(clone()); }

void GridAction::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // Drops the grid kept from an earlier start of this same action, so a restart neither leaks it
    // nor keeps moving a grid the node may no longer draw.
    CC_SAFE_RELEASE_NULL(_targetGrid);
    _gridNodeTarget = gridNodeOf(target, "GridAction");
    if (!_gridNodeTarget) return refuseGrid();

    GridBase* current = _gridNodeTarget->getGrid();
    // All four must hold to keep the current grid: a 10 x 10 grid left with a reuse count is not
    // reused by an 8 x 8 action, which gets a new grid instead.
    if (current && current->getReuseGrid() > 0 && current->isActive() &&
        current->getGridSize().equals(_gridSize)) {
        current->reuse();
        _targetGrid = current;
    } else {
        if (current && current->getReuseGrid() > 0) {
            log("GridAction: the grid to reuse is of another size or not active; a new one is made");
        }
        // The old grid is switched off before the new one is set on the node.
        if (current && current->isActive()) current->setActive(false);
        GridBase* grid = getGrid();
        // The base class makes no grid, so a bare GridAction always ends up here.
        if (!grid) return refuseGrid();
        _gridNodeTarget->setGrid(grid);
        grid->setActive(true);
        _targetGrid = grid;
    }
    // Released in the destructor or at the next start.
    _targetGrid->retain();
}

void GridAction::refuseGrid()
{
    // The effects walk every cell of their size each step (and some keep a record per cell):
    // without a grid there are none to walk.
    _gridSize = Size::ZERO;
    _gridRefused = true;
    log("GridAction: no grid to move; the action stops");
}

// A refused action reports done at its first check, whatever its duration.
bool GridAction::isDone() const { return _gridRefused || ActionInterval::isDone(); }

// ---- Grid3DAction

GridBase* Grid3DAction::getGrid() { return Grid3D::create(_gridSize); }

Vec3 Grid3DAction::getVertex(const Vec2& position) const
{
    auto* grid = targetGridAs<Grid3D>();
    // A reused grid may be of another kind, such as a tiled grid of the same size; then reads give
    // the zero vector and setVertex does nothing.
    return grid ? grid->getVertex(position) : Vec3::ZERO;
}

Vec3 Grid3DAction::getOriginalVertex(const Vec2& position) const
{
    auto* grid = targetGridAs<Grid3D>();
    return grid ? grid->getOriginalVertex(position) : Vec3::ZERO;
}

void Grid3DAction::setVertex(const Vec2& position, const Vec3& vertex)
{
    if (auto* grid = targetGridAs<Grid3D>()) grid->setVertex(position, vertex);
}

// ---- TiledGrid3DAction

GridBase* TiledGrid3DAction::getGrid() { return TiledGrid3D::create(_gridSize); }

Quad3 TiledGrid3DAction::getTile(const Vec2& position) const
{
    auto* grid = targetGridAs<TiledGrid3D>();
    return grid ? grid->getTile(position) : Quad3();
}

Quad3 TiledGrid3DAction::getOriginalTile(const Vec2& position) const
{
    auto* grid = targetGridAs<TiledGrid3D>();
    return grid ? grid->getOriginalTile(position) : Quad3();
}

void TiledGrid3DAction::setTile(const Vec2& position, const Quad3& coords)
{
    if (auto* grid = targetGridAs<TiledGrid3D>()) grid->setTile(position, coords);
}

// ---- StopGrid

StopGrid* StopGrid::create()
{
    auto* action = new StopGrid();
    action->autorelease();
    return action;
}

StopGrid* StopGrid::clone() const { return create(); }

StopGrid* StopGrid::reverse() const { return clone(); }

void StopGrid::startWithTarget(Node* target)
{
    ActionInstant::startWithTarget(target);
    NodeGrid* node = gridNodeOf(target, "StopGrid");
    if (!node) return;
    GridBase* grid = node->getGrid();
    if (grid && grid->isActive()) grid->setActive(false);
}

// ---- ReuseGrid

ReuseGrid* ReuseGrid::create(int times)
{
    auto* action = new ReuseGrid();
    action->_times = times;
    action->autorelease();
    return action;
}

ReuseGrid* ReuseGrid::clone() const { return create(_times); }

ReuseGrid* ReuseGrid::reverse() const { return clone(); }

void ReuseGrid::startWithTarget(Node* target)
{
    ActionInstant::startWithTarget(target);
    NodeGrid* node = gridNodeOf(target, "ReuseGrid");
    if (!node) return;
    GridBase* grid = node->getGrid();
    // The count rises only for an active grid; on a node with no grid or a switched-off one,
    // nothing happens.
    if (grid && grid->isActive()) grid->setReuseGrid(grid->getReuseGrid() + _times);
}

} // namespace cocos2d
