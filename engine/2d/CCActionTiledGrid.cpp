/*
 * Runs the tile effects on a TiledGrid3D. Almost every update takes each tile's untouched quad
 * from getOriginalTile, changes a copy and writes it back with setTile, so one frame's changes do
 * not carry into the next. The exception is ShatteredTiles3D, which writes once and then stops.
 * ShuffleTiles and TurnOffTiles build their random permutation in startWithTarget, so that must
 * run before update. Each create goes through startedGridAction and sets its fields only when that
 * returns an action.
 */
#include "2d/CCActionTiledGrid.h"

#include <cmath>
#include <cstdlib>

#include "2d/CCActionGrid3D.h"
#include "base/CCDirector.h"

namespace cocos2d {

namespace {
const float kPi = 3.14159265358979323846f;

// Draws x offsets for all four corners before any y offsets, and z offsets only when z is set. The
// corners move independently, so the tile is distorted rather than just moved.
void shakeQuad(Quad3* q, int range, bool z)
{
    Vec3* corners[4] = {&q->bl, &q->br, &q->tl, &q->tr};
    for (Vec3* c : corners) c->x += float(gridRandomOffset(range));
    for (Vec3* c : corners) c->y += float(gridRandomOffset(range));
    if (z)
        for (Vec3* c : corners) c->z += float(gridRandomOffset(range));
}

void moveQuad(Quad3* q, float dx, float dy, float dz)
{
    for (Vec3* c : {&q->bl, &q->br, &q->tl, &q->tr}) {
        c->x += dx;
        c->y += dy;
        c->z += dz;
    }
}

// The C library's shuffle of 0..count-1 that the engine's tile effects use.
std::vector<unsigned int> shuffledOrder(unsigned int count, unsigned int seed)
{
    // (unsigned)-1 keeps the rand() stream as it stands. Any other seed makes the order
    // repeatable, so two actions seeded with 5 shuffle alike.
    if (seed != static_cast<unsigned int>(-1)) std::srand(seed);
    std::vector<unsigned int> order(count);
    for (unsigned int k = 0; k < count; ++k) order[k] = k;
    // Fisher-Yates from the top: slot i swaps with a random slot in [0, i]. Example with count 3:
    // i = 2 picks from 0..2, i = 1 from 0..1, and i = 0 swaps with itself. A count of 0 never
    // enters the loop and returns an empty vector.
    for (int i = int(count) - 1; i >= 0; --i) {
        const unsigned int j = unsigned(std::rand()) % unsigned(i + 1);
        std::swap(order[size_t(i)], order[j]);
    }
    return order;
}
} // namespace

// ---- ShakyTiles3D

ShakyTiles3D* ShakyTiles3D::create(float duration, const Size& gridSize, int range, bool shakeZ)
{
    auto* a = startedGridAction(new ShakyTiles3D(), duration, gridSize);
    if (a) {
        a->_randrange = range;
        a->_shakeZ = shakeZ;
    }
    return a;
}

ShakyTiles3D* ShakyTiles3D::clone() const { return create(_duration, _gridSize, _randrange, _shakeZ); }

// Starts from the original tile every frame, so the offsets do not build up: each frame shows
// fresh jitter around the rest position.
void ShakyTiles3D::update(float)
{
    for (int i = 0; i < int(_gridSize.width); ++i) {
        for (int j = 0; j < int(_gridSize.height); ++j) {
            Quad3 coords = getOriginalTile(Vec2(float(i), float(j)));
            shakeQuad(&coords, _randrange, _shakeZ);
            setTile(Vec2(float(i), float(j)), coords);
        }
    }
}

// ---- ShatteredTiles3D

ShatteredTiles3D* ShatteredTiles3D::create(float duration, const Size& gridSize, int range, bool shatterZ)
{
    auto* a = startedGridAction(new ShatteredTiles3D(), duration, gridSize);
    if (a) {
        a->_randrange = range;
        a->_shatterZ = shatterZ;
    }
    return a;
}

ShatteredTiles3D* ShatteredTiles3D::clone() const { return create(_duration, _gridSize, _randrange, _shatterZ); }

void ShatteredTiles3D::update(float)
{
    // After the first frame the scattered tiles stay where they were put.
    if (_once) return;
    for (int i = 0; i < int(_gridSize.width); ++i) {
        for (int j = 0; j < int(_gridSize.height); ++j) {
            Quad3 coords = getOriginalTile(Vec2(float(i), float(j)));
            shakeQuad(&coords, _randrange, _shatterZ);
            setTile(Vec2(float(i), float(j)), coords);
        }
    }
    _once = true;
}

// ---- ShuffleTiles

ShuffleTiles* ShuffleTiles::create(float duration, const Size& gridSize, unsigned int seed)
{
    auto* a = startedGridAction(new ShuffleTiles(), duration, gridSize);
    if (a) a->_seed = seed;
    return a;
}

ShuffleTiles* ShuffleTiles::clone() const { return create(_duration, _gridSize, _seed); }

// Tile (x, y) has linear index x * rows + y, the column-major order the permutation was built
// over. The entry there is decoded back as (value / rows, value % rows) to give the destination
// cell, and the result is destination minus source. Example: rows 3 and pos (1, 0) give index 3.
// If _tilesOrder[3] is 5, the destination is (1, 2) and the delta is (0, 2).
Size ShuffleTiles::getDelta(const Size& pos) const
{
    const unsigned int rows = unsigned(_gridSize.height);
    const float at = pos.width * _gridSize.height + pos.height;
    // Empty grids, negative coordinates and indices past the permutation give no motion. The
    // negated comparisons also turn NaN away.
    if (rows == 0 || !(pos.width >= 0) || !(pos.height >= 0) || !(at < float(_tilesOrder.size()))) return Size::ZERO;
    const size_t idx = size_t(at);
    const float x = float(_tilesOrder[idx] / rows);
    const float y = float(_tilesOrder[idx] % rows);
    return Size(float(int(x - pos.width)), float(int(y - pos.height)));
}

void ShuffleTiles::startWithTarget(Node* target)
{
    TiledGrid3DAction::startWithTarget(target);
    // Both tables are rebuilt on every start, in the same i-outer, j-inner order that update walks
    // with its counter k.
    const unsigned int cols = unsigned(_gridSize.width);
    const unsigned int rows = unsigned(_gridSize.height);
    _tilesOrder = shuffledOrder(cols * rows, _seed);
    _deltas.clear();
    for (unsigned int i = 0; i < cols; ++i)
        for (unsigned int j = 0; j < rows; ++j) _deltas.push_back(getDelta(Size(float(i), float(j))));
}

void ShuffleTiles::update(float time)
{
    const GridBase* grid = targetGridAs<TiledGrid3D>();
    if (!grid) return;
    const Vec2 step = grid->getStep();
    size_t k = 0;
    for (int i = 0; i < int(_gridSize.width); ++i) {
        for (int j = 0; j < int(_gridSize.height); ++j, ++k) {
            // Deltas are in tiles. Scaling by time slides each tile linearly from its own cell at
            // time 0 to its destination at time 1, and step turns tiles into points.
            const Vec2 position = Vec2(_deltas[k].width, _deltas[k].height) * time;
            Quad3 coords = getOriginalTile(Vec2(float(i), float(j)));
            // Whole points, as the engine moves them.
            moveQuad(&coords, float(int(position.x * step.x)), float(int(position.y * step.y)), 0);
            setTile(Vec2(float(i), float(j)), coords);
        }
    }
}

// ---- FadeOutTRTiles and its kinds

FadeOutTRTiles* FadeOutTRTiles::create(float duration, const Size& gridSize)
{
    return startedGridAction(new FadeOutTRTiles(), duration, gridSize);
}

FadeOutTRTiles* FadeOutTRTiles::clone() const { return create(_duration, _gridSize); }

// The front sits at coordinate sum (width + height) * time. Example: a 4x4 grid at time 0.5 has
// front 4. Tile (1, 1) gets (2/4)^6 ≈ 0.016 and has nearly shrunk away, while tile (3, 2) gets
// (5/4)^6 ≈ 3.8 and stays whole.
float FadeOutTRTiles::testFunc(const Size& pos, float time)
{
    const Vec2 n = Vec2(_gridSize.width, _gridSize.height) * time;
    if ((n.x + n.y) == 0.0f) return 1.0f;
    return std::pow((pos.width + pos.height) / (n.x + n.y), 6.0f);
}

void FadeOutTRTiles::turnOnTile(const Vec2& pos) { setTile(pos, getOriginalTile(pos)); }

void FadeOutTRTiles::turnOffTile(const Vec2& pos) { setTile(pos, Quad3()); }

// Pulls each corner toward the tile's centre by (1 - distance) half steps, so distance 1 keeps
// full size and distance near 0 shrinks the tile to a point. Example: a step 32 wide and distance
// 0.25 move each side in by 16 * 0.75 = 12 points.
void FadeOutTRTiles::transformTile(const Vec2& pos, float distance)
{
    const GridBase* grid = targetGridAs<TiledGrid3D>();
    if (!grid) return;
    Quad3 coords = getOriginalTile(pos);
    const Vec2 step = grid->getStep();
    const float dx = (step.x / 2) * (1.0f - distance);
    const float dy = (step.y / 2) * (1.0f - distance);
    coords.bl.x += dx;
    coords.bl.y += dy;
    coords.br.x -= dx;
    coords.br.y += dy;
    coords.tl.x += dx;
    coords.tl.y -= dy;
    coords.tr.x -= dx;
    coords.tr.y -= dy;
    setTile(pos, coords);
}

void FadeOutTRTiles::update(float time)
{
    for (int i = 0; i < int(_gridSize.width); ++i) {
        for (int j = 0; j < int(_gridSize.height); ++j) {
            const Vec2 pos{float(i), float(j)};
            const float distance = testFunc(Size(float(i), float(j)), time);
            // Exactly 0 hides the tile by writing a zero quad; values in (0, 1) shrink it, and
            // anything else restores the original.
            if (distance == 0) {
                turnOffTile(pos);
            } else if (distance < 1) {
                transformTile(pos, distance);
            } else {
                turnOnTile(pos);
            }
        }
    }
}

FadeOutBLTiles* FadeOutBLTiles::create(float duration, const Size& gridSize)
{
    return startedGridAction(new FadeOutBLTiles(), duration, gridSize);
}

FadeOutBLTiles* FadeOutBLTiles::clone() const { return create(_duration, _gridSize); }

// Mirrors TR: the front falls from width + height to 0. Tile (0, 0) has sum 0 and always reports
// whole. At time 1 the front is 0, so every other tile gets 0 and is turned off.
float FadeOutBLTiles::testFunc(const Size& pos, float time)
{
    const Vec2 n = Vec2(_gridSize.width, _gridSize.height) * (1.0f - time);
    if ((pos.width + pos.height) == 0) return 1.0f;
    return std::pow((n.x + n.y) / (pos.width + pos.height), 6.0f);
}

FadeOutUpTiles* FadeOutUpTiles::create(float duration, const Size& gridSize)
{
    return startedGridAction(new FadeOutUpTiles(), duration, gridSize);
}

FadeOutUpTiles* FadeOutUpTiles::clone() const { return create(_duration, _gridSize); }

// Only the row counts: the front rises to height * time, rows under it shrink, and rows above it
// stay whole in every column.
float FadeOutUpTiles::testFunc(const Size& pos, float time)
{
    const Vec2 n = Vec2(_gridSize.width, _gridSize.height) * time;
    if (n.y == 0.0f) return 1.0f;
    return std::pow(pos.height / n.y, 6.0f);
}

// Shrinks the tile vertically only, keeping its full width, so a row thins toward its horizontal
// midline.
void FadeOutUpTiles::transformTile(const Vec2& pos, float distance)
{
    const GridBase* grid = targetGridAs<TiledGrid3D>();
    if (!grid) return;
    Quad3 coords = getOriginalTile(pos);
    const float dy = (grid->getStep().y / 2) * (1.0f - distance);
    coords.bl.y += dy;
    coords.br.y += dy;
    coords.tl.y -= dy;
    coords.tr.y -= dy;
    setTile(pos, coords);
}

FadeOutDownTiles* FadeOutDownTiles::create(float duration, const Size& gridSize)
{
    return startedGridAction(new FadeOutDownTiles(), duration, gridSize);
}

FadeOutDownTiles* FadeOutDownTiles::clone() const { return create(_duration, _gridSize); }

// Row 0 divides by 0.1 instead of 0. The front falls from height to 0, so the top rows thin first,
// and at time 1 every row gets 0 and is turned off.
float FadeOutDownTiles::testFunc(const Size& pos, float time)
{
    const Vec2 n = Vec2(_gridSize.width, _gridSize.height) * (1.0f - time);
    return std::pow(n.y / (pos.height > 0.0f ? pos.height : 0.1f), 6.0f);
}

// ---- TurnOffTiles

TurnOffTiles* TurnOffTiles::create(float duration, const Size& gridSize) { return create(duration, gridSize, 0); }

TurnOffTiles* TurnOffTiles::create(float duration, const Size& gridSize, unsigned int seed)
{
    auto* a = startedGridAction(new TurnOffTiles(), duration, gridSize);
    if (a) a->_seed = seed;
    return a;
}

TurnOffTiles* TurnOffTiles::clone() const { return create(_duration, _gridSize, _seed); }

void TurnOffTiles::turnOnTile(const Vec2& pos) { setTile(pos, getOriginalTile(pos)); }

void TurnOffTiles::turnOffTile(const Vec2& pos) { setTile(pos, Quad3()); }

void TurnOffTiles::startWithTarget(Node* target)
{
    TiledGrid3DAction::startWithTarget(target);
    _tilesOrder = shuffledOrder(unsigned(_gridSize.width) * unsigned(_gridSize.height), _seed);
}

void TurnOffTiles::update(float time)
{
    const unsigned int count = unsigned(_tilesOrder.size());
    const unsigned int rows = unsigned(_gridSize.height);
    if (rows == 0) return;
    // The first time * count tiles in the order are hidden and the rest restored. Example: 20
    // tiles at time 0.26 give off = 5. Every tile is rewritten each frame, so tiles come back if
    // time steps backwards.
    const unsigned int off = unsigned(time * float(count));
    for (unsigned int i = 0; i < count; ++i) {
        const unsigned int t = _tilesOrder[i];
        // Same column-major decoding as ShuffleTiles: index t is column t / rows, row t % rows.
        const Vec2 pos(float(t / rows), float(t % rows));
        if (i < off) {
            turnOffTile(pos);
        } else {
            turnOnTile(pos);
        }
    }
}

// ---- WavesTiles3D

WavesTiles3D* WavesTiles3D::create(float duration, const Size& gridSize, unsigned int waves, float amplitude)
{
    auto* a = startedGridAction(new WavesTiles3D(), duration, gridSize);
    if (a) {
        a->_waves = waves;
        a->_amplitude = amplitude;
    }
    return a;
}

WavesTiles3D* WavesTiles3D::clone() const { return create(_duration, _gridSize, _waves, _amplitude); }

void WavesTiles3D::update(float time)
{
    for (int i = 0; i < int(_gridSize.width); ++i) {
        for (int j = 0; j < int(_gridSize.height); ++j) {
            Quad3 coords = getOriginalTile(Vec2(float(i), float(j)));
            // The phase comes from the bottom-left corner's x + y in points, scaled by 0.01, so
            // tiles on one diagonal move together. _waves full cycles fit into time 0..1. All four
            // corners take the same z, so the tile stays flat.
            coords.bl.z = std::sin(time * kPi * float(_waves) * 2 + (coords.bl.y + coords.bl.x) * 0.01f) * _amplitude *
                          _amplitudeRate;
            coords.br.z = coords.bl.z;
            coords.tl.z = coords.bl.z;
            coords.tr.z = coords.bl.z;
            setTile(Vec2(float(i), float(j)), coords);
        }
    }
}

// ---- JumpTiles3D

JumpTiles3D* JumpTiles3D::create(float duration, const Size& gridSize, unsigned int numberOfJumps, float amplitude)
{
    auto* a = startedGridAction(new JumpTiles3D(), duration, gridSize);
    if (a) {
        a->_jumps = numberOfJumps;
        a->_amplitude = amplitude;
    }
    return a;
}

JumpTiles3D* JumpTiles3D::clone() const { return create(_duration, _gridSize, _jumps, _amplitude); }

void JumpTiles3D::update(float time)
{
    // sinz2 = sin(2 * pi * jumps * time + pi) = -sinz, so the two phases are always opposite.
    // Example: jumps 2 and time 0.125 give sinz = amplitude * rate * sin(pi/2) = amplitude * rate,
    // and sinz2 = minus that.
    const float sinz = std::sin(kPi * time * float(_jumps) * 2) * _amplitude * _amplitudeRate;
    const float sinz2 = std::sin(kPi * (time * float(_jumps) * 2 + 1)) * _amplitude * _amplitudeRate;
    for (int i = 0; i < int(_gridSize.width); ++i) {
        for (int j = 0; j < int(_gridSize.height); ++j) {
            Quad3 coords = getOriginalTile(Vec2(float(i), float(j)));
            moveQuad(&coords, 0, 0, ((i + j) % 2) == 0 ? sinz : sinz2);
            setTile(Vec2(float(i), float(j)), coords);
        }
    }
}

// ---- SplitRows / SplitCols

SplitRows* SplitRows::create(float duration, unsigned int rows)
{
    // The grid is one column wide with one tile per row, so each row moves as one strip.
    auto* a = startedGridAction(new SplitRows(), duration, Size(1, float(rows)));
    if (a) a->_rows = rows;
    return a;
}

SplitRows* SplitRows::clone() const { return create(_duration, _rows); }

void SplitRows::startWithTarget(Node* target)
{
    TiledGrid3DAction::startWithTarget(target);
    // The window size in pixels is read once at start; by time 1 each strip has moved one full
    // window width.
    _winSize = Director::getInstance()->getWinSizeInPixels();
}

void SplitRows::update(float time)
{
    for (unsigned int j = 0; j < unsigned(_gridSize.height); ++j) {
        Quad3 coords = getOriginalTile(Vec2(0, float(j)));
        // Example: on a 960-pixel window at time 0.5, row 0 is shifted by -480 and row 1 by +480.
        const float direction = (j % 2) == 0 ? -1.0f : 1.0f;
        moveQuad(&coords, direction * _winSize.width * time, 0, 0);
        setTile(Vec2(0, float(j)), coords);
    }
}

SplitCols* SplitCols::create(float duration, unsigned int cols)
{
    auto* a = startedGridAction(new SplitCols(), duration, Size(float(cols), 1));
    if (a) a->_cols = cols;
    return a;
}

SplitCols* SplitCols::clone() const { return create(_duration, _cols); }

void SplitCols::startWithTarget(Node* target)
{
    TiledGrid3DAction::startWithTarget(target);
    _winSize = Director::getInstance()->getWinSizeInPixels();
}

void SplitCols::update(float time)
{
    for (unsigned int i = 0; i < unsigned(_gridSize.width); ++i) {
        Quad3 coords = getOriginalTile(Vec2(float(i), 0));
        const float direction = (i % 2) == 0 ? -1.0f : 1.0f;
        // Even columns move by -height * time and odd ones by +height * time, up to the full
        // window height.
        moveQuad(&coords, 0, direction * _winSize.height * time, 0);
        setTile(Vec2(float(i), 0), coords);
    }
}

} // namespace cocos2d
