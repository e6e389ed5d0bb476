// Held draws of RenderContext: what each one hides of those before it, and
// drawing them in order without the hidden pixels.
#include <algorithm>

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

void RenderContext::drawHeld() {
    if (heldCount_ == 0 || drawing_ >= 0) return;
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
    for (int y = r.firstRow(); y <= r.lastRow(); ++y) {
        int x0, x1;
        if (r.span(y, x0, x1)) cover_.add(y, x0, x1, index);
    }
}

// Texels as they are over the target hide it where every texel a pixel
// samples has alpha 255: the sample's alpha is then 255 and the blend
// takes nothing from below. Only for pictures moved without scaling
// across, where column x samples texel x + shift (and the next one, for a
// fraction); rows are worked out as the drawing does.
void RenderContext::coverByPicture(const Held& h, int index) {
    if (h.blend != BlendFunc::alphaPremultiplied() || h.varying || !(h.color == kOpaqueWhite) || h.map.uy != 0 ||
        h.map.vx != 0)
        return;
    const OpaqueRuns* runs = h.texture->getOpaqueRuns();
    if (!runs) return;
    const ConvexRasterizer& r = h.raster;
    const int width = h.texture->getPixelsWide(), height = h.texture->getPixelsHigh();
    const int bx0 = r.firstColumn(), bx1 = r.lastColumn() + 1;
    const texel::UnitSteps steps = texel::unitSteps(texel::step(h.map.u, bx0, h.map.ux), h.map.ux, bx1 - bx0, h.linear);
    if (!steps.found || steps.sign < 0) return;
    const int pair = steps.fraction != 0 ? 1 : 0;
    const std::int64_t shift = steps.first - bx0;
    // The columns whose texels all lie inside the picture; outside it they are clamped.
    const int lo = static_cast<int>(std::max<std::int64_t>(bx0, -shift));
    const int hi = static_cast<int>(std::min<std::int64_t>(bx1, width - pair - shift));
    if (lo >= hi) return;
    for (int y = r.firstRow(); y <= r.lastRow(); ++y) {
        int x0, x1;
        if (!r.span(y, x0, x1)) continue;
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
        const std::int32_t *a = runs->begin(j0), *aEnd = runs->end(j0);
        if (fy == 0) {
            for (; a != aEnd; a += 2) add(a[0], a[1]);
            continue;
        }
        // Both rows opaque.
        const std::int32_t *b = runs->begin(j1), *bEnd = runs->end(j1);
        while (a != aEnd && b != bEnd) {
            add(std::max(a[0], b[0]), std::min(a[1], b[1]));
            if (a[1] < b[1]) {
                a += 2;
            } else {
                b += 2;
            }
        }
    }
}

}  // namespace eng
