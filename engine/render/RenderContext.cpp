#include "engine/render/RenderContext.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/PixelKernels.h"
#include "engine/render/ShaderProgram.h"
#include "engine/textures/Texture.h"

namespace eng {

namespace {

constexpr double kFixedOne = 4294967296.0;  // texel coordinates in 32.32 fixed point
constexpr std::uint64_t kHalfFraction = std::uint64_t(1) << 23;
// How close a mapping must be to a whole-texel copy to be drawn as one.
constexpr double kUnitTolerance = 1e-6;
constexpr double kOffsetTolerance = 1e-3;
constexpr double kAxisTolerance = 1e-9;

const Color4B kWhite(255, 255, 255, 255);

// Rounds half away from zero, like llround, without the library call.
std::uint64_t toFixed(double v) {
    const double t = std::clamp(v, -1073741824.0, 1073741824.0) * kFixedOne;
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(t + (t >= 0 ? 0.5 : -0.5)));
}

// Bilinear sample position -> first texel and the 8-bit fraction, rounded
// to the nearest 1/256.
inline void splitLinear(std::uint64_t s, int& index, unsigned& fraction) {
    const auto r = static_cast<std::int64_t>(s + kHalfFraction);
    index = static_cast<int>(r >> 32);
    fraction = static_cast<unsigned>((r >> 24) & 0xFF);
}

inline int floorIndex(std::uint64_t s) { return static_cast<int>(static_cast<std::int64_t>(s) >> 32); }

inline int clampIndex(int v, int size) { return v < 0 ? 0 : (v >= size ? size - 1 : v); }

inline std::uint32_t texelAt(const std::uint8_t* row, int x) {
    std::uint32_t t;
    std::memcpy(&t, row + x * 4, 4);
    return t;
}

inline void put(std::uint8_t* out, std::uint32_t v) { std::memcpy(out, &v, 4); }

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

// Coefficients of the plane through three values at three pixel points.
bool plane(const Vec2* p, const double* value, double& c0, double& cx, double& cy) {
    const double e1x = static_cast<double>(p[1].x) - p[0].x, e1y = static_cast<double>(p[1].y) - p[0].y;
    const double e2x = static_cast<double>(p[2].x) - p[0].x, e2y = static_cast<double>(p[2].y) - p[0].y;
    const double det = e1x * e2y - e2x * e1y;
    if (det == 0.0 || !std::isfinite(det)) return false;
    const double f1 = value[1] - value[0], f2 = value[2] - value[0];
    cx = (f1 * e2y - f2 * e1y) / det;
    cy = (f2 * e1x - f1 * e2x) / det;
    c0 = value[0] - cx * p[0].x - cy * p[0].y;
    return std::isfinite(c0) && std::isfinite(cx) && std::isfinite(cy);
}

bool sameColor(const Color4B& a, const Color4B& b) { return a == b; }

}  // namespace

RenderContext::RenderContext(const Surface& target, const AffineTransform& designToPixel)
    : target_(target), designToPixel_(designToPixel) {
    clip_ = PixelRect{0, 0, target.width, target.height};
    const std::size_t w = static_cast<std::size_t>(std::max(target.width, 0));
    sampled_.resize(w * 4 + 16);
    shaded_.resize(w * 4 + 16);
    filtered_[0].resize(w * 4 + 16);
    filtered_[1].resize(w * 4 + 16);
    colors_.resize(w + 4);
    columnIndex_.resize(w * 2 + 8);
    columnFraction_.resize(w + 4);
}

void RenderContext::setClipRect(const PixelRect& rect) {
    clip_.x0 = std::clamp(rect.x0, 0, target_.width);
    clip_.y0 = std::clamp(rect.y0, 0, target_.height);
    clip_.x1 = std::clamp(rect.x1, clip_.x0, target_.width);
    clip_.y1 = std::clamp(rect.y1, clip_.y0, target_.height);
}

void RenderContext::clear(const Color4B& color) {
    if (target_.empty() || clip_.empty()) return;
    for (int y = clip_.y0; y < clip_.y1; ++y) pixel::fillSpan(target_.row(y) + clip_.x0 * 4, clip_.x1 - clip_.x0, color);
}

RenderContext::Affine RenderContext::toPixels(const AffineTransform& n) const {
    const AffineTransform& p = designToPixel_;
    Affine m;
    m.a = static_cast<double>(p.a) * n.a + static_cast<double>(p.c) * n.b;
    m.b = static_cast<double>(p.b) * n.a + static_cast<double>(p.d) * n.b;
    m.c = static_cast<double>(p.a) * n.c + static_cast<double>(p.c) * n.d;
    m.d = static_cast<double>(p.b) * n.c + static_cast<double>(p.d) * n.d;
    m.tx = static_cast<double>(p.a) * n.tx + static_cast<double>(p.c) * n.ty + p.tx;
    m.ty = static_cast<double>(p.b) * n.tx + static_cast<double>(p.d) * n.ty + p.ty;
    return m;
}

Vec2 RenderContext::apply(const Affine& m, float x, float y) {
    return Vec2(static_cast<float>(m.a * x + m.c * y + m.tx), static_cast<float>(m.b * x + m.d * y + m.ty));
}

void RenderContext::fillPolygon(const Vec2* points, int count, const AffineTransform& nodeToWorld,
                                const Color4B& color, const BlendFunc& blend) {
    if (!points || count < 3 || count > 4) return;
    const Affine m = toPixels(nodeToWorld);
    Vec2 p[4];
    for (int i = 0; i < count; ++i) p[i] = apply(m, points[i].x, points[i].y);
    drawSolid(p, count, color, nullptr, blend);
}

void RenderContext::drawTriangleStrip(const V3F_C4B_T2F* v, int count, const AffineTransform& nodeToWorld,
                                      const Texture* texture, const ShaderProgram* program, const BlendFunc& blend) {
    if (!v || count < 3 || target_.empty() || clip_.empty()) return;
    const Affine m = toPixels(nodeToWorld);
    if (count == 4) {
        const V3F_C4B_T2F &tl = v[0], &bl = v[1], &tr = v[2], &br = v[3];
        const float scale = std::max({std::fabs(tl.vertices.x), std::fabs(tl.vertices.y), std::fabs(br.vertices.x),
                                      std::fabs(br.vertices.y), 1.f});
        const bool parallelogram =
            std::fabs(tl.vertices.x + br.vertices.x - bl.vertices.x - tr.vertices.x) <= 1e-5f * scale &&
            std::fabs(tl.vertices.y + br.vertices.y - bl.vertices.y - tr.vertices.y) <= 1e-5f * scale &&
            std::fabs(tl.texCoords.u + br.texCoords.u - bl.texCoords.u - tr.texCoords.u) <= 1e-6f &&
            std::fabs(tl.texCoords.v + br.texCoords.v - bl.texCoords.v - tr.texCoords.v) <= 1e-6f &&
            sameColor(tl.colors, bl.colors) && sameColor(tl.colors, tr.colors) && sameColor(tl.colors, br.colors);
        if (parallelogram) {
            // One convex quad with one mapping; the same pixels as its two triangles.
            const Vec2 p[4] = {apply(m, tl.vertices.x, tl.vertices.y), apply(m, bl.vertices.x, bl.vertices.y),
                               apply(m, br.vertices.x, br.vertices.y), apply(m, tr.vertices.x, tr.vertices.y)};
            if (!texture) {
                drawSolid(p, 4, tl.colors, nullptr, blend);
                return;
            }
            const Vec2 corner[3] = {p[0], p[1], p[3]};
            const double w = texture->getPixelsWide(), h = texture->getPixelsHigh();
            const double us[3] = {tl.texCoords.u * w, bl.texCoords.u * w, tr.texCoords.u * w};
            const double vs[3] = {tl.texCoords.v * h, bl.texCoords.v * h, tr.texCoords.v * h};
            Mapping map{};
            if (!plane(corner, us, map.u0, map.ux, map.uy) || !plane(corner, vs, map.v0, map.vx, map.vy)) return;
            drawTextured(p, 4, map, *texture, program, blend, tl.colors, nullptr);
            return;
        }
    }
    for (int i = 0; i + 2 < count; ++i) drawTriangle(&v[i], &v[i + 1], &v[i + 2], m, texture, program, blend);
}

void RenderContext::drawTriangle(const V3F_C4B_T2F* a, const V3F_C4B_T2F* b, const V3F_C4B_T2F* c, const Affine& m,
                                 const Texture* texture, const ShaderProgram* program, const BlendFunc& blend) {
    const V3F_C4B_T2F* v[3] = {a, b, c};
    Vec2 p[3];
    for (int i = 0; i < 3; ++i) p[i] = apply(m, v[i]->vertices.x, v[i]->vertices.y);
    const bool uniform = sameColor(a->colors, b->colors) && sameColor(a->colors, c->colors);
    ColorPlane colors{};
    if (!uniform) {
        for (int k = 0; k < 4; ++k) {
            double value[3];
            for (int i = 0; i < 3; ++i) {
                const Color4B& col = v[i]->colors;
                const std::uint8_t bytes[4] = {col.r, col.g, col.b, col.a};
                value[i] = bytes[k];
            }
            if (!plane(p, value, colors.c0[k], colors.cx[k], colors.cy[k])) return;
        }
    }
    if (!texture) {
        drawSolid(p, 3, a->colors, uniform ? nullptr : &colors, blend);
        return;
    }
    const double w = texture->getPixelsWide(), h = texture->getPixelsHigh();
    const double us[3] = {a->texCoords.u * w, b->texCoords.u * w, c->texCoords.u * w};
    const double vs[3] = {a->texCoords.v * h, b->texCoords.v * h, c->texCoords.v * h};
    Mapping map{};
    if (!plane(p, us, map.u0, map.ux, map.uy) || !plane(p, vs, map.v0, map.vx, map.vy)) return;
    drawTextured(p, 3, map, *texture, program, blend, a->colors, uniform ? nullptr : &colors);
}

namespace {

// Vertex colours of a span from their planes, rounded to bytes.
void spanColors(Color4B* out, int y, int x0, int n, const double* c0, const double* cx, const double* cy) {
    const double py = y + 0.5;
    for (int i = 0; i < n; ++i) {
        const double px = x0 + i + 0.5;
        std::uint8_t bytes[4];
        for (int k = 0; k < 4; ++k) {
            const double value = c0[k] + cx[k] * px + cy[k] * py;
            bytes[k] = static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
        }
        out[i] = Color4B(bytes[0], bytes[1], bytes[2], bytes[3]);
    }
}

}  // namespace

void RenderContext::drawSolid(const Vec2* p, int n, Color4B color, const ColorPlane* varying, const BlendFunc& blend) {
    ConvexRasterizer raster;
    if (!raster.setup(p, n, clip_)) return;
    if (!varying) pixel::fillSpan(shaded_.data(), clip_.x1 - clip_.x0, color);
    for (int y = raster.firstRow(); y <= raster.lastRow(); ++y) {
        int x0, x1;
        if (!raster.span(y, x0, x1)) continue;
        const int count = x1 - x0;
        if (varying) {
            spanColors(colors_.data(), y, x0, count, varying->c0, varying->cx, varying->cy);
            std::memcpy(shaded_.data(), colors_.data(), static_cast<std::size_t>(count) * 4);
        }
        pixel::blendSpan(target_.row(y) + x0 * 4, shaded_.data(), count, blend);
    }
}

void RenderContext::drawTextured(const Vec2* p, int n, const Mapping& map, const Texture& texture,
                                 const ShaderProgram* program, const BlendFunc& blend, Color4B color,
                                 const ColorPlane* varying) {
    ConvexRasterizer raster;
    if (!raster.setup(p, n, clip_)) return;
    const int tw = texture.getPixelsWide(), th = texture.getPixelsHigh();
    if (tw <= 0 || th <= 0) return;
    const std::uint8_t* texels = texture.getPixels();
    const std::size_t texStride = static_cast<std::size_t>(tw) * 4;
    const bool custom = program && !program->isStandard();
    const bool plain = !custom && !varying && color == kWhite;

    // Shades and blends one span of sampled texels.
    auto finish = [&](int y, int x0, int count, const std::uint8_t* src) {
        if (!plain) {
            FragmentSpan span;
            span.texels = src;
            span.out = shaded_.data();
            span.count = count;
            span.vertexColor = color;
            if (varying) {
                spanColors(colors_.data(), y, x0, count, varying->c0, varying->cx, varying->cy);
                span.vertexColors = colors_.data();
            }
            if (custom) {
                program->shade(span);
            } else if (varying) {
                pixel::modulateSpanVarying(span.out, src, count, span.vertexColors);
            } else {
                pixel::modulateSpan(span.out, src, count, color);
            }
            src = shaded_.data();
        }
        pixel::blendSpan(target_.row(y) + x0 * 4, src, count, blend);
    };

    // Whole-texel copy: unscaled, unrotated, texel centres on pixel centres.
    int su = 0, sv = 0, ku = 0, kv = 0;
    if (std::fabs(map.uy) < kUnitTolerance && std::fabs(map.vx) < kUnitTolerance && nearUnit(map.ux, su) &&
        nearUnit(map.vy, sv) && nearWhole(map.u0 + 0.5 * map.ux + 0.5 * map.uy - 0.5, ku) &&
        nearWhole(map.v0 + 0.5 * map.vx + 0.5 * map.vy - 0.5, kv)) {
        for (int y = raster.firstRow(); y <= raster.lastRow(); ++y) {
            int x0, x1;
            if (!raster.span(y, x0, x1)) continue;
            const int ty = sv > 0 ? kv + y : kv - y;
            if (ty < 0 || ty >= th) continue;
            // Keep the columns whose texels exist.
            if (su > 0) {
                x0 = std::max(x0, -ku);
                x1 = std::min(x1, tw - ku);
            } else {
                x0 = std::max(x0, ku - tw + 1);
                x1 = std::min(x1, ku + 1);
            }
            if (x0 >= x1) continue;
            const std::uint8_t* row = texels + static_cast<std::size_t>(ty) * texStride;
            if (su > 0) {
                finish(y, x0, x1 - x0, row + static_cast<std::ptrdiff_t>(x0 + ku) * 4);
            } else {
                pixel::reverseSpan(sampled_.data(), row + static_cast<std::ptrdiff_t>(ku - (x1 - 1)) * 4, x1 - x0);
                finish(y, x0, x1 - x0, sampled_.data());
            }
        }
        return;
    }

    const TexParams& params = texture.getTexParameters();
    const double rho = std::max(std::hypot(map.ux, map.vx), std::hypot(map.uy, map.vy));
    const bool linear = isLinear(rho > 1.0 ? params.minFilter : params.magFilter);
    const double shift = linear ? 0.5 : 0.0;

    const bool axisAligned = std::fabs(map.uy) < kAxisTolerance && std::fabs(map.vx) < kAxisTolerance;
    if (axisAligned && linear && std::fabs(map.ux - 1.0) < kUnitTolerance &&
        std::fabs(std::fabs(map.vy) - 1.0) < kUnitTolerance) {
        // Unscaled at a fractional offset: one pair of fractions for the whole
        // quad, so the filter runs in two passes and each texture row is
        // filtered horizontally once.
        const double midY = (raster.firstRow() + raster.lastRow()) * 0.5 + 0.5;
        int i0;
        unsigned fx;
        splitLinear(toFixed(map.u0 + map.ux * 0.5 + map.uy * midY - 0.5), i0, fx);  // at column 0
        int bx0 = clip_.x1, bx1 = clip_.x0;
        for (int i = 0; i < n; ++i) {
            bx0 = std::min(bx0, static_cast<int>(std::floor(p[i].x)) - 1);
            bx1 = std::max(bx1, static_cast<int>(std::ceil(p[i].x)) + 1);
        }
        bx0 = std::max(bx0, clip_.x0);
        bx1 = std::min(bx1, clip_.x1);
        if (bx0 >= bx1) return;
        const int inner0 = std::clamp(-i0, bx0, bx1), inner1 = std::clamp(tw - 1 - i0, inner0, bx1);
        filteredRow_[0] = filteredRow_[1] = -1;
        // Row j of the texture filtered across columns [bx0, bx1); the other
        // slot keeps row keep.
        auto filtered = [&](int j, int keep) -> const std::uint8_t* {
            const std::uint8_t* row = texels + static_cast<std::size_t>(j) * texStride;
            if (fx == 0 && inner0 == bx0 && inner1 == bx1) return row + (i0 + bx0) * 4;
            for (int s = 0; s < 2; ++s)
                if (filteredRow_[s] == j) return filtered_[s].data();
            const int s = filteredRow_[0] == keep ? 1 : 0;
            std::uint8_t* out = filtered_[s].data();
            filteredRow_[s] = j;
            auto edge = [&](int from, int to) {
                for (int x = from; x < to; ++x) {
                    const std::uint8_t* a = row + clampIndex(i0 + x, tw) * 4;
                    const std::uint8_t* b = row + clampIndex(i0 + x + 1, tw) * 4;
                    std::uint8_t* o = out + (x - bx0) * 4;
                    for (int k = 0; k < 4; ++k) o[k] = static_cast<std::uint8_t>((a[k] * (256 - fx) + b[k] * fx + 128) >> 8);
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
            const int j0 = clampIndex(j, th), j1 = clampIndex(j + 1, th);
            const std::uint8_t* src = filtered(j0, j1) + (x0 - bx0) * 4;
            if (fy != 0 && j1 != j0) {
                const std::uint8_t* bottom = filtered(j1, j0) + (x0 - bx0) * 4;
                pixel::lerpSpan(sampled_.data(), src, bottom, x1 - x0, fy);
                src = sampled_.data();
            }
            finish(y, x0, x1 - x0, src);
        }
        return;
    }

    if (axisAligned) {
        // Axis-aligned: texel columns depend on the pixel column only, rows on the row.
        int bx0 = clip_.x1, bx1 = clip_.x0;
        for (int i = 0; i < n; ++i) {
            bx0 = std::min(bx0, static_cast<int>(std::floor(p[i].x)) - 1);
            bx1 = std::max(bx1, static_cast<int>(std::ceil(p[i].x)) + 1);
        }
        bx0 = std::max(bx0, clip_.x0);
        bx1 = std::min(bx1, clip_.x1);
        if (bx0 >= bx1) return;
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
                i0s[k] = clampIndex(i, tw);
                i1s[k] = clampIndex(i + 1, tw);
                fs[k] = static_cast<std::uint8_t>(f);
                whole = whole && f == 0;
            } else {
                i0s[k] = i1s[k] = clampIndex(floorIndex(toFixed(u)), tw);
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
                j0 = clampIndex(j, th);
                j1 = clampIndex(j + 1, th);
            } else {
                j0 = j1 = clampIndex(floorIndex(toFixed(v)), th);
            }
            const std::uint8_t* r0 = texels + static_cast<std::size_t>(j0) * texStride;
            const std::uint8_t* r1 = texels + static_cast<std::size_t>(j1) * texStride;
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
                        put(out + k * 4, pixel::bilinear(texelAt(r0, a), texelAt(r0, b), texelAt(r1, a),
                                                         texelAt(r1, b), f, fy));
                    }
                }
            }
            finish(y, x0, count, out);
        }
        return;
    }

    // Any other affine map: step texel coordinates along the span in fixed point.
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
                if (static_cast<unsigned>(i) < static_cast<unsigned>(tw - 1) &&
                    static_cast<unsigned>(j) < static_cast<unsigned>(th - 1)) {
                    const std::uint8_t* r0 = texels + static_cast<std::size_t>(j) * texStride + i * 4;
                    put(out + k * 4, pixel::bilinearPair(r0, r0 + texStride, fx, fy));
                } else {
                    const int i0 = clampIndex(i, tw), i1 = clampIndex(i + 1, tw);
                    const std::uint8_t* r0 = texels + static_cast<std::size_t>(clampIndex(j, th)) * texStride;
                    const std::uint8_t* r1 = texels + static_cast<std::size_t>(clampIndex(j + 1, th)) * texStride;
                    put(out + k * 4, pixel::bilinear(texelAt(r0, i0), texelAt(r0, i1), texelAt(r1, i0),
                                                     texelAt(r1, i1), fx, fy));
                }
            }
        } else {
            for (int k = 0; k < count; ++k, u += du, v += dv) {
                const int i = clampIndex(floorIndex(u), tw), j = clampIndex(floorIndex(v), th);
                std::memcpy(out + k * 4, texels + static_cast<std::size_t>(j) * texStride + i * 4, 4);
            }
        }
        finish(y, x0, count, out);
    }
}

}  // namespace eng
