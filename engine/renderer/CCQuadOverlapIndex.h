#pragma once
#include <cstdint>
#include <vector>

namespace cocos2d {

// A rectangle on screen (world coordinates); overlapping means sharing some area.
struct QuadBounds {
    float minX, minY, maxX, maxY;
    bool overlaps(const QuadBounds& o) const
    {
        return minX < o.maxX && o.minX < maxX && minY < o.maxY && o.minY < maxY;
    }
};

// Where the batches of the frame being gathered lie on screen, so that the renderer can tell
// whether a quad may join an earlier batch: it may when no part of a later batch overlaps it.
//
// A grid of cells over the screen holds, per cell, the parts that touch it (their batch and
// bounds); the outer cells also hold everything beyond the grid, and parts that touch many cells
// are kept in a short list of their own.
// A part inside another part of the same or a later batch is dropped, since every quad it could
// stop is stopped by the other. A full cell (or list) forgets its lowest batch and remembers only
// that batch number: from then on it stops every quad that would join a batch before it. Every
// query therefore costs a bounded number of tests, so gathering stays linear in the quads, and an
// answer is never wrong in the harmful direction: "may be covered" can be said of a quad that is
// not, which only costs a draw call.
class QuadOverlapIndex {
public:
    // Lays a grid of cells of about cellSize (at most 256 a side) over area and forgets all parts.
    void reset(const QuadBounds& area, float cellSize);
    // Forgets all parts and keeps the grid.
    void clear();

    // Whether a part of a batch after `batch` may overlap b.
    bool coveredAfter(const QuadBounds& b, uint32_t batch);
    // Records that b is drawn in `batch`.
    void add(const QuadBounds& b, uint32_t batch);
    // When no part of a batch after `batch` may overlap b, records b in `batch` and answers true.
    bool join(const QuadBounds& b, uint32_t batch);

    // Each gathered quad earns the index this many cell visits for quads that touch many cells;
    // a large quad whose visits are not covered is answered "may be covered" without looking.
    static constexpr int kVisitsPerQuad = 16;
    void earnVisits() { if (_visits < (1 << 30)) _visits += kVisitsPerQuad; }

private:
    static constexpr int kCellEntries = 16;
    static constexpr int kLargeEntries = 16;
    static constexpr int kLargeCells = 64;
    static constexpr int kMaxCellsPerSide = 256;

    struct Entry {
        uint32_t batch;
        QuadBounds bounds;
    };
    // Parts touching one cell. `forgotten` is one more than the highest batch forgotten here.
    struct Cell {
        uint32_t stamp;
        uint32_t forgotten;
        uint32_t count;
        Entry entries[kCellEntries];
    };
    struct Range {
        int x0, y0, x1, y1;
        int cells() const { return (x1 - x0 + 1) * (y1 - y0 + 1); }
    };

    Range rangeOf(const QuadBounds& b) const;
    bool coveredIn(const Range& r, const QuadBounds& b, uint32_t batch);
    void addIn(const Range& r, const QuadBounds& b, uint32_t batch);
    static bool coveredIn(const Entry* entries, uint32_t count, uint32_t forgotten, const QuadBounds& b,
                          uint32_t batch);
    static void insert(Entry* entries, uint32_t* count, uint32_t* forgotten, int capacity, const Entry& e);

    std::vector<Cell> _cells;
    int _columns = 0;
    int _rows = 0;
    float _originX = 0, _originY = 0;
    float _cellWidth = 1, _cellHeight = 1;
    float _invCellWidth = 1, _invCellHeight = 1;
    uint32_t _stamp = 1;  // cells with another stamp are empty

    Entry _large[kLargeEntries];
    uint32_t _largeCount = 0;
    uint32_t _largeForgotten = 0;
    int _visits = 0;
};

} // namespace cocos2d
