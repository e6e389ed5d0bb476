#pragma once

#include "engine/scene/Node.h"

namespace eng {

// A row of a table view. Cells scrolled out of sight are kept for reuse;
// the index says which row a cell currently shows.
class TableViewCell : public Node {
public:
    static constexpr int kInvalidIndex = -1;

    static TableViewCell* create();

    int getIdx() const { return idx_; }
    void setIdx(int idx) { idx_ = idx; }
    // Forgets the row; the table calls it when the cell goes for reuse.
    void reset() { idx_ = kInvalidIndex; }

private:
    int idx_ = kInvalidIndex;
};

}  // namespace eng
