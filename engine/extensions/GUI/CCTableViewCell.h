#pragma once
#include "2d/CCNode.h"

namespace cocos2d {
namespace extension {

// One row (or column) of a table view; the table places it and gives it its index. A recycled
// cell has no index (-1) until the table gives it one again.
class TableViewCell : public Node {
public:
    static TableViewCell* create();
    TableViewCell() {}

    ssize_t getIdx() const { return _idx; }
    void setIdx(ssize_t uIdx) { _idx = uIdx; }
    // Forgets the index: the cell is free for another row.
    void reset() { _idx = -1; }
    ssize_t getObjectID() const { return _idx; }
    void setObjectID(ssize_t uIdx) { _idx = uIdx; }

private:
    ssize_t _idx = -1;
};

} // namespace extension
} // namespace cocos2d
