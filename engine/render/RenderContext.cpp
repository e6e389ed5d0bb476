/*
 * Paints convex polygons and triangle strips into a target surface. Points pass through the node's
 * transform and then designToPixel_, ConvexRasterizer turns the corners into spans of columns, and
 * the kernels of the chosen set fill or blend those spans. Textured shapes go to drawTextured with
 * a linear map from pixels to texels. Work can be put off in two ways: clear() may only mark rows,
 * and a shape may be stored in a held record; flush() settles both. The Reference set clears at
 * once and finds its spans pixel by pixel.
 */
#include "engine/render/RenderContext.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/PixelKernels.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/TexelMath.h"
#include "engine/textures/Texture.h"

namespace eng {

namespace {

// Three pixel points as the first and the edges to the other two, with
// their determinant: what every plane through values at them shares.
struct Corners {
    // The determinant is twice the signed area of the triangle, so it is zero exactly when the
    // three points lie on a line.
    double x0, y0, e1x, e1y, e2x, e2y, det;
};

// False when the points lie on a line (or are not finite).
bool cornersOf(const Vec2* p, Corners& c) {
    c.x0 = p[0].x;
    c.y0 = p[0].y;
    // Widened before subtracting, so the difference of two large, close coordinates is not rounded
    // to float.
    c.e1x = static_cast<double>(p[1].x) - p[0].x, c.e1y = static_cast<double>(p[1].y) - p[0].y;
    c.e2x = static_cast<double>(p[2].x) - p[0].x, c.e2y = static_cast<double>(p[2].y) - p[0].y;
    c.det = c.e1x * c.e2y - c.e2x * c.e1y;
    // NaN compares unequal to zero, so the first test alone would let it through.
    return c.det != 0.0 && std::isfinite(c.det);
}

// Coefficients of the plane through three values at the corners.
bool plane(const Corners& c, const double* value, double& c0, double& cx, double& cy) {
    // Cramer's rule on the two edges. Points (0,0), (4,0), (0,2) with values 1, 9, 7 give f1 = 8,
    // f2 = 6, det = 8, hence cx = 8 * 2 / 8 = 2 and cy = 6 * 4 / 8 = 3. The caller must have had
    // true from cornersOf(), or this divides by zero.
    const double f1 = value[1] - value[0], f2 = value[2] - value[0];
    cx = (f1 * c.e2y - f2 * c.e1y) / c.det;
    cy = (f2 * c.e1x - f1 * c.e2x) / c.det;
    // Moves the origin from the first corner to pixel (0, 0), so a value is c0 + cx * x + cy * y.
    c0 = value[0] - cx * c.x0 - cy * c.y0;
    return std::isfinite(c0) && std::isfinite(cx) && std::isfinite(cy);
}

// As one word: the four bytes compared one at a time cost more than the test is worth.
static_assert(sizeof(Color4B) == 4, "a colour is four bytes");
bool sameColor(const Color4B& a, const Color4B& b) {
    std::uint32_t x, y;
    // Copied with memcpy because reading a colour through an integer pointer would break the
    // aliasing rules.
    std::memcpy(&x, &a, 4);
    std::memcpy(&y, &b, 4);
    return x == y;
}

}  // namespace

RenderContext::RenderContext(const Surface& target, const AffineTransform& designToPixel)
    : target_(target), designToPixel_(designToPixel) {
    clip_ = PixelRect{0, 0, target.width, target.height};
    setKernelSet(pixel::fastestKernelSet());
    // A negative width cast straight to size_t would become a huge size.
    const std::size_t w = static_cast<std::size_t>(std::max(target.width, 0));
    // The clip never reaches past the target, so one row of four-byte pixels holds the longest
    // span; a width of 100 gives 416 bytes with the slack.
    sampled_.resize(w * 4 + 16);
    shaded_.resize(w * 4 + 16);
    filtered_[0].resize(w * 4 + 16);
    filtered_[1].resize(w * 4 + 16);
    colors_.resize(w + 4);
    columnOffsets_.resize(w + 4);
    columnRight_.resize(w + 4);
    columnWeights_.resize(w + 4);
    columnRuns_.reserve(16);
    filled_.resize(w + 4);
}

RenderContext::~RenderContext() { releaseHeld(); }

void RenderContext::setKernelSet(pixel::KernelSet set) {
    // Shapes held so far must be painted before the kernels change under them.
    drawHeld();
    kernelSet_ = pixel::isAvailable(set) ? set : pixel::KernelSet::Reference;
    kernels_ = &pixel::spanKernels(kernelSet_);
}

void RenderContext::setClipRect(const PixelRect& rect) {
    clip_.x0 = std::clamp(rect.x0, 0, target_.width);
    clip_.y0 = std::clamp(rect.y0, 0, target_.height);
    // Clamped from the near edge up, so a reversed or outlying rectangle becomes empty, not
    // negative. With a target 100 wide, x0 = 120 and x1 = 50 both end at 100.
    clip_.x1 = std::clamp(rect.x1, clip_.x0, target_.width);
    clip_.y1 = std::clamp(rect.y1, clip_.y0, target_.height);
}

void RenderContext::clear(const Color4B& color) {
    if (target_.empty() || clip_.empty()) return;
    // There is a single clearValue_ and clearRect_, so rows still waiting for an earlier clear
    // must be written before these are overwritten.
    flush();
    const std::uint8_t bytes[4] = {color.r, color.g, color.b, color.a};
    std::memcpy(&clearValue_, bytes, 4);
    clearRect_ = clip_;
    if (kernelSet_ == pixel::KernelSet::Reference) {
        for (int y = clip_.y0; y < clip_.y1; ++y)
            kernels_->fill(target_.row(y) + clip_.x0 * 4, clip_.x1 - clip_.x0, clearValue_);
        return;
    }
    // Flags are indexed by target row, hence the full height. pendingRows_ has to match the number
    // of flags set, since loops use it to stop early.
    clearPending_.assign(static_cast<std::size_t>(target_.height), false);
    for (int y = clip_.y0; y < clip_.y1; ++y) clearPending_[static_cast<std::size_t>(y)] = true;
    pendingRows_ = clip_.y1 - clip_.y0;
}

// Uses clearRect_, not clip_, which may have changed since clear(). Call it only for a row still
// pending, or the count goes wrong.
void RenderContext::clearRow(int y) {
    kernels_->fill(target_.row(y) + clearRect_.x0 * 4, clearRect_.x1 - clearRect_.x0, clearValue_);
    clearPending_[static_cast<std::size_t>(y)] = false;
    --pendingRows_;
}

void RenderContext::flush() {
    // Held shapes go first: filling a row wipes what it holds, so a row must be settled before it
    // is painted, and only untouched rows may be left for the loop.
    drawHeld();
    for (int y = clearRect_.y0; y < clearRect_.y1 && pendingRows_ > 0; ++y)
        if (clearPending_[static_cast<std::size_t>(y)]) clearRow(y);
}

inline RenderContext::Affine RenderContext::toPixels(const AffineTransform& n) const {
    const AffineTransform& p = designToPixel_;
    Affine m;
    // The node's transform acts first, so its translation is scaled too: a design scale of 2 with
    // offset 10 turns a node offset of 3 into 2 * 3 + 10 = 16.
    m.a = static_cast<double>(p.a) * n.a + static_cast<double>(p.c) * n.b;
    m.b = static_cast<double>(p.b) * n.a + static_cast<double>(p.d) * n.b;
    m.c = static_cast<double>(p.a) * n.c + static_cast<double>(p.c) * n.d;
    m.d = static_cast<double>(p.b) * n.c + static_cast<double>(p.d) * n.d;
    m.tx = static_cast<double>(p.a) * n.tx + static_cast<double>(p.c) * n.ty + p.tx;
    m.ty = static_cast<double>(p.b) * n.tx + static_cast<double>(p.d) * n.ty + p.ty;
    return m;
}

inline Vec2 RenderContext::apply(const Affine& m, float x, float y) {
    return Vec2(static_cast<float>(m.a * x + m.c * y + m.tx), static_cast<float>(m.b * x + m.d * y + m.ty));
}

void RenderContext::fillPolygon(const Vec2* points, int count, const AffineTransform& nodeToWorld,
                                const Color4B& color, const BlendFunc& blend) {
    // Both the local array and ConvexRasterizer::setup() take three or four corners.
    if (!points || count < 3 || count > 4) return;
    const Affine m = toPixels(nodeToWorld);
    Vec2 p[4];
    for (int i = 0; i < count; ++i) p[i] = apply(m, points[i].x, points[i].y);
    drawSolid(p, count, color, nullptr, blend);
}

void RenderContext::drawTriangleStrip(const TexturedVertex* v, int count, const AffineTransform& nodeToWorld,
                                      const Texture* texture, const ShaderProgram* program, const BlendFunc& blend) {
    if (!v || count < 3 || target_.empty() || clip_.empty()) return;
    const Affine m = toPixels(nodeToWorld);
    if (count == 4) {
        const TexturedVertex &tl = v[0], &bl = v[1], &tr = v[2], &br = v[3];
        // The position tolerance grows with the coordinates: at 500 units it is 0.005, and it
        // never drops below 0.00001.
        const float scale = std::max({std::fabs(tl.position.x), std::fabs(tl.position.y), std::fabs(br.position.x),
                                      std::fabs(br.position.y), 1.f});
        // In a parallelogram the diagonals share a midpoint, so opposite corners have equal sums.
        // The same must hold for the texture coordinates, or one linear mapping could not serve
        // the whole quad.
        const bool parallelogram =
            std::fabs(tl.position.x + br.position.x - bl.position.x - tr.position.x) <= 1e-5f * scale &&
            std::fabs(tl.position.y + br.position.y - bl.position.y - tr.position.y) <= 1e-5f * scale &&
            std::fabs(tl.texCoord.u + br.texCoord.u - bl.texCoord.u - tr.texCoord.u) <= 1e-6f &&
            std::fabs(tl.texCoord.v + br.texCoord.v - bl.texCoord.v - tr.texCoord.v) <= 1e-6f &&
            sameColor(tl.color, bl.color) && sameColor(tl.color, tr.color) && sameColor(tl.color, br.color);
        // The strip order is tl, bl, tr, br; the polygon must run round its outline, so the last
        // two are swapped.
        if (parallelogram) {
            // One convex quad with one mapping; the same pixels as its two triangles.
            const Vec2 p[4] = {apply(m, tl.position.x, tl.position.y), apply(m, bl.position.x, bl.position.y),
                               apply(m, br.position.x, br.position.y), apply(m, tr.position.x, tr.position.y)};
            if (!texture) {
                drawSolid(p, 4, tl.color, nullptr, blend);
                return;
            }
            // Same order as us and vs below: tl, bl, tr. The fourth corner follows from these
            // three.
            const Vec2 corner[3] = {p[0], p[1], p[3]};
            const double w = texture->getPixelsWide(), h = texture->getPixelsHigh();
            const double us[3] = {tl.texCoord.u * w, bl.texCoord.u * w, tr.texCoord.u * w};
            const double vs[3] = {tl.texCoord.v * h, bl.texCoord.v * h, tr.texCoord.v * h};
            Corners c;
            Mapping map;  // set by plane(), or not drawn
            if (!cornersOf(corner, c) || !plane(c, us, map.u0, map.ux, map.uy) || !plane(c, vs, map.v0, map.vx, map.vy))
                return;
            drawTextured(p, 4, map, *texture, program, blend, tl.color, nullptr);
            return;
        }
    }
    // Every second triangle of a strip winds the other way; no swap is needed, as setup() reverses
    // corners of negative area.
    for (int i = 0; i + 2 < count; ++i) drawTriangle(&v[i], &v[i + 1], &v[i + 2], m, texture, program, blend);
}

void RenderContext::drawTriangle(const TexturedVertex* a, const TexturedVertex* b, const TexturedVertex* c, const Affine& m,
                                 const Texture* texture, const ShaderProgram* program, const BlendFunc& blend) {
    const TexturedVertex* v[3] = {a, b, c};
    Vec2 p[3];
    for (int i = 0; i < 3; ++i) p[i] = apply(m, v[i]->position.x, v[i]->position.y);
    const bool uniform = sameColor(a->color, b->color) && sameColor(a->color, c->color);
    Corners corners;
    const bool flat = !cornersOf(p, corners);
    ColorPlane colors{};
    if (!uniform) {
        // Without an area there is no colour plane to solve for. A flat triangle of one colour
        // goes on, and the rasteriser decides what it covers.
        if (flat) return;
        for (int k = 0; k < 4; ++k) {
            double value[3];
            for (int i = 0; i < 3; ++i) {
                const Color4B& col = v[i]->color;
                const std::uint8_t bytes[4] = {col.r, col.g, col.b, col.a};
                value[i] = bytes[k];
            }
            if (!plane(corners, value, colors.c0[k], colors.cx[k], colors.cy[k])) return;
        }
    }
    if (!texture) {
        drawSolid(p, 3, a->color, uniform ? nullptr : &colors, blend);
        return;
    }
    const double w = texture->getPixelsWide(), h = texture->getPixelsHigh();
    const double us[3] = {a->texCoord.u * w, b->texCoord.u * w, c->texCoord.u * w};
    const double vs[3] = {a->texCoord.v * h, b->texCoord.v * h, c->texCoord.v * h};
    Mapping map;  // set by plane(), or not drawn
    // Testing flat first keeps plane() from dividing by a zero determinant.
    if (flat || !plane(corners, us, map.u0, map.ux, map.uy) || !plane(corners, vs, map.v0, map.vx, map.vy)) return;
    drawTextured(p, 3, map, *texture, program, blend, a->color, uniform ? nullptr : &colors);
}


void RenderContext::drawSolid(const Vec2* p, int n, Color4B color, const ColorPlane* varying, const BlendFunc& blend) {
    if (holding()) {
        Held& h = holdNext();
        if (!h.raster.setup(p, n, clip_)) {
            // The record was already counted, so a shape that covers nothing gives it back.
            --heldCount_;
            return;
        }
        h.texture = nullptr;
        h.blend = blend;
        h.color = color;
        // The planes are copied, not pointed to, because they live on the caller's stack and would
        // be gone when the held shape is painted.
        h.varying = varying != nullptr;
        if (varying) h.colors = *varying;
        return;
    }
    ConvexRasterizer raster;
    if (!raster.setup(p, n, clip_)) return;
    drawSolid(raster, color, varying, blend);
}

void RenderContext::drawSolid(const ConvexRasterizer& raster, Color4B color, const ColorPlane* varying,
                              const BlendFunc& blend) {
    const bool reference = kernelSet_ == pixel::KernelSet::Reference;
    const PixelRect& box = raster.box();
    std::uint32_t value;
    const std::uint8_t bytes[4] = {color.r, color.g, color.b, color.a};
    std::memcpy(&value, bytes, 4);
    // An opaque colour over anything, or any colour replacing, is the colour.
    const bool fill = !reference && !varying &&
                      (blend == BlendFunc::disable() || (blend == BlendFunc::alphaPremultiplied() && color.a == 255));
    // One row of the colour, as wide as the box, serves every span; a plain fill needs no source,
    // and varying colours are written row by row below.
    if (!varying && !fill) kernels_->fill(shaded_.data(), box.x1 - box.x0, value);
    const pixel::BlendKernel kernel = kernels_->blendKernel(blend);
    const pixel::BlendRectKernel rectKernel = kernels_->blendRectKernel(blend);
    int rectX0 = 0, rectX1 = 0;
    if (raster.isRectangle()) raster.span(raster.firstRow(), rectX0, rectX1);
    if (!reference && !varying && raster.isRectangle() && (fill || rectKernel) &&
        !hidesAny(raster.firstRow(), raster.lastRow() + 1, rectX0, rectX1)) {
        // Every row alike: one call for the rectangle.
        const int x0 = rectX0, x1 = rectX1;
        const int rows = raster.lastRow() - raster.firstRow() + 1;
        // Pending clears are settled before the single call, since clearing a row afterwards would
        // erase the rectangle.
        if (pendingRows_ > 0)
            for (int y = raster.firstRow(); y <= raster.lastRow(); ++y) {
                if (fill) {
                    rowToReplace(y, x0, x1);
                } else {
                    rowToDraw(y);
                }
            }
        std::uint8_t* dst = target_.row(raster.firstRow()) + x0 * 4;
        if (fill) {
            kernels_->fillRect(dst, target_.stride, x1 - x0, rows, value);
        } else {
            rectKernel(pixel::BlendRect{dst, target_.stride, shaded_.data(), 0, x1 - x0, rows});
        }
        return;
    }
    // Reference walks the whole box and relies on covers() alone, not on the row bounds derived
    // for spans.
    const int first = reference ? box.y0 : raster.firstRow(), last = reference ? box.y1 - 1 : raster.lastRow();
    ConvexRasterizer::Rows rows(raster, first);
    for (int y = first; y <= last; ++y) {
        int x0, x1;
        // Called on every row, even when its result goes unused, because each call steps the edges
        // on by one row.
        const bool covered = rows.next(x0, x1);
        if (!(reference ? referenceSpan(raster, y, x0, x1) : covered)) continue;
        const int count = x1 - x0;
        if (varying) {
            texel::spanColors(colors_.data(), y, x0, count, varying->c0, varying->cx, varying->cy);
            std::memcpy(shaded_.data(), colors_.data(), static_cast<std::size_t>(count) * 4);
        }
        std::uint8_t* row = fill ? rowToReplace(y, x0, x1) : rowToDraw(y);
        forVisible(y, x0, x1, [&](int a, int b) {
            if (fill) {
                kernels_->fill(row + a * 4, b - a, value);
            } else {
                // The source starts at column x0, not 0: for a span from 10, a visible part from
                // 14 reads from byte 16.
                kernel(row + a * 4, shaded_.data() + (a - x0) * 4, b - a);
            }
        });
    }
}

// A convex shape covers one unbroken run in a row, so the scan can stop at the first uncovered
// pixel after it. Needs a raster whose setup() returned true, which makes the box non-empty.
bool RenderContext::referenceSpan(const ConvexRasterizer& raster, int y, int& x0, int& x1) {
    const PixelRect& box = raster.box();
    int x = box.x0;
    while (x < box.x1 && !raster.covers(x, y)) ++x;
    if (x == box.x1) return false;
    x0 = x;
    while (x < box.x1 && raster.covers(x, y)) ++x;
    x1 = x;
    return true;
}

}  // namespace eng
