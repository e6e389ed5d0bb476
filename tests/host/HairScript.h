#pragma once

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

// A script of a hair game from the hub, written out from the places the
// steps put their tools and pictures on the placeholder content (design
// points, the whole design area visible).
class HairScript {
public:
    struct P {
        double x, y;
    };
    struct Box {
        double x0, y0, x1, y1;
    };

    std::string text() const { return out_.str(); }

    void line(const std::string& l) { out_ << l << "\n"; }
    void wait(double s) { out_ << "wait " << s << "\n"; }
    void tap(P p) { out_ << "tap " << p.x << " " << p.y << "\n"; }
    void shot(const std::string& name) { out_ << "screenshot " << name << ".png\n"; }
    // The finger takes the tool at `grip` and moves it so that its working
    // point, `offset` from the finger, passes the points at `speed` units a
    // second.
    void work(P grip, P offset, const std::vector<P>& points, double speed) {
        std::vector<P> path = {grip};
        for (const P& p : points) path.push_back({p.x - offset.x, p.y - offset.y});
        double length = 0;
        for (std::size_t i = 1; i < path.size(); ++i)
            length += std::hypot(path[i].x - path[i - 1].x, path[i].y - path[i - 1].y);
        out_ << "drag";
        for (const P& p : path) out_ << " " << p.x << " " << p.y;
        out_ << " " << std::max(0.05, length / speed) << "\n";
    }
    // A painting or erasing stroke over the whole box.
    void paint(P grip, P offset, const Box& box, double gap) { work(grip, offset, rows(box, gap, 10), 2400); }
    // A rub over the box, every move of the finger 30 units (a tenth of it
    // reveals, rounded down), `passes` times.
    void rub(P grip, P offset, const Box& box, int passes = 1) {
        std::vector<P> points;
        for (int i = 0; i < passes; ++i) {
            const std::vector<P> r = rows(box, 40, -20);
            points.insert(points.end(), r.begin(), r.end());
        }
        work(grip, offset, points, 1800);
    }

    // Back and forth over a box, rows `gap` apart, reaching `margin` past it.
    static std::vector<P> rows(const Box& b, double gap, double margin) {
        std::vector<P> out;
        bool right = true;
        for (double y = b.y0 + gap / 2; y < b.y1 + gap / 2; y += gap, right = !right) {
            const double yy = std::min(y, b.y1 - 1);
            out.push_back({right ? b.x0 - margin : b.x1 + margin, yy});
            out.push_back({right ? b.x1 + margin : b.x0 - margin, yy});
        }
        return out;
    }
    // A picture w x h centred at c.
    static Box around(P c, double w, double h) { return {c.x - w / 2, c.y - h / 2, c.x + w / 2, c.y + h / 2}; }

private:
    std::ostringstream out_;
};
