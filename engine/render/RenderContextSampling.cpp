// The textured paths of RenderContext: choosing a sampling path for a quad's
// texel mapping and drawing its spans.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/PixelKernels.h"
#include "engine/render/RenderContext.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/TexelMath.h"
#include "engine/textures/Texture.h"

namespace eng {

using texel::clampIndex;
using texel::floorIndex;
using texel::put;
using texel::splitLinear;
using texel::toFixed;

namespace {

// How close a mapping must be to a whole-texel copy to be drawn as one.
constexpr double kUnitTolerance = 1e-6;
constexpr double kOffsetTolerance = 1e-3;
constexpr double kAxisTolerance = 1e-9;

const Color4B kWhite(255, 255, 255, 255);

bool isLinear(TexFilter f) {
    return f == TexFilter::LINEAR || f == TexFilter::LINEAR_MIPMAP_NEAREST || f == TexFilter::LINEAR_MIPMAP_LINEAR;
}

bool nearUnit(double v, int& sign) {
    if (std::fabs(v - 1.0) < kUnitTolerance) {
        sign = 1;
        return true;
    }
    if (std::fabs(v + 1.0) < kUnitTolerance) {
        sign = -1;
        return true;
    }
    return false;
}

bool nearWhole(double v, int& whole) {
    const double r = std::round(v);
    if (std::fabs(v - r) >= kOffsetTolerance || std::fabs(r) > 1e9) return false;
    whole = static_cast<int>(r);
    return true;
}

}  // namespace

void RenderContext::drawTextured(const Vec2* p, int n, const Mapping& map, const Texture& texture,
                                 const ShaderProgram* program, const BlendFunc& blend, Color4B color,
                                 const ColorPlane* varying) {
    ConvexRasterizer raster;
    if (!raster.setup(p, n, clip_)) return;
    const TexelSource tex{texture.getPixels(), texture.getPixelsWide(), texture.getPixelsHigh(),
                          static_cast<std::size_t>(texture.getPixelsWide()) * 4};
    if (tex.width <= 0 || tex.height <= 0) return;
    const bool custom = program && !program->isStandard();
    const Shading shading{program, blend, color, varying, custom, !custom && !varying && color == kWhite};

    if (drawWholeTexels(raster, map, tex, shading)) return;

    const TexParams& params = texture.getTexParameters();
    const double rho = std::max(std::hypot(map.ux, map.vx), std::hypot(map.uy, map.vy));
    const bool linear = isLinear(rho > 1.0 ? params.minFilter : params.magFilter);
    if (std::fabs(map.uy) >= kAxisTolerance || std::fabs(map.vx) >= kAxisTolerance) {
        drawGeneral(raster, map, tex, shading, linear);
        return;
    }
    // Axis-aligned: the columns a quad can cover, with a pixel to spare. A
    // corner far outside counts as lying just past the clip's edge, which
    // is where the columns end anyway (and its place may not fit an int).
    PixelRect columns{clip_.x1, 0, clip_.x0, 0};
    const float left = static_cast<float>(clip_.x0) - 2.f, right = static_cast<float>(clip_.x1) + 2.f;
    for (int i = 0; i < n; ++i) {
        const float x = std::clamp(p[i].x, left, right);
        columns.x0 = std::min(columns.x0, static_cast<int>(std::floor(x)) - 1);
        columns.x1 = std::max(columns.x1, static_cast<int>(std::ceil(x)) + 1);
    }
    columns.x0 = std::max(columns.x0, clip_.x0);
    columns.x1 = std::min(columns.x1, clip_.x1);
    if (columns.x0 >= columns.x1) return;
    if (linear && std::fabs(map.ux - 1.0) < kUnitTolerance && std::fabs(std::fabs(map.vy) - 1.0) < kUnitTolerance) {
        drawTranslated(raster, columns, map, tex, shading);
    } else {
        drawAxisAligned(raster, columns, map, tex, shading, linear);
    }
}

void RenderContext::finishSpan(const Shading& s, int y, int x0, int count, const std::uint8_t* src) {
    if (!s.plain) {
        FragmentSpan span;
        span.texels = src;
        span.out = shaded_.data();
        span.count = count;
        span.vertexColor = s.color;
        if (s.varying) {
            texel::spanColors(colors_.data(), y, x0, count, s.varying->c0, s.varying->cx, s.varying->cy);
            span.vertexColors = colors_.data();
        }
        if (s.custom) {
            s.program->shade(span);
        } else if (s.varying) {
            pixel::modulateSpanVarying(span.out, src, count, span.vertexColors);
        } else {
            pixel::modulateSpan(span.out, src, count, s.color);
        }
        src = shaded_.data();
    }
    pixel::blendSpan(target_.row(y) + x0 * 4, src, count, s.blend);
}

// Unscaled, unrotated, texel centres on pixel centres: texels are copied as
// they are (mirrored for flips).
bool RenderContext::drawWholeTexels(const ConvexRasterizer& raster, const Mapping& map, const TexelSource& tex,
                                    const Shading& shading) {
    int su = 0, sv = 0, ku = 0, kv = 0;
    if (!(std::fabs(map.uy) < kUnitTolerance && std::fabs(map.vx) < kUnitTolerance && nearUnit(map.ux, su) &&
          nearUnit(map.vy, sv) && nearWhole(map.u0 + 0.5 * map.ux + 0.5 * map.uy - 0.5, ku) &&
          nearWhole(map.v0 + 0.5 * map.vx + 0.5 * map.vy - 0.5, kv)))
        return false;
    for (int y = raster.firstRow(); y <= raster.lastRow(); ++y) {
        int x0, x1;
        if (!raster.span(y, x0, x1)) continue;
        const int ty = sv > 0 ? kv + y : kv - y;
        if (ty < 0 || ty >= tex.height) continue;
        // Keep the columns whose texels exist.
        if (su > 0) {
            x0 = std::max(x0, -ku);
            x1 = std::min(x1, tex.width - ku);
        } else {
            x0 = std::max(x0, ku - tex.width + 1);
            x1 = std::min(x1, ku + 1);
        }
        if (x0 >= x1) continue;
        const std::uint8_t* row = tex.row(ty);
        if (su > 0) {
            finishSpan(shading, y, x0, x1 - x0, row + static_cast<std::ptrdiff_t>(x0 + ku) * 4);
        } else {
            pixel::reverseSpan(sampled_.data(), row + static_cast<std::ptrdiff_t>(ku - (x1 - 1)) * 4, x1 - x0);
            finishSpan(shading, y, x0, x1 - x0, sampled_.data());
        }
    }
    return true;
}

// Unscaled at a fractional offset: one pair of fractions for the whole quad,
// so the filter runs in two passes and each texture row is filtered
// horizontally once, kept in one of two slots.
void RenderContext::drawTranslated(const ConvexRasterizer& raster, const PixelRect& columns, const Mapping& map,
                                   const TexelSource& tex, const Shading& shading) {
    const int bx0 = columns.x0, bx1 = columns.x1;
    const double midY = (raster.firstRow() + raster.lastRow()) * 0.5 + 0.5;
    int i0;
    unsigned fx;
    splitLinear(toFixed(map.u0 + map.ux * 0.5 + map.uy * midY - 0.5), i0, fx);  // at column 0
    // Columns whose two texels both exist; the others clamp to the edge.
    const int inner0 = std::clamp(-i0, bx0, bx1), inner1 = std::clamp(tex.width - 1 - i0, inner0, bx1);
    filteredRow_[0] = filteredRow_[1] = -1;

    // Texture row j filtered across [bx0, bx1), leaving the slot of row keep alone.
    auto filtered = [&](int j, int keep) -> const std::uint8_t* {
        const std::uint8_t* row = tex.row(j);
        if (fx == 0 && inner0 == bx0 && inner1 == bx1) return row + (i0 + bx0) * 4;
        for (int s = 0; s < 2; ++s)
            if (filteredRow_[s] == j) return filtered_[s].data();
        const int s = filteredRow_[0] == keep ? 1 : 0;
        std::uint8_t* out = filtered_[s].data();
        filteredRow_[s] = j;
        auto edge = [&](int from, int to) {
            for (int x = from; x < to; ++x) {
                const std::uint8_t* a = row + clampIndex(i0 + x, tex.width) * 4;
                const std::uint8_t* b = row + clampIndex(i0 + x + 1, tex.width) * 4;
                std::uint8_t* o = out + (x - bx0) * 4;
                for (int k = 0; k < 4; ++k)
                    o[k] = static_cast<std::uint8_t>((a[k] * (256 - fx) + b[k] * fx + 128) >> 8);
            }
        };
        edge(bx0, inner0);
        if (inner1 > inner0) {
            pixel::lerpSpan(out + (inner0 - bx0) * 4, row + (i0 + inner0) * 4, row + (i0 + inner0 + 1) * 4,
                            inner1 - inner0, fx);
        }
        edge(inner1, bx1);
        return out;
    };

    for (int y = raster.firstRow(); y <= raster.lastRow(); ++y) {
        int x0, x1;
        if (!raster.span(y, x0, x1)) continue;
        x0 = std::max(x0, bx0);
        x1 = std::min(x1, bx1);
        if (x0 >= x1) continue;
        int j;
        unsigned fy;
        splitLinear(toFixed(map.v0 + map.vy * (y + 0.5) - 0.5), j, fy);
        const int j0 = clampIndex(j, tex.height), j1 = clampIndex(j + 1, tex.height);
        const std::uint8_t* src = filtered(j0, j1) + (x0 - bx0) * 4;
        if (fy != 0 && j1 != j0) {
            const std::uint8_t* bottom = filtered(j1, j0) + (x0 - bx0) * 4;
            pixel::lerpSpan(sampled_.data(), src, bottom, x1 - x0, fy);
            src = sampled_.data();
        }
        finishSpan(shading, y, x0, x1 - x0, src);
    }
}

// Scaled or mirrored without rotation: texel columns depend on the pixel
// column only and rows on the row, so columns are worked out once.
void RenderContext::drawAxisAligned(const ConvexRasterizer& raster, const PixelRect& columns, const Mapping& map,
                                    const TexelSource& tex, const Shading& shading, bool linear) {
    const int bx0 = columns.x0, bx1 = columns.x1;
    const double shift = linear ? 0.5 : 0.0;
    const double midY = (raster.firstRow() + raster.lastRow()) * 0.5 + 0.5;
    const double midX = (bx0 + bx1) * 0.5;
    int* i0s = columnIndex_.data();
    int* i1s = i0s + (bx1 - bx0);
    std::uint8_t* fs = columnFraction_.data();
    bool whole = true;
    for (int x = bx0; x < bx1; ++x) {
        const double u = map.u0 + map.ux * (x + 0.5) + map.uy * midY - shift;
        const int k = x - bx0;
        if (linear) {
            int i;
            unsigned f;
            splitLinear(toFixed(u), i, f);
            i0s[k] = clampIndex(i, tex.width);
            i1s[k] = clampIndex(i + 1, tex.width);
            fs[k] = static_cast<std::uint8_t>(f);
            whole = whole && f == 0;
        } else {
            i0s[k] = i1s[k] = clampIndex(floorIndex(toFixed(u)), tex.width);
            fs[k] = 0;
        }
    }
    for (int y = raster.firstRow(); y <= raster.lastRow(); ++y) {
        int x0, x1;
        if (!raster.span(y, x0, x1)) continue;
        x0 = std::max(x0, bx0);
        x1 = std::min(x1, bx1);
        if (x0 >= x1) continue;
        const double v = map.v0 + map.vx * midX + map.vy * (y + 0.5) - shift;
        int j0, j1;
        unsigned fy = 0;
        if (linear) {
            int j;
            splitLinear(toFixed(v), j, fy);
            j0 = clampIndex(j, tex.height);
            j1 = clampIndex(j + 1, tex.height);
        } else {
            j0 = j1 = clampIndex(floorIndex(toFixed(v)), tex.height);
        }
        const std::uint8_t* r0 = tex.row(j0);
        const std::uint8_t* r1 = tex.row(j1);
        std::uint8_t* out = sampled_.data();
        const int base = x0 - bx0, count = x1 - x0;
        if (whole && fy == 0) {
            for (int k = 0; k < count; ++k) std::memcpy(out + k * 4, r0 + i0s[base + k] * 4, 4);
        } else {
            for (int k = 0; k < count; ++k) {
                const int a = i0s[base + k], b = i1s[base + k];
                const unsigned f = fs[base + k];
                if (b == a + 1) {
                    put(out + k * 4, pixel::bilinearPair(r0 + a * 4, r1 + a * 4, f, fy));
                } else {
                    put(out + k * 4, pixel::bilinear(texel::load(r0, a), texel::load(r0, b), texel::load(r1, a),
                                                     texel::load(r1, b), f, fy));
                }
            }
        }
        finishSpan(shading, y, x0, count, out);
    }
}

// Any other affine map: texel coordinates step along each span in fixed point.
void RenderContext::drawGeneral(const ConvexRasterizer& raster, const Mapping& map, const TexelSource& tex,
                                const Shading& shading, bool linear) {
    const double shift = linear ? 0.5 : 0.0;
    const std::uint64_t du = toFixed(map.ux), dv = toFixed(map.vx);
    for (int y = raster.firstRow(); y <= raster.lastRow(); ++y) {
        int x0, x1;
        if (!raster.span(y, x0, x1)) continue;
        const double cx = x0 + 0.5, cy = y + 0.5;
        std::uint64_t u = toFixed(map.u0 + map.ux * cx + map.uy * cy - shift);
        std::uint64_t v = toFixed(map.v0 + map.vx * cx + map.vy * cy - shift);
        std::uint8_t* out = sampled_.data();
        const int count = x1 - x0;
        if (linear) {
            for (int k = 0; k < count; ++k, u += du, v += dv) {
                int i, j;
                unsigned fx, fy;
                splitLinear(u, i, fx);
                splitLinear(v, j, fy);
                if (static_cast<unsigned>(i) < static_cast<unsigned>(tex.width - 1) &&
                    static_cast<unsigned>(j) < static_cast<unsigned>(tex.height - 1)) {
                    const std::uint8_t* r0 = tex.row(j) + i * 4;
                    put(out + k * 4, pixel::bilinearPair(r0, r0 + tex.stride, fx, fy));
                } else {
                    const int i0 = clampIndex(i, tex.width), i1 = clampIndex(i + 1, tex.width);
                    const std::uint8_t* r0 = tex.row(clampIndex(j, tex.height));
                    const std::uint8_t* r1 = tex.row(clampIndex(j + 1, tex.height));
                    put(out + k * 4, pixel::bilinear(texel::load(r0, i0), texel::load(r0, i1), texel::load(r1, i0),
                                                     texel::load(r1, i1), fx, fy));
                }
            }
        } else {
            for (int k = 0; k < count; ++k, u += du, v += dv) {
                const int i = clampIndex(floorIndex(u), tex.width), j = clampIndex(floorIndex(v), tex.height);
                std::memcpy(out + k * 4, tex.row(j) + i * 4, 4);
            }
        }
        finishSpan(shading, y, x0, count, out);
    }
}

}  // namespace eng
