#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

#include "engine/base/Geometry.h"

namespace host {

// A finger's way through several points at an even speed: at(f) is the
// point a share f of the whole length along (0 the first point, 1 the
// last). A path of one point, or of points all in one place, stays there;
// a path of two points is the straight drag, at(f) = a + (b - a) f.
//
//   DragPath path({100, 100, 300, 100, 300, 200});   // x1 y1 x2 y2 ...
//   path.at(0.5);                                  // (250, 100)
class DragPath {
public:
    struct Point {
        double x = 0;
        double y = 0;
        eng::Vec2 vec2() const { return {static_cast<float>(x), static_cast<float>(y)}; }
    };

    // Coordinates in pairs; a last odd one is ignored.
    explicit DragPath(const std::vector<double>& coordinates) {
        for (std::size_t i = 0; i + 1 < coordinates.size(); i += 2) points_.push_back({coordinates[i], coordinates[i + 1]});
        measure();
    }
    explicit DragPath(const std::vector<eng::Vec2>& points) {
        for (const eng::Vec2& p : points) points_.push_back({p.x, p.y});
        measure();
    }

    const Point& start() const { return points_.front(); }
    const Point& end() const { return points_.back(); }
    double length() const { return lengths_.back(); }
    std::size_t size() const { return points_.size(); }

    Point at(double fraction) const {
        if (!(fraction > 0.0)) return start();
        if (fraction >= 1.0) return end();
        if (points_.size() == 2) return lerp(points_[0], points_[1], fraction);
        if (length() <= 0.0) return start();
        const double along = fraction * length();
        std::size_t i = 1;
        while (i + 1 < points_.size() && lengths_[i] < along) ++i;
        const double piece = lengths_[i] - lengths_[i - 1];
        return lerp(points_[i - 1], points_[i], piece > 0.0 ? (along - lengths_[i - 1]) / piece : 1.0);
    }

private:
    static Point lerp(const Point& a, const Point& b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

    void measure() {
        if (points_.empty()) points_.push_back({});
        lengths_.push_back(0.0);
        for (std::size_t i = 1; i < points_.size(); ++i)
            lengths_.push_back(lengths_.back() + std::hypot(points_[i].x - points_[i - 1].x, points_[i].y - points_[i - 1].y));
    }

    std::vector<Point> points_;
    std::vector<double> lengths_;
};

}  // namespace host
