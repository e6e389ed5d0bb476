/*
 * Checks which pixels polygons and triangle strips cover, and where the spans of their rows begin
 * and end. The drawing tests hand a CoverageGrid's memory to a RenderContext and fill with an
 * additive colour of one, so the byte read back tells how often a pixel was hit: 0 is a gap, 2 an
 * overlap. Other tests drive ConvexRasterizer directly, where setup() has to return true before
 * rows and spans are asked for. Expected coverage is worked out separately from pixel centres,
 * which lie at x + 0.5, y + 0.5. Random shapes come from generators with fixed seeds.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "engine/render/Rasterizer.h"
#include "engine/render/RenderContext.h"
#include "support/RenderFixtures.h"

using namespace eng;

namespace {

// Counts how often each pixel is covered: every fill adds one.
struct CoverageGrid {
    explicit CoverageGrid(int w, int h) : w(w), h(h), pixels(static_cast<std::size_t>(w) * h * 4, 0) {}
    // The surface points into the vector, so the grid must outlive the context that draws on it,
    // and the vector must not be resized meanwhile. The stride is in bytes: four per pixel.
    Surface surface() { return Surface{pixels.data(), w, h, static_cast<std::ptrdiff_t>(w) * 4}; }
    // Reads the fourth byte of the pixel, its alpha. A count has to fit in that one byte, so it
    // can tell hits apart only up to 255.
    int at(int x, int y) const { return pixels[(static_cast<std::size_t>(y) * w + x) * 4 + 3]; }
    int total() const {
        int n = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) n += at(x, y);
        return n;
    }
    int w, h;
    std::vector<std::uint8_t> pixels;
};

// With both factors ONE the source is added to what is there, so a second hit by kOne turns 1 into
// 2. Blending an opaque colour over itself would hide the overlap.
const BlendFunc kAdd{BlendFactor::ONE, BlendFactor::ONE};
const Color4B kOne(1, 1, 1, 1);

}  // namespace

TEST(Rasterizer, CentresOnLeftAndTopEdgesAreInsideOthersOutside) {
    struct Case {
        float x0, y0, x1, y1;
        int cx0, cy0, cx1, cy1;  // covered columns and rows, end exclusive
    };
    // In the second case the centre of column 1 is at 1.5, on the left edge, and counts; that of
    // column 3 is at 3.5, on the right edge, and does not. Moving the edges by 0.01 in the third
    // case flips all four decisions: column 3 comes in, while rows 0 and 2 drop out.
    const Case cases[] = {
        {1.f, 1.f, 4.f, 3.f, 1, 1, 4, 3},
        {1.5f, 0.5f, 3.5f, 2.5f, 1, 0, 3, 2},      // centres exactly on all four edges
        {1.49f, 0.51f, 3.51f, 2.49f, 1, 1, 4, 2},
        {2.2f, 2.2f, 2.4f, 2.4f, 0, 0, 0, 0},      // no centre inside
        {-3.f, -2.f, 20.f, 20.f, 0, 0, 8, 6},      // clipped to the target
    };
    for (const Case& c : cases) {
        CoverageGrid grid(8, 6);
        RenderContext ctx(grid.surface(), AffineTransform::identity());
        const Vec2 quad[4] = {{c.x0, c.y0}, {c.x1, c.y0}, {c.x1, c.y1}, {c.x0, c.y1}};
        ctx.fillPolygon(quad, 4, AffineTransform::identity(), kOne, kAdd);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x) {
                const bool want = x >= c.cx0 && x < c.cx1 && y >= c.cy0 && y < c.cy1;
                // Compares the exact count, so a pixel filled twice fails just as a missed one
                // does.
                ASSERT_EQ(grid.at(x, y), want ? 1 : 0) << "pixel " << x << "," << y << " of " << c.x0 << "," << c.y0;
            }
    }
}

TEST(Rasterizer, TrianglesSharingEdgesCoverEachPixelOnce) {
    // A fan around an off-grid centre: every pixel of the square exactly once.
    CoverageGrid grid(16, 16);
    RenderContext ctx(grid.surface(), AffineTransform::identity());
    // This point is itself the centre of pixel (7, 8). The edge down to (7.5, 14) runs through the
    // centres of column 7 and the edge to (14, 8.5) through those of row 8, so each such centre
    // has to go to just one of the two triangles that share the edge.
    const Vec2 centre(7.5f, 8.5f);  // on pixel centres' lines, where ties happen
    const Vec2 ring[8] = {{2, 2}, {8.5f, 2}, {14, 2}, {14, 8.5f}, {14, 14}, {7.5f, 14}, {2, 14}, {2, 7.5f}};
    for (int i = 0; i < 8; ++i) {
        // The modulo closes the fan: the last triangle joins ring[7] back to ring[0].
        const Vec2 tri[3] = {centre, ring[i], ring[(i + 1) % 8]};
        ctx.fillPolygon(tri, 3, AffineTransform::identity(), kOne, kAdd);
    }
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const bool inside = x >= 2 && x < 14 && y >= 2 && y < 14;
            ASSERT_EQ(grid.at(x, y), inside ? 1 : 0) << x << "," << y;
        }
}

TEST(Rasterizer, RotatedQuadCoversCentresInsideIt) {
    CoverageGrid grid(40, 40);
    RenderContext ctx(grid.surface(), AffineTransform::identity());
    const double a = 0.4;
    const Vec2 c(19.7f, 20.2f);
    Vec2 q[4];
    // Half the width and height. The corners reach about 13.9 from the centre, so the turned quad
    // stays inside the 40 x 40 grid and clipping plays no part.
    const double hw = 12, hh = 7;
    const double corners[4][2] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
    for (int i = 0; i < 4; ++i)
        q[i] = Vec2(static_cast<float>(c.x + corners[i][0] * std::cos(a) - corners[i][1] * std::sin(a)),
                    static_cast<float>(c.y + corners[i][0] * std::sin(a) + corners[i][1] * std::cos(a)));
    ctx.fillPolygon(q, 4, AffineTransform::identity(), kOne, kAdd);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            const double px = x + 0.5 - c.x, py = y + 0.5 - c.y;
            // Turns the pixel centre back by the angle, into the quad's own axes, where being
            // inside is a plain comparison with hw and hh.
            const double lx = px * std::cos(a) + py * std::sin(a), ly = -px * std::sin(a) + py * std::cos(a);
            // Positive inside the quad, negative outside; near an edge its size is the distance to
            // that edge.
            const double e = std::min(hw - std::fabs(lx), hh - std::fabs(ly));
            // Centres this close to an edge are left out, because rounding the corners to float
            // may move them to the other side.
            if (std::fabs(e) < 0.01) continue;
            ASSERT_EQ(grid.at(x, y), e > 0 ? 1 : 0) << x << "," << y;
        }
}

TEST(Rasterizer, StripsOfTrianglesAndVaryingColours) {
    // Six vertices, four triangles, no texture: the vertex colours are drawn,
    // interpolated where they differ.
    CoverageGrid grid(12, 4);
    RenderContext ctx(grid.surface(), AffineTransform::identity());
    TexturedVertex v[6];
    for (int i = 0; i < 6; ++i) {
        // Even vertices lie on the top edge and odd ones on the bottom, in pairs at x = 0, 4 and
        // 8.
        v[i].position = {static_cast<float>((i / 2) * 4), i % 2 ? 4.f : 0.f, 0.f};
        v[i].color = Color4B(1, 1, 1, 1);
    }
    // Moves the last pair from 8 to 12, so the strip has one quad 4 wide and one 8 wide, and
    // together they fill the grid.
    v[4].position.x = v[5].position.x = 12.f;
    ctx.drawTriangleStrip(v, 6, AffineTransform::identity(), nullptr, nullptr, kAdd);
    EXPECT_EQ(grid.total(), 12 * 4);

    CoverageGrid ramp(11, 1);
    RenderContext ctx2(ramp.surface(), AffineTransform::identity());
    TexturedVertex q[4];
    q[0].position = {0, 0, 0};
    q[1].position = {0, 1, 0};
    q[2].position = {11, 0, 0};
    q[3].position = {11, 1, 0};
    q[0].color = q[1].color = Color4B(0, 0, 0, 0);
    q[2].color = q[3].color = Color4B(220, 220, 220, 220);
    ctx2.drawTriangleStrip(q, 4, AffineTransform::identity(), nullptr, nullptr, BlendFunc::disable());
    // The colour climbs 220 over 11 pixels, 20 for each, and is sampled at the centre: column 3
    // gives 20 * 3.5 = 70. Sampling at the pixel's left side would give 60.
    for (int x = 0; x < 11; ++x) EXPECT_EQ(ramp.at(x, 0), 20 * x + 10) << x;
}

TEST(Rasterizer, PolygonsOfAstronomicSizeGiveSpansInsideTheTarget) {
    // Cuts through such polygons round badly; one that once overflowed the
    // fixed-point arithmetic, then a seeded spread of sizes up to 1e30.
    std::vector<std::vector<Vec2>> shapes = {
        {{-8.59010915e+24f, -6.93655448e+22f}, {3.97873181e+15f, 9.32641626e+15f}, {-6.94634708e+13f, -2.15527885e+28f}},
    };
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> exponent(4, 30), unit(-1, 1);
    for (int k = 0; k < 20000; ++k) {
        // Triangles and four-point shapes take turns. Their points are random, so the loop below
        // checks only that rows and spans stay within the clip, not which pixels they hold.
        std::vector<Vec2> shape(3 + k % 2);
        for (Vec2& p : shape) {
            p.x = static_cast<float>(unit(rng) * std::pow(10.0, exponent(rng)));
            p.y = static_cast<float>(unit(rng) * std::pow(10.0, exponent(rng)));
        }
        shapes.push_back(shape);
    }
    const PixelRect clip{0, 0, 12, 9};
    for (const auto& shape : shapes) {
        ConvexRasterizer r;
        // A false result means there is nothing to draw, which is a valid outcome for these
        // shapes; rows and spans are then not asked for.
        if (!r.setup(shape.data(), static_cast<int>(shape.size()), clip)) continue;
        ASSERT_GE(r.firstRow(), clip.y0);
        // lastRow() is itself a row to draw, while clip.y1 is one past the end, hence the strict
        // comparison. A span's x1 is exclusive, so it may equal clip.x1.
        ASSERT_LT(r.lastRow(), clip.y1);
        for (int y = r.firstRow(); y <= r.lastRow(); ++y) {
            int x0 = 0, x1 = 0;
            if (!r.span(y, x0, x1)) continue;
            ASSERT_GE(x0, clip.x0);
            ASSERT_LE(x1, clip.x1);
        }
    }
    // Through drawing: a triangle covers a pixel at most once.
    CoverageGrid grid(12, 9);
    RenderContext ctx(grid.surface(), AffineTransform::identity());
    ctx.fillPolygon(shapes[0].data(), 3, AffineTransform::identity(), kOne, kAdd);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 12; ++x) ASSERT_LE(grid.at(x, y), 1);
}

TEST(Rasterizer, AxisAlignedRectanglesCoverTheCentresInsideThemFromAnyCorner) {
    // Corners on 1/256 pixel, on half pixels (ties on centres) and on whole
    // ones, given from each corner in either direction, cut by clips of
    // every kind: a centre is covered when it lies inside, or on the left or
    // top edge.
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> coordinate(-3 * 256, 20 * 256), grid(0, 2), clipEdge(-2, 14);
    int drawn = 0;
    for (int trial = 0; trial < 3000; ++trial) {
        const int step = std::array<int, 3>{1, 128, 256}[static_cast<std::size_t>(grid(rng))];
        // Coordinates are whole numbers of 1/256 pixel. The integer division cuts towards zero to
        // a multiple of the step: with 128, 300 becomes 256 and -300 becomes -256.
        auto snapped = [&] { return coordinate(rng) / step * step; };
        const std::int64_t xa = snapped(), xb = snapped(), ya = snapped(), yb = snapped();
        const Vec2 corners[4] = {{xa / 256.f, ya / 256.f}, {xb / 256.f, ya / 256.f}, {xb / 256.f, yb / 256.f}, {xa / 256.f, yb / 256.f}};
        const int first = trial % 4;
        const bool reversed = (trial / 4) % 2 == 1;
        Vec2 quad[4];
        // Starts at corner `first` and goes round either way. Using 4 - i rather than -i keeps the
        // index from going negative before the modulo.
        for (int i = 0; i < 4; ++i) quad[i] = corners[(first + (reversed ? 4 - i : i)) % 4];
        int cx0 = clipEdge(rng), cy0 = clipEdge(rng), cx1 = clipEdge(rng), cy1 = clipEdge(rng);
        if (trial % 3 == 0) cx0 = 0, cy0 = 0, cx1 = 12, cy1 = 9;
        // The clip's edges are drawn independently, so after clamping to the 12 x 9 target it can
        // be empty or inverted; empty() is asked before setup() below.
        const PixelRect clip{std::max(cx0, 0), std::max(cy0, 0), std::min(cx1, 12), std::min(cy1, 9)};
        const std::int64_t left = std::min(xa, xb), right = std::max(xa, xb), top = std::min(ya, yb),
                           bottom = std::max(ya, yb);
        // The expected answer in whole 1/256 units, so ties are decided without rounding: the
        // centre of column 2 is 2 * 256 + 128 = 640, inside when left is 640 but outside when
        // right is 640.
        auto inside = [&](int x, int y) {
            const std::int64_t px = x * 256 + 128, py = y * 256 + 128;
            return x >= clip.x0 && x < clip.x1 && y >= clip.y0 && y < clip.y1 && px >= left && px < right &&
                   py >= top && py < bottom;
        };
        bool any = false;
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 12; ++x) any = any || inside(x, y);
        ConvexRasterizer r;
        const bool set = !clip.empty() && r.setup(quad, 4, clip);
        // setup() must succeed exactly when some centre is covered. A rectangle with no width, or
        // one that slips between centres, has to be refused.
        ASSERT_EQ(set, any) << "trial " << trial;
        if (!set) continue;
        ++drawn;
        EXPECT_TRUE(r.isRectangle()) << "trial " << trial;
        for (int y = 0; y < 9; ++y) {
            int x0 = 0, x1 = 0;
            // Rows outside firstRow() to lastRow() count as uncovered, and span() is not called
            // for them.
            const bool spans = y >= r.firstRow() && y <= r.lastRow() && r.span(y, x0, x1);
            for (int x = 0; x < 12; ++x) {
                ASSERT_EQ(spans && x >= x0 && x < x1, inside(x, y)) << "trial " << trial << " span at " << x << "," << y;
                ASSERT_EQ(r.covers(x, y), inside(x, y)) << "trial " << trial << " pixel " << x << "," << y;
                if (inside(x, y)) {
                    ASSERT_GE(x, r.firstColumn());
                    ASSERT_LE(x, r.lastColumn());
                }
            }
        }
    }
    // Guards against a run in which nearly every trial was skipped and nothing was compared.
    EXPECT_GT(drawn, 500);
}

TEST(Rasterizer, RowsInTurnGiveTheSpansOfEachRow) {
    // Turned quads and triangles of every size, slopes shallow and steep,
    // corners on 1/256, half and whole pixels (where an edge's bound lands
    // exactly on a column every few rows), cut by clips, some far past the
    // target; walked from the first row and from a row inside, against
    // span() row by row.
    std::mt19937 rng(23);
    std::uniform_real_distribution<double> angle(0, 6.2832), size(0.2, 400), centre(-50, 250), unit(-1, 1);
    std::uniform_int_distribution<int> clipEdge(-10, 210);
    int rows = 0;
    for (int trial = 0; trial < 4000; ++trial) {
        const int n = trial % 2 == 0 ? 4 : 3;
        // Every seventh shape is up to 4 million pixels high, which gives very long edges that
        // mostly lie past the target.
        const double a = angle(rng), w = size(rng), h = trial % 7 == 0 ? size(rng) * 1e4 : size(rng);
        const double cx = centre(rng), cy = centre(rng);
        const double snap = std::array<double, 3>{256, 2, 1}[static_cast<std::size_t>(trial / 2 % 3)];
        Vec2 shape[4];
        for (int i = 0; i < n; ++i) {
            // A triangle uses the first three corners, each shifted sideways at random, so its
            // slopes vary more than a plain half of a quad would allow.
            const double lx = (i == 1 || i == 2 ? 1 : -1) * w / 2 + (n == 3 ? unit(rng) * w : 0);
            const double ly = (i >= 2 ? 1 : -1) * h / 2;
            // Rounds to a multiple of 1 / snap: with snap 2, 3.3 becomes round(6.6) / 2 = 3.5.
            shape[i] = Vec2(static_cast<float>(std::round((cx + lx * std::cos(a) - ly * std::sin(a)) * snap) / snap),
                            static_cast<float>(std::round((cy + lx * std::sin(a) + ly * std::cos(a)) * snap) / snap));
        }
        int x0 = clipEdge(rng), x1 = clipEdge(rng), y0 = clipEdge(rng), y1 = clipEdge(rng);
        if (trial % 3 == 0) x0 = 0, y0 = 0, x1 = 200, y1 = 200;
        // The two draws for each axis are sorted, then clamped to the 200 x 200 target. The result
        // is empty when both fall on or below zero, for instance.
        const PixelRect clip{std::max(std::min(x0, x1), 0), std::max(std::min(y0, y1), 0), std::min(std::max(x0, x1), 200),
                             std::min(std::max(y0, y1), 200)};
        ConvexRasterizer r;
        if (clip.empty() || !r.setup(shape, n, clip)) continue;
        for (const int start : {r.firstRow(), (r.firstRow() + r.lastRow()) / 2}) {
            // The walk keeps its own place, so next() must move on by one row at each call, also
            // when it returns false for a row without pixels. Otherwise the rows after it would no
            // longer match span().
            ConvexRasterizer::Rows walk(r, start);
            for (int y = start; y <= r.lastRow(); ++y, ++rows) {
                int wx0 = -1, wx1 = -1, sx0 = -1, sx1 = -1;
                const bool walked = walk.next(wx0, wx1), spanned = r.span(y, sx0, sx1);
                ASSERT_EQ(walked, spanned) << "trial " << trial << " row " << y;
                if (!spanned) continue;
                ASSERT_EQ(wx0, sx0) << "trial " << trial << " row " << y;
                ASSERT_EQ(wx1, sx1) << "trial " << trial << " row " << y;
            }
        }
    }
    EXPECT_GT(rows, 100000);
}
