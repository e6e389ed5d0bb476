/*
 * Keeps for each row a list of stretches, in order and without overlap, each tagged with the draw
 * that hides it, and answers whether a span is hidden. A stretch once held is not taken over by a
 * later add, so reset has to come before each new filling.
 */
#include "engine/render/CoverMap.h"

#include <algorithm>

namespace eng {

void CoverMap::reset(int rows) {
    rows_.resize(static_cast<std::size_t>(std::max(rows, 0)));
    for (auto& row : rows_) row.clear();
}

void CoverMap::merge(std::vector<Stretch>& row, int x0, int x1, int draw) {
    // The gaps of [x0, x1) between the stretches already held become draw's,
    // joined to a neighbour of the same draw.
    merged_.clear();
    auto put = [&](Stretch s) {
        if (!merged_.empty() && merged_.back().draw == s.draw && merged_.back().x1 == s.x0) {
            merged_.back().x1 = s.x1;
        } else {
            merged_.push_back(s);
        }
    };
    int x = x0;
    for (const Stretch& s : row) {
        // Adding [2, 10) for draw 3 to a row holding [4, 8) for draw 5 gives draw 3 the gaps [2,
        // 4) and [8, 10) and leaves [4, 8) alone.
        if (x < x1 && s.x0 > x) put(Stretch{x, std::min(s.x0, x1), draw});
        put(s);
        x = std::max(x, s.x1);
    }
    if (x < x1) put(Stretch{x, x1, draw});
    row.swap(merged_);
}

bool CoverMap::hidesAll(int y, int x0, int x1) const {
    if (y < 0 || static_cast<std::size_t>(y) >= rows_.size()) return false;
    int x = x0;
    for (const Stretch& s : rows_[static_cast<std::size_t>(y)]) {
        if (s.x1 <= x) continue;
        // The stretches are in order, so no later one can fill a gap at x.
        if (s.x0 > x) return false;
        x = s.x1;
        if (x >= x1) return true;
    }
    return x >= x1;
}

bool CoverMap::hidesAny(int y0, int y1, int x0, int x1, int draw) const {
    for (int y = std::max(y0, 0); y < y1 && static_cast<std::size_t>(y) < rows_.size(); ++y)
        for (const Stretch& s : rows_[static_cast<std::size_t>(y)]) {
            if (s.x0 >= x1) break;
            if (s.x1 > x0 && s.draw > draw) return true;
        }
    return false;
}

}  // namespace eng
