#pragma once

#include <vector>

namespace eng {

// For the draws of a frame, which of them hides each stretch of a row:
// the pixels a draw sets without reading what is under them (a copy, or
// opaque colour over anything). Filled from the last draw to the first,
// so a stretch belongs to the last draw that hides it; a draw then need
// not touch the pixels a later one hides.
class CoverMap {
public:
    void reset(int rows);
    // Gives columns [x0, x1) of row y, where no later draw hides them yet, to draw.
    void add(int y, int x0, int x1, int draw) {
        if (x0 >= x1 || y < 0 || static_cast<std::size_t>(y) >= rows_.size()) return;
        std::vector<Stretch>& row = rows_[static_cast<std::size_t>(y)];
        // Past every stretch held, as a row's first and many others are.
        if (row.empty() || row.back().x1 <= x0) {
            if (!row.empty() && row.back().x1 == x0 && row.back().draw == draw) {
                row.back().x1 = x1;
            } else {
                row.push_back(Stretch{x0, x1, draw});
            }
            return;
        }
        merge(row, x0, x1, draw);
    }
    // Calls f(a, b) for each stretch of [x0, x1) in row y that no draw after draw hides.
    template <class F>
    void forVisible(int y, int x0, int x1, int draw, F&& f) const {
        int x = x0;
        for (const Stretch& s : rows_[static_cast<std::size_t>(y)]) {
            if (s.x0 >= x1) break;
            if (s.x1 <= x || s.draw <= draw) continue;
            if (s.x0 > x) f(x, s.x0);
            x = s.x1;
            if (x >= x1) return;
        }
        if (x < x1) f(x, x1);
    }
    // Whether the draws together hide every pixel of [x0, x1) in row y.
    bool hidesAll(int y, int x0, int x1) const;
    // Whether any of rows [y0, y1) has a pixel of [x0, x1) a draw after draw hides.
    bool hidesAny(int y0, int y1, int x0, int x1, int draw) const;

private:
    struct Stretch {
        int x0, x1, draw;
    };
    void merge(std::vector<Stretch>& row, int x0, int x1, int draw);
    std::vector<std::vector<Stretch>> rows_;
    std::vector<Stretch> merged_;
};

}  // namespace eng
