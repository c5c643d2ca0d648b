/*
 * Answers, for a screen rectangle and a batch number, whether some recorded part of a later batch
 * may overlap it. Parts are kept in a stack of grid levels, each coarser than the one before, plus
 * a short list for parts with non-finite bounds or recorded before any level exists. reset lays
 * out the levels and clears them; clear empties everything by advancing a stamp, so cells and
 * levels holding an older stamp count as empty. join calls coveredAfter and records the part with
 * add only when the answer is no.
 */
#include "renderer/CCQuadOverlapIndex.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace cocos2d {

namespace {
// Clamps into [0, count-1]; e.g. origin 0, inv 0.1, count 8: v=35 gives 3, v=-2 gives 0, v=1000
// gives 7.
int cellOf(float v, float origin, float inv, int count)
{
    const float c = (v - origin) * inv;
    if (!(c >= 0.0f)) return 0;  // NaN included
    if (c >= float(count - 1)) return count - 1;
    return int(c);
}
} // namespace

void QuadOverlapIndex::reset(const QuadBounds& area, float cellSize)
{
    float w = area.maxX - area.minX;
    float h = area.maxY - area.minY;
    // A zero, negative or non-finite size becomes 1, so the inverse cell sizes below stay finite.
    if (!(w > 0.0f) || !std::isfinite(w)) w = 1.0f;
    if (!(h > 0.0f) || !std::isfinite(h)) h = 1.0f;
    // With no usable cell size, the finest level gets a single cell on its longer side.
    if (!(cellSize > 0.0f) || !std::isfinite(cellSize)) cellSize = std::max(w, h);
    _originX = std::isfinite(area.minX) ? area.minX : 0.0f;
    _originY = std::isfinite(area.minY) ? area.minY : 0.0f;
    // e.g. w=960, cellSize 32 gives 30 columns.
    int columns = std::clamp(int(std::ceil(w / cellSize)), 1, kMaxCellsPerSide);
    int rows = std::clamp(int(std::ceil(h / cellSize)), 1, kMaxCellsPerSide);
    _levels.clear();
    size_t cells = 0;
    for (;;) {
        Level level;
        level.columns = columns;
        level.rows = rows;
        // Derived from the clamped column count, so the columns span exactly w even where ceil or
        // the clamp changed the cell width.
        level.invCellWidth = float(columns) / w;
        level.invCellHeight = float(rows) / h;
        level.first = cells;
        level.stamp = 0;
        _levels.push_back(level);
        cells += size_t(columns) * size_t(rows);
        // The coarsest grid has few enough cells for any part.
        if (columns * rows <= kLargeCells) break;
        // Rounding up keeps every coarser level covering the whole area.
        columns = (columns + kLevelFactor - 1) / kLevelFactor;
        rows = (rows + kLevelFactor - 1) / kLevelFactor;
    }
    // The cell array only grows; cells beyond this layout stay unused.
    if (_cells.size() < cells) _cells.resize(cells);
    // Advancing the stamp makes every cell of the new layout read as empty, whatever it held
    // before.
    clear();
    _visits = 0;
}

void QuadOverlapIndex::clear()
{
    // Cells and levels are compared to _stamp for equality only, so a wrapped stamp must not match
    // any stale value.
    if (++_stamp == 0) {
        // After 4 billion flushes the stamps wrap: empty every cell for real.
        for (Cell& c : _cells) c.stamp = 0;
        for (Level& l : _levels) l.stamp = 0;
        _stamp = 1;
    }
    _largeCount = 0;
    _largeForgotten = 0;
}

QuadOverlapIndex::Range QuadOverlapIndex::rangeOf(const Level& level, const QuadBounds& b) const
{
    Range r;
    r.x0 = cellOf(b.minX, _originX, level.invCellWidth, level.columns);
    r.y0 = cellOf(b.minY, _originY, level.invCellHeight, level.rows);
    // A part ending exactly on a cell's edge does not reach into the next cell.
    const float ex = (b.maxX - _originX) * level.invCellWidth;
    const float ey = (b.maxY - _originY) * level.invCellHeight;
    // e.g. cells 32 wide, maxX 64: ex=2, ceil gives 2, minus 1 gives cell 1, so the part's range
    // stops at cell 1.
    r.x1 = !(ex >= 0.0f) ? 0 : ex >= float(level.columns) ? level.columns - 1 : std::max(0, int(std::ceil(ex)) - 1);
    r.y1 = !(ey >= 0.0f) ? 0 : ey >= float(level.rows) ? level.rows - 1 : std::max(0, int(std::ceil(ey)) - 1);
    // Keeps the range at least one cell wide even when maxX lies left of minX.
    r.x1 = std::max(r.x1, r.x0);
    r.y1 = std::max(r.y1, r.y0);
    return r;
}

bool QuadOverlapIndex::coveredIn(const Entry* entries, uint32_t count, uint32_t forgotten, const QuadBounds& b,
                                 uint32_t batch)
{
    // forgotten is the highest forgotten batch plus one: forgetting batch 5 stores 6, which covers
    // any query for batch 4 or lower but not for 5.
    if (forgotten > batch + 1) return true;
    for (uint32_t i = 0; i < count; ++i)
        if (entries[i].batch > batch && entries[i].bounds.overlaps(b)) return true;
    return false;
}

void QuadOverlapIndex::insert(Entry* entries, uint32_t* count, uint32_t* forgotten, int capacity, const Entry& e)
{
    auto inside = [](const QuadBounds& a, const QuadBounds& b) {
        return a.minX >= b.minX && a.maxX <= b.maxX && a.minY >= b.minY && a.maxY <= b.maxY;
    };
    // A part inside a part of the same or a later batch stops nothing the other does not.
    for (uint32_t i = 0; i < *count; ++i)
        if (entries[i].batch >= e.batch && inside(e.bounds, entries[i].bounds)) return;
    // And the other way round: drop parts of no later batch lying inside the new one.
    uint32_t n = 0;
    // Compacts the kept entries to the front in place.
    for (uint32_t i = 0; i < *count; ++i) {
        const Entry& old = entries[i];
        if (!(old.batch <= e.batch && inside(old.bounds, e.bounds))) entries[n++] = old;
    }
    auto unite = [](QuadBounds& a, const QuadBounds& b) {
        a.minX = std::min(a.minX, b.minX);
        a.minY = std::min(a.minY, b.minY);
        a.maxX = std::max(a.maxX, b.maxX);
        a.maxY = std::max(a.maxY, b.maxY);
    };
    // Full: parts of one batch may share an entry, their union, which only makes that batch
    // stop more quads; first the new part with one of its own batch, then any such pair.
    if (n == uint32_t(capacity)) {
        for (uint32_t i = 0; i < n; ++i)
            if (entries[i].batch == e.batch) {
                unite(entries[i].bounds, e.bounds);
                *count = n;
                return;
            }
        // Stops after merging one pair, once n has dropped below capacity.
        for (uint32_t i = 0; i < n && n == uint32_t(capacity); ++i)
            for (uint32_t j = i + 1; j < n; ++j)
                if (entries[i].batch == entries[j].batch) {
                    unite(entries[i].bounds, entries[j].bounds);
                    entries[j] = entries[--n];
                    break;
                }
    }
    // Still full: evict the lowest batch, which only widens what forgotten covers.
    if (n == uint32_t(capacity)) {
        uint32_t lowest = 0;
        for (uint32_t i = 1; i < n; ++i)
            if (entries[i].batch < entries[lowest].batch) lowest = i;
        *forgotten = std::max(*forgotten, entries[lowest].batch + 1);
        entries[lowest] = entries[--n];
    }
    entries[n++] = e;
    *count = n;
}

bool QuadOverlapIndex::coveredIn(const Level& level, const Range& r, const QuadBounds& b, uint32_t batch)
{
    const int cells = r.cells();
    if (cells > kLargeCells) {
        // Ranges over kLargeCells cells are paid for from earned visits; without enough, the
        // answer is "may be covered", never a missed overlap.
        if (_visits < cells) return true;
        _visits -= cells;
    }
    for (int y = r.y0; y <= r.y1; ++y) {
        const Cell* row = &_cells[level.first + size_t(y) * size_t(level.columns)];
        for (int x = r.x0; x <= r.x1; ++x) {
            const Cell& c = row[x];
            // A cell with an older stamp holds nothing from this flush and is skipped without
            // reading its entries.
            if (c.stamp == _stamp && coveredIn(c.entries, c.count, c.forgotten, b, batch)) return true;
        }
    }
    return false;
}

void QuadOverlapIndex::addIn(const Level& level, const Range& r, const QuadBounds& b, uint32_t batch)
{
    const Entry e{batch, b};
    for (int y = r.y0; y <= r.y1; ++y) {
        Cell* row = &_cells[level.first + size_t(y) * size_t(level.columns)];
        for (int x = r.x0; x <= r.x1; ++x) {
            Cell& c = row[x];
            // Empties a stale cell on first use instead of at clear time.
            if (c.stamp != _stamp) {
                c.stamp = _stamp;
                c.count = 0;
                c.forgotten = 0;
            }
            insert(c.entries, &c.count, &c.forgotten, kCellEntries, e);
        }
    }
}

bool QuadOverlapIndex::coveredAfter(const QuadBounds& b, uint32_t batch)
{
    // Levels not stamped this flush received no part and are skipped.
    if (coveredIn(_large, _largeCount, _largeForgotten, b, batch)) return true;
    for (const Level& level : _levels)
        if (level.stamp == _stamp && coveredIn(level, rangeOf(level, b), b, batch)) return true;
    return false;
}

void QuadOverlapIndex::add(const QuadBounds& b, uint32_t batch)
{
    // Before reset there are no levels, and non-finite bounds (such as the unbounded rectangle of
    // a quad leaving the screen plane) fit no grid.
    if (_levels.empty() || !std::isfinite(b.minX) || !std::isfinite(b.maxX) || !std::isfinite(b.minY) ||
        !std::isfinite(b.maxY)) {
        insert(_large, &_largeCount, &_largeForgotten, kLargeEntries, Entry{batch, b});
        return;
    }
    // The finest grid where the part touches few cells; the coarsest takes whatever is left.
    for (size_t i = 0; i < _levels.size(); ++i) {
        Level& level = _levels[i];
        const Range r = rangeOf(level, b);
        // The coarsest level takes the part however many cells it touches.
        if (r.cells() <= kLargeCells || i + 1 == _levels.size()) {
            level.stamp = _stamp;
            addIn(level, r, b, batch);
            return;
        }
    }
}

bool QuadOverlapIndex::join(const QuadBounds& b, uint32_t batch)
{
    if (coveredAfter(b, batch)) return false;
    add(b, batch);
    return true;
}

} // namespace cocos2d
