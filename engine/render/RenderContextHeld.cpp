// Held draws of RenderContext: what each one hides of those before it, and
// drawing them in order without the hidden pixels.
#include <algorithm>
#include <cmath>

#include "engine/render/RenderContext.h"
#include "engine/render/TexelMath.h"
#include "engine/textures/Texture.h"

namespace eng {

namespace {
const Color4B kOpaqueWhite(255, 255, 255, 255);
}  // namespace

void RenderContext::setOcclusionCulling(bool on) {
    drawHeld();
    culling_ = on;
}

void RenderContext::releaseHeld() {
    for (std::size_t i = 0; i < heldCount_; ++i)
        if (held_[i].texture) held_[i].texture->release();
    heldCount_ = 0;
}

void RenderContext::drawAllHeld() {
    cover_.reset(target_.height);
    for (int i = static_cast<int>(heldCount_) - 1; i >= 0; --i) coverBy(held_[static_cast<std::size_t>(i)], i);
    // A clear waiting on a row the draws set whole, without reading it, is never seen.
    for (int y = clearRect_.y0; y < clearRect_.y1 && pendingRows_ > 0; ++y)
        if (clearPending_[static_cast<std::size_t>(y)] && cover_.hidesAll(y, clearRect_.x0, clearRect_.x1)) {
            clearPending_[static_cast<std::size_t>(y)] = false;
            --pendingRows_;
        }
    for (std::size_t i = 0; i < heldCount_; ++i) {
        const Held& h = held_[i];
        drawing_ = static_cast<int>(i);
        const ColorPlane* varying = h.varying ? &h.colors : nullptr;
        if (!h.texture) {
            drawSolid(h.raster, h.color, varying, h.blend);
            continue;
        }
        const Texture& t = *h.texture;
        const pixel::TexelGrid tex{t.getPixels(), t.getPixelsWide(), t.getPixelsHigh(),
                                   static_cast<std::size_t>(t.getPixelsWide()) * 4};
        const Shading shading{nullptr, h.blend, h.color, varying, false, !varying && h.color == kOpaqueWhite,
                              kernels_->blendKernel(h.blend), kernels_->blendRectKernel(h.blend), t.getOpaqueRuns()};
        drawTextured(h.raster, h.map, tex, shading, h.linear);
    }
    drawing_ = -1;
    releaseHeld();
}

void RenderContext::coverBy(const Held& h, int index) {
    const bool replaces = h.blend == BlendFunc::disable();
    if (h.texture && !replaces) {
        coverByPicture(h, index);
        return;
    }
    // An opaque colour over anything is the colour.
    if (!h.texture && !replaces && !(h.blend == BlendFunc::alphaPremultiplied() && !h.varying && h.color.a == 255))
        return;
    const ConvexRasterizer& r = h.raster;
    ConvexRasterizer::Rows rows(r, r.firstRow());
    for (int y = r.firstRow(); y <= r.lastRow(); ++y) {
        int x0, x1;
        if (rows.next(x0, x1)) cover_.add(y, x0, x1, index);
    }
}

// Texels as they are over the target hide it where every texel a pixel
// samples has alpha 255: the sample's alpha is then 255 and the blend
// takes nothing from below.
void RenderContext::coverByPicture(const Held& h, int index) {
    if (h.blend != BlendFunc::alphaPremultiplied() || h.varying || !(h.color == kOpaqueWhite)) return;
    const OpaqueRuns* runs = h.texture->getOpaqueRuns();
    if (!runs) return;
    if (h.map.uy == 0 && h.map.vx == 0 && coverByColumns(h, *runs, index)) return;
    coverByBox(h, runs->opaqueBox(), index);
}

// Pictures moved without scaling across, where column x samples texel
// x + shift (and the next one, for a fraction): the opaque runs of the
// rows each row samples, worked out as the drawing does. False for other
// maps.
bool RenderContext::coverByColumns(const Held& h, const OpaqueRuns& runs, int index) {
    const ConvexRasterizer& r = h.raster;
    const int width = h.texture->getPixelsWide(), height = h.texture->getPixelsHigh();
    const int bx0 = r.firstColumn(), bx1 = r.lastColumn() + 1;
    const texel::UnitSteps steps = texel::unitSteps(texel::step(h.map.u, bx0, h.map.ux), h.map.ux, bx1 - bx0, h.linear);
    if (!steps.found || steps.sign < 0) return false;
    const int pair = steps.fraction != 0 ? 1 : 0;
    const std::int64_t shift = steps.first - bx0;
    // The columns whose texels all lie inside the picture; outside it they are clamped.
    const int lo = static_cast<int>(std::max<std::int64_t>(bx0, -shift));
    const int hi = static_cast<int>(std::min<std::int64_t>(bx1, width - pair - shift));
    if (lo >= hi) return true;
    ConvexRasterizer::Rows rows(r, r.firstRow());
    for (int y = r.firstRow(); y <= r.lastRow(); ++y) {
        int x0, x1;
        if (!rows.next(x0, x1)) continue;
        x0 = std::max(x0, lo);
        x1 = std::min(x1, hi);
        if (x0 >= x1) continue;
        const std::uint64_t v = texel::step(h.map.v, y, h.map.vy);
        int j0, j1;
        unsigned fy = 0;
        if (h.linear) {
            int j;
            texel::splitLinear(v, j, fy);
            j0 = texel::clampIndex(j, height);
            j1 = texel::clampIndex(j + 1, height);
            if (j1 == j0) fy = 0;
        } else {
            j0 = j1 = texel::clampIndex(texel::floorIndex(v), height);
        }
        // Texels [t0, t1) opaque: the columns whose texels are all among them.
        auto add = [&](std::int64_t t0, std::int64_t t1) {
            const std::int64_t c0 = std::max<std::int64_t>(t0 - shift, x0);
            const std::int64_t c1 = std::min<std::int64_t>(t1 - pair - shift, x1);
            if (c0 < c1) cover_.add(y, static_cast<int>(c0), static_cast<int>(c1), index);
        };
        const std::int32_t *a = runs.begin(j0), *aEnd = runs.end(j0);
        if (fy == 0) {
            for (; a != aEnd; a += 2) add(a[0], a[1]);
            continue;
        }
        // Both rows opaque.
        const std::int32_t *b = runs.begin(j1), *bEnd = runs.end(j1);
        while (a != aEnd && b != bEnd) {
            add(std::max(a[0], b[0]), std::min(a[1], b[1]));
            if (a[1] < b[1]) {
                a += 2;
            } else {
                b += 2;
            }
        }
    }
    return true;
}

// Any other map: the pixels whose texels all lie in the largest opaque
// rectangle of the picture. Along a row the texel column and row are each
// rounded down from a coordinate linear in x; with steps too small to wrap
// across the row, the pixels inside are one stretch. It is estimated in
// floating point and held to the exact test at both ends.
void RenderContext::coverByBox(const Held& h, const TexelBox& box, int index) {
    const int pair = h.linear ? 1 : 0;
    // Where a sample's first texel may be, with the next one inside too.
    const std::int64_t i0 = box.x0, i1 = box.x1 - 1 - pair, j0 = box.y0, j1 = box.y1 - 1 - pair;
    if (i0 > i1 || j0 > j1) return;
    constexpr double kTexel = 4294967296.0;
    const auto ux = static_cast<std::int64_t>(h.map.ux), vx = static_cast<std::int64_t>(h.map.vx);
    // Steps below 2^40 across fewer than 2^13 columns move less than 2^53.
    constexpr std::int64_t kMaxStep = std::int64_t(1) << 40;
    if (ux <= -kMaxStep || ux >= kMaxStep || vx <= -kMaxStep || vx >= kMaxStep || target_.width >= (1 << 13)) return;
    const std::uint64_t round = h.linear ? texel::kHalfFraction : 0;
    auto at = [&](std::uint64_t plane, std::uint64_t byX, std::uint64_t byY, int x, int y) {
        return static_cast<std::int64_t>(texel::step(texel::step(plane, x, byX), y, byY) + round);
    };
    auto inside = [&](int x, int y) {
        const std::int64_t i = at(h.map.u, h.map.ux, h.map.uy, x, y) >> 32, j = at(h.map.v, h.map.vx, h.map.vy, x, y) >> 32;
        return i >= i0 && i <= i1 && j >= j0 && j <= j1;
    };
    // Narrows [lo, hi) to the x at which first <= c0 + (x - x0) * step < last + 1
    // (in texels), given 1 / step (0 for a step of 0), worked out once.
    auto narrow = [](double c0, double perStep, int x0, std::int64_t first, std::int64_t last, double& lo, double& hi) {
        if (perStep == 0) {
            if (c0 < static_cast<double>(first) || c0 >= static_cast<double>(last + 1)) hi = lo;
            return;
        }
        const double a = (static_cast<double>(first) - c0) * perStep, b = (static_cast<double>(last + 1) - c0) * perStep;
        lo = std::max(lo, x0 + std::min(a, b));
        hi = std::min(hi, x0 + std::max(a, b));
    };
    const double perU = ux != 0 ? kTexel / static_cast<double>(ux) : 0, perV = vx != 0 ? kTexel / static_cast<double>(vx) : 0;
    // Only the rows the rectangle's corners reach between them can have
    // pixels inside it, a row more on either side for the rounding.
    const ConvexRasterizer& r = h.raster;
    int first = r.firstRow(), last = r.lastRow();
    const double du = static_cast<double>(ux) / kTexel, dv = static_cast<double>(vx) / kTexel;
    const double duy = static_cast<double>(static_cast<std::int64_t>(h.map.uy)) / kTexel,
                 dvy = static_cast<double>(static_cast<std::int64_t>(h.map.vy)) / kTexel;
    const double det = du * dvy - duy * dv;
    if (det != 0 && std::isfinite(det)) {
        const double u00 = static_cast<double>(at(h.map.u, h.map.ux, h.map.uy, 0, 0)) / kTexel,
                     v00 = static_cast<double>(at(h.map.v, h.map.vx, h.map.vy, 0, 0)) / kTexel;
        double lowest = HUGE_VAL, highest = -HUGE_VAL;
        for (const double cu : {static_cast<double>(i0), static_cast<double>(i1 + 1)})
            for (const double cv : {static_cast<double>(j0), static_cast<double>(j1 + 1)}) {
                const double y = (du * (cv - v00) - dv * (cu - u00)) / det;
                lowest = std::min(lowest, y);
                highest = std::max(highest, y);
            }
        if (lowest > last + 1 || highest < first - 1) return;
        if (lowest - 1 > first) first = static_cast<int>(std::floor(lowest)) - 1;
        if (highest + 1 < last) last = static_cast<int>(std::ceil(highest)) + 1;
    }
    ConvexRasterizer::Rows rows(r, first);
    for (int y = first; y <= last; ++y) {
        int x0, x1;
        if (!rows.next(x0, x1)) continue;
        double lo = x0, hi = x1;
        narrow(static_cast<double>(at(h.map.u, h.map.ux, h.map.uy, x0, y)) / kTexel, perU, x0, i0, i1, lo, hi);
        narrow(static_cast<double>(at(h.map.v, h.map.vx, h.map.vy, x0, y)) / kTexel, perV, x0, j0, j1, lo, hi);
        if (!(lo < hi)) continue;
        // A column wider on either side than the estimate, then the ends as they are.
        int a = static_cast<int>(std::floor(lo)) - 1, b = static_cast<int>(std::ceil(hi)) + 1;
        a = std::max(a, x0);
        b = std::min(b, x1);
        while (a < b && !inside(a, y)) ++a;
        while (a < b && !inside(b - 1, y)) --b;
        if (a < b) cover_.add(y, a, b, index);
    }
}

}  // namespace eng
