// The textured paths of RenderContext: texel coordinates as fixed-point
// planes, the reference path that defines every pixel, and the fast paths
// that step the same planes.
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
using texel::splitLinear;
using texel::step;
using texel::toFixed;
using texel::UnitSteps;
using texel::unitSteps;

namespace {

const Color4B kWhite(255, 255, 255, 255);

// Runs shorter than this go through the per-column table instead, and a
// plan of more runs than kMaxRuns becomes one table: past that, calls cost
// more than the pixels.
constexpr int kShortRun = 16;
constexpr std::size_t kMaxRuns = 6;

// Whether a zero source leaves the destination as it is: s * fs is zero
// for any fs, and d * fd is d.
bool keepsUnderZero(const BlendFunc& b) {
    return b.dst == BlendFactor::ONE || b.dst == BlendFactor::ONE_MINUS_SRC_ALPHA;
}

bool isLinear(TexFilter f) {
    return f == TexFilter::LINEAR || f == TexFilter::LINEAR_MIPMAP_NEAREST || f == TexFilter::LINEAR_MIPMAP_LINEAR;
}

// Asks for a stretch of texels about to be read. Rows of a texture are
// read in pieces with gaps between them, which the processor's own
// prefetching does not guess across.
inline void prefetch(const std::uint8_t* p, int bytes) {
    for (int k = 0; k < bytes; k += 64) __builtin_prefetch(p + k);
}

}  // namespace

void RenderContext::drawTextured(const Vec2* p, int n, const Mapping& map, const Texture& texture,
                                 const ShaderProgram* program, const BlendFunc& blend, Color4B color,
                                 const ColorPlane* varying) {
    if (texture.getPixelsWide() <= 0 || texture.getPixelsHigh() <= 0) return;
    const bool custom = program && !program->isStandard();
    // What is drawn later must not change what this draw reads.
    const bool hold = holding() && !custom && texture.getOpaqueRuns();
    if (!hold) drawHeld();
    Held* held = hold ? &holdNext() : nullptr;
    ConvexRasterizer localRaster;
    ConvexRasterizer& raster = held ? held->raster : localRaster;
    if (!raster.setup(p, n, clip_)) {
        if (held) --heldCount_;
        return;
    }
    const pixel::TexelGrid tex{texture.getPixels(), texture.getPixelsWide(), texture.getPixelsHigh(),
                               static_cast<std::size_t>(texture.getPixelsWide()) * 4};
    const Shading shading{program, blend, color, varying, custom, !custom && !varying && color == kWhite,
                          kernels_->blendKernel(blend), kernels_->blendRectKernel(blend),
                          !custom && keepsUnderZero(blend) ? texture.getOpaqueRuns() : nullptr};

    // Minified or magnified picks the filter, where the two differ.
    const TexParams& params = texture.getTexParameters();
    bool linear = isLinear(params.magFilter);
    if (isLinear(params.minFilter) != linear) {
        const double rho = std::max(std::hypot(map.ux, map.vx), std::hypot(map.uy, map.vy));
        linear = isLinear(rho > 1.0 ? params.minFilter : params.magFilter);
    }
    // Bilinear samples are taken between the four texel centres around them.
    const double shift = linear ? 0.5 : 0.0;
    const FixedMap fixed{toFixed(map.u0 + 0.5 * map.ux + 0.5 * map.uy - shift), toFixed(map.ux), toFixed(map.uy),
                         toFixed(map.v0 + 0.5 * map.vx + 0.5 * map.vy - shift), toFixed(map.vx), toFixed(map.vy)};

    if (held) {
        held->texture = const_cast<Texture*>(&texture);
        held->texture->retain();
        held->map = fixed;
        held->blend = blend;
        held->color = color;
        held->varying = varying != nullptr;
        if (varying) held->colors = *varying;
        held->linear = linear;
        return;
    }
    drawTextured(raster, fixed, tex, shading, linear);
}

void RenderContext::drawTextured(const ConvexRasterizer& raster, const FixedMap& fixed, const pixel::TexelGrid& tex,
                                 const Shading& shading, bool linear) {
    if (kernelSet_ == pixel::KernelSet::Reference) {
        drawReference(raster, fixed, tex, shading, linear);
        return;
    }
    if (fixed.uy != 0 || fixed.vx != 0) {
        drawGeneral(raster, fixed, tex, shading, linear);
        return;
    }
    const PixelRect columns{raster.firstColumn(), 0, raster.lastColumn() + 1, 0};
    // Columns one texel apart read texels known from the column alone.
    const UnitSteps steps = unitSteps(step(fixed.u, columns.x0, fixed.ux), fixed.ux, columns.x1 - columns.x0, linear);
    planColumns(columns.x0, columns.x1, fixed, tex, linear, steps);
    // A rectangle of texels as they are, on consecutive texture rows taken
    // whole: one call, before any of what the drawing row by row needs.
    const bool direct = columnRuns_.size() == 1 && columnRuns_[0].kind == ColumnRun::kCopy;
    if (direct && shading.plain && shading.blendRectKernel && raster.isRectangle()) {
        const int firstRow = raster.firstRow();
        int x0 = 0, x1 = 0;
        raster.span(firstRow, x0, x1);
        const int rows = raster.lastRow() - firstRow + 1;
        const UnitSteps rowSteps = hidesAny(firstRow, raster.lastRow() + 1, x0, x1)
                                       ? UnitSteps{false, 0, 0, 0}
                                       : unitSteps(step(fixed.v, firstRow, fixed.vy), fixed.vy, rows, linear);
        const std::int64_t last = rowSteps.first + rowSteps.sign * static_cast<std::int64_t>(rows - 1);
        if (rowSteps.found && rowSteps.fraction == 0 && std::min(rowSteps.first, last) >= 0 &&
            std::max(rowSteps.first, last) < tex.height) {
            if (pendingRows_ > 0)
                for (int y = firstRow; y <= raster.lastRow(); ++y) {
                    if (shading.blend == BlendFunc::disable()) {
                        rowToReplace(y, x0, x1);
                    } else {
                        rowToDraw(y);
                    }
                }
            const pixel::BlendRect rect{target_.row(firstRow) + x0 * 4, target_.stride,
                                        tex.row(static_cast<int>(rowSteps.first)) + columnRuns_[0].offset + (x0 - columns.x0) * 4,
                                        rowSteps.sign * static_cast<std::ptrdiff_t>(tex.stride), x1 - x0, rows};
            shading.blendRectKernel(rect);
            pathRows_.direct += rows;
            return;
        }
    }
    drawAxisAligned(raster, columns, fixed, tex, shading, linear, steps);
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
            kernels_->modulate(span.out, src, count, s.color);
        }
        src = shaded_.data();
    }
    std::uint8_t* row = s.blend == BlendFunc::disable() ? rowToReplace(y, x0, x0 + count) : rowToDraw(y);
    s.blendKernel(row + x0 * 4, src, count);
}

// Every pixel on its own: the planes evaluated at its centre, one sample,
// then the reference kernels.
void RenderContext::drawReference(const ConvexRasterizer& raster, const FixedMap& map, const pixel::TexelGrid& tex,
                                  const Shading& shading, bool linear) {
    for (int y = raster.box().y0; y < raster.box().y1; ++y) {
        int x0, x1;
        if (!referenceSpan(raster, y, x0, x1)) continue;
        std::uint8_t* out = sampled_.data();
        for (int x = x0; x < x1; ++x) {
            const std::uint64_t u = step(step(map.u, x, map.ux), y, map.uy);
            const std::uint64_t v = step(step(map.v, x, map.vx), y, map.vy);
            texel::put(out + (x - x0) * 4, linear ? texel::linearSample(tex, u, v) : texel::nearestSample(tex, u, v));
        }
        finishSpan(shading, y, x0, x1 - x0, out);
        ++pathRows_.reference;
    }
}

// Narrows the columns of each row to those whose sample can take a texel
// inside the hull, or leaves them be where that is not known. A sample
// takes texels less than three texels from where it lies, clamping to the
// edge included, as long as it lies within a texel of the picture; both
// ends of the row are held to that, and steps too small to wrap across it
// keep the points between them on the line. What depends on the draw
// alone is worked out once.
namespace {

class HullNarrowing {
public:
    template <class Map>
    HullNarrowing(const Map& map, const TexelHull& hull, int width, int height, bool linear, int targetWidth)
        : u_(map.u), ux_(map.ux), uy_(map.uy), v_(map.v), vx_(map.vx), vy_(map.vy), width_(width), height_(height),
          round_(linear ? texel::kHalfFraction : 0) {
        constexpr std::int64_t kMaxStep = std::int64_t(1) << 40;
        const auto ux = static_cast<std::int64_t>(map.ux), vx = static_cast<std::int64_t>(map.vx);
        known_ = !(ux <= -kMaxStep || ux >= kMaxStep || vx <= -kMaxStep || vx >= kMaxStep || targetWidth >= (1 << 13));
        const double du = static_cast<double>(ux) / kTexel, dv = static_cast<double>(vx) / kTexel;
        constexpr double kMargin = 3;
        set(0, du, hull.x0 - kMargin, hull.x1 + kMargin);
        set(1, dv, hull.y0 - kMargin, hull.y1 + kMargin);
        set(2, du + dv, hull.sum0 - 2 * kMargin, hull.sum1 + 2 * kMargin);
        set(3, du - dv, hull.diff0 - 2 * kMargin, hull.diff1 + 2 * kMargin);
    }

    // Columns [x0, x1) of row y narrowed; false when none can take a texel.
    bool narrow(int y, int& x0, int& x1) const {
        if (!known_) return true;
        auto at = [&](std::uint64_t plane, std::uint64_t byX, std::uint64_t byY, int x) {
            return static_cast<std::int64_t>(step(step(plane, x, byX), y, byY) + round_);
        };
        const std::int64_t u0 = at(u_, ux_, uy_, x0), u1 = at(u_, ux_, uy_, x1 - 1);
        const std::int64_t v0 = at(v_, vx_, vy_, x0), v1 = at(v_, vx_, vy_, x1 - 1);
        const std::int64_t one = std::int64_t(1) << 32;
        auto near = [&](std::int64_t c, int size) { return c >= -one && c <= static_cast<std::int64_t>(size) * one; };
        if (!near(u0, width_) || !near(u1, width_) || !near(v0, height_) || !near(v1, height_)) return true;
        const double u = static_cast<double>(u0) / kTexel, v = static_cast<double>(v0) / kTexel;
        const double c[4] = {u, v, u + v, u - v};
        double lo = x0, hi = x1;
        for (int k = 0; k < 4; ++k) {
            const Bound& b = bounds_[k];
            if (b.along) {
                if (c[k] < b.first || c[k] > b.second) return false;
                continue;
            }
            lo = std::max(lo, x0 + (b.first - c[k]) * b.perStep);
            hi = std::min(hi, x0 + (b.second - c[k]) * b.perStep);
        }
        if (!(lo <= hi)) return false;
        // A column more on either side for the rounding of the estimate.
        x0 = std::max(x0, static_cast<int>(std::floor(lo)) - 1);
        x1 = std::min(x1, static_cast<int>(std::ceil(hi)) + 2);
        return x0 < x1;
    }

private:
    static constexpr double kTexel = 4294967296.0;
    // lower <= c + (x - x0) * dc <= upper: the ends of the stretch of x, in
    // the order they bound it, with 1 / dc; along a row that does not move
    // c, lower and upper themselves.
    struct Bound {
        bool along;
        double first, second, perStep;
    };
    void set(int k, double dc, double lower, double upper) {
        Bound& b = bounds_[k];
        b.along = dc == 0;
        b.perStep = b.along ? 0 : 1 / dc;
        b.first = b.along || dc > 0 ? lower : upper;
        b.second = b.along || dc > 0 ? upper : lower;
    }

    std::uint64_t u_, ux_, uy_, v_, vx_, vy_;
    int width_, height_;
    std::uint64_t round_;
    bool known_;
    Bound bounds_[4];
};

}  // namespace

// Rotated or sheared: the coordinates step along each span.
void RenderContext::drawGeneral(const ConvexRasterizer& raster, const FixedMap& map, const pixel::TexelGrid& tex,
                                const Shading& shading, bool linear) {
    // Where zero texels change nothing, only the pixels near the texels
    // that hold anything are sampled.
    const TexelHull* hull = shading.runs && !shading.custom && keepsUnderZero(shading.blend) ? &shading.runs->filledHull() : nullptr;
    if (hull && hull->empty) return;
    const HullNarrowing narrowing = hull ? HullNarrowing(map, *hull, tex.width, tex.height, linear, target_.width)
                                         : HullNarrowing(map, TexelHull{}, 0, 0, linear, 0);
    ConvexRasterizer::Rows rows(raster, raster.firstRow());
    for (int y = raster.firstRow(); y <= raster.lastRow(); ++y) {
        int x0, x1;
        if (!rows.next(x0, x1)) continue;
        if (hull && !narrowing.narrow(y, x0, x1)) continue;
        if (shading.blend == BlendFunc::disable()) rowToReplace(y, x0, x1);
        forVisible(y, x0, x1, [&](int a, int b) {
            const std::uint64_t u = step(step(map.u, a, map.ux), y, map.uy);
            const std::uint64_t v = step(step(map.v, a, map.vx), y, map.vy);
            if (linear) {
                kernels_->sampleLinear(sampled_.data(), tex, u, v, map.ux, map.vx, b - a);
            } else {
                kernels_->sampleNearest(sampled_.data(), tex, u, v, map.ux, map.vx, b - a);
            }
            finishSpan(shading, y, a, b - a, sampled_.data());
        });
        ++pathRows_.general;
    }
}

// Works out how each column of [bx0, bx1) filters a texture row: texel
// columns depend on the pixel column only. Stretches of columns that copy
// consecutive texels, mirror them, or blend neighbours with one weight
// become runs of their own; the rest take their texels through a table.
// Gives the number of columns.
int RenderContext::planColumns(int bx0, int bx1, const FixedMap& map, const pixel::TexelGrid& tex, bool linear,
                               const UnitSteps& steps) {
    const int n = bx1 - bx0;
    columnRuns_.clear();
    if (planOneRun(n, tex, steps)) return n;
    // First the left texel and the right texel's weight (0: one texel whole).
    std::int32_t* index = columnOffsets_.data();
    std::uint16_t* weight = columnRight_.data();
    std::uint64_t u = step(map.u, bx0, map.ux);
    for (int k = 0; k < n; ++k, u += map.ux) {
        if (linear) {
            int i;
            unsigned f;
            splitLinear(u, i, f);
            const int i0 = clampIndex(i, tex.width), i1 = clampIndex(i + 1, tex.width);
            index[k] = i0;
            weight[k] = static_cast<std::uint16_t>(i1 == i0 ? 0 : f);
        } else {
            index[k] = clampIndex(floorIndex(u), tex.width);
            weight[k] = 0;
        }
    }
    auto addTable = [&](int k) {
        if (!columnRuns_.empty() && columnRuns_.back().kind == ColumnRun::kGather &&
            columnRuns_.back().first + columnRuns_.back().count == k) {
            ++columnRuns_.back().count;
        } else {
            columnRuns_.push_back(ColumnRun{ColumnRun::kGather, k, 1, 0, 0});
        }
    };
    for (int k = 0; k < n;) {
        const unsigned w = weight[k];
        int end = k + 1;
        ColumnRun::Kind kind = ColumnRun::kCopy;
        if (w == 0) {
            while (end < n && weight[end] == 0 && index[end] == index[end - 1] + 1) ++end;
            if (end - k < kShortRun) {
                end = k + 1;
                kind = ColumnRun::kReverse;
                while (end < n && weight[end] == 0 && index[end] == index[end - 1] - 1)
                    ++end;
            }
        } else {
            kind = ColumnRun::kLerp;
            while (end < n && weight[end] == w && index[end] == index[end - 1] + 1) ++end;
        }
        if (end - k >= kShortRun) {
            const int first = kind == ColumnRun::kReverse ? index[end - 1] : index[k];
            columnRuns_.push_back(ColumnRun{kind, k, end - k, first * 4, w});
            k = end;
        } else {
            addTable(k);
            ++k;
        }
    }
    if (columnRuns_.size() > kMaxRuns) {
        columnRuns_.clear();
        columnRuns_.push_back(ColumnRun{ColumnRun::kGather, 0, n, 0, 0});
    }
    // Table runs: offsets in bytes; with a pair anywhere in the run every
    // column reads a pair, whole texels as (256, 0) or, at the right edge,
    // (0, 256).
    for (ColumnRun& run : columnRuns_) {
        if (run.kind != ColumnRun::kGather) continue;
        bool pairs = false;
        for (int k = run.first; k < run.first + run.count; ++k) pairs = pairs || weight[k] != 0;
        for (int k = run.first; k < run.first + run.count; ++k) {
            const unsigned w = weight[k];
            int i = index[k];
            unsigned right = w;
            if (pairs && w == 0 && i + 1 >= tex.width) {
                --i;
                right = 256;
            }
            index[k] = i * 4;
            if (pairs) {
                for (int lane = 0; lane < 4; ++lane) {
                    columnWeights_[static_cast<std::size_t>(k)].lanes[lane] = static_cast<std::uint16_t>(256 - right);
                    columnWeights_[static_cast<std::size_t>(k)].lanes[lane + 4] = static_cast<std::uint16_t>(right);
                }
            }
        }
        if (pairs) run.kind = ColumnRun::kFilter;
    }
    return n;
}

// The common plans without looking at every column: a whole-texel copy
// (mirrored or not) or one weight between neighbours across all n columns,
// as steps found them.
inline bool RenderContext::planOneRun(int n, const pixel::TexelGrid& tex, const UnitSteps& steps) {
    if (!steps.found) return false;
    const std::int64_t lo = steps.sign > 0 ? steps.first : steps.first - (n - 1);
    const std::int64_t hi = steps.sign > 0 ? steps.first + (n - 1) : steps.first;
    if (steps.fraction == 0 && lo >= 0 && hi < tex.width) {
        columnRuns_.push_back(ColumnRun{steps.sign > 0 ? ColumnRun::kCopy : ColumnRun::kReverse, 0, n,
                                        static_cast<std::int32_t>(lo * 4), 0});
        return true;
    }
    if (steps.fraction != 0 && steps.sign > 0 && lo >= 0 && hi + 1 < tex.width) {
        columnRuns_.push_back(ColumnRun{ColumnRun::kLerp, 0, n, static_cast<std::int32_t>(lo * 4), steps.fraction});
        return true;
    }
    // A picture moved by a fraction, drawn whole: its first and last
    // columns fall half off the edge, where the clamp leaves one texel.
    if (steps.fraction != 0 && steps.sign > 0 && lo >= -1 && hi + 1 <= tex.width && tex.width >= 2) {
        const int first = lo < 0 ? 1 : 0, end = hi + 1 == tex.width ? n - 1 : n;
        if (first > 0) columnRuns_.push_back(ColumnRun{ColumnRun::kCopy, 0, 1, 0, 0});
        if (end > first)
            columnRuns_.push_back(ColumnRun{ColumnRun::kLerp, first, end - first,
                                            static_cast<std::int32_t>((lo + first) * 4), steps.fraction});
        if (end < n) columnRuns_.push_back(ColumnRun{ColumnRun::kCopy, end, 1, (tex.width - 1) * 4, 0});
        return true;
    }
    return false;
}

// A texture row through the planned columns, into filtered_[slot].
const std::uint8_t* RenderContext::filterRow(const std::uint8_t* row, int slot) {
    std::uint8_t* out = filtered_[slot].data();
    for (const ColumnRun& run : columnRuns_) {
        std::uint8_t* o = out + run.first * 4;
        switch (run.kind) {
            case ColumnRun::kCopy:
                std::memcpy(o, row + run.offset, static_cast<std::size_t>(run.count) * 4);
                break;
            case ColumnRun::kReverse:
                pixel::reverseSpan(o, row + run.offset, run.count);
                break;
            case ColumnRun::kLerp:
                kernels_->lerp(o, row + run.offset, row + run.offset + 4, run.count, run.weight);
                break;
            case ColumnRun::kGather:
                kernels_->gather(o, row, columnOffsets_.data() + run.first, run.count);
                break;
            case ColumnRun::kFilter:
                kernels_->filterColumns(o, row, columnOffsets_.data() + run.first, columnWeights_.data() + run.first,
                                        run.count);
                break;
        }
    }
    return out;
}

// Scaled, mirrored or moved without rotation: texel columns depend on the
// pixel column only and texel rows on the row. Each texture row is
// filtered across the columns once and kept in one of two slots while the
// rows that need it are drawn; a row that copies texels as they are is
// used in place.
void RenderContext::drawAxisAligned(const ConvexRasterizer& raster, const PixelRect& columns, const FixedMap& map,
                                    const pixel::TexelGrid& tex, const Shading& shading, bool linear,
                                    const UnitSteps& steps) {
    const int bx0 = columns.x0, bx1 = columns.x1;
    const bool direct = columnRuns_.size() == 1 && columnRuns_[0].kind == ColumnRun::kCopy;
    const ColumnTexels texels{steps.found && steps.sign > 0, steps.first - bx0, steps.fraction != 0 ? 1 : 0};
    // Zero texels drawn change nothing there: their columns are left out
    // of pictures that hold enough of them.
    const bool skipZero =
        texels.known && shading.runs && shading.runs->sparse && !shading.custom && keepsUnderZero(shading.blend);
    // The bytes of a texture row the columns read, to ask for ahead.
    int readFirst = 1 << 30, readEnd = 0;
    for (const ColumnRun& run : columnRuns_) {
        if (run.kind == ColumnRun::kGather || run.kind == ColumnRun::kFilter) {
            for (int k = run.first; k < run.first + run.count; ++k) {
                readFirst = std::min(readFirst, static_cast<int>(columnOffsets_[k]));
                readEnd = std::max(readEnd, static_cast<int>(columnOffsets_[k]) + 8);
            }
        } else {
            readFirst = std::min(readFirst, static_cast<int>(run.offset));
            readEnd = std::max(readEnd, static_cast<int>(run.offset) + run.count * 4 + 4);
        }
    }
    readEnd = std::min(readEnd, tex.width * 4);
    // Texture rows j0 and j1 (j1 = j0 for one row) of target row y.
    auto rowsOf = [&](int y, int& j0, int& j1, unsigned& fy) {
        const std::uint64_t v = step(map.v, y, map.vy);
        fy = 0;
        if (linear) {
            int j;
            splitLinear(v, j, fy);
            j0 = clampIndex(j, tex.height);
            j1 = clampIndex(j + 1, tex.height);
            if (j1 == j0) fy = 0;
        } else {
            j0 = j1 = clampIndex(floorIndex(v), tex.height);
        }
    };
    // Row y's pixels within the planned columns; false when there are none.
    auto columnSpan = [&](int y, int& x0, int& x1) {
        if (!raster.span(y, x0, x1)) return false;
        x0 = std::max(x0, bx0);
        x1 = std::min(x1, bx1);
        return x0 < x1;
    };
    // Asks for the texels row y will read, where known only those of the
    // pixels no later draw hides.
    auto prefetchFor = [&](int y) {
        int x0, x1;
        if (y > raster.lastRow() || !columnSpan(y, x0, x1)) return;
        int j0, j1;
        unsigned fy;
        rowsOf(y, j0, j1, fy);
        if (!texels.known) {
            if (readFirst < readEnd) {
                prefetch(tex.row(j0) + readFirst, readEnd - readFirst);
                if (fy != 0) prefetch(tex.row(j1) + readFirst, readEnd - readFirst);
            }
            return;
        }
        forVisible(y, x0, x1, [&](int a, int b) {
            const int t0 = clampIndex(static_cast<int>(std::clamp<std::int64_t>(a + texels.shift, -1, tex.width)), tex.width);
            const int t1 = clampIndex(static_cast<int>(std::clamp<std::int64_t>(b - 1 + texels.shift + texels.pair, -1, tex.width)),
                                      tex.width);
            prefetch(tex.row(j0) + t0 * 4, (t1 - t0 + 1) * 4);
            if (fy != 0) prefetch(tex.row(j1) + t0 * 4, (t1 - t0 + 1) * 4);
        });
    };
    // f(a, b) for each stretch of [x0, x1) in row y that no later draw
    // hides and, where zero texels are left out, that texture rows j0 and
    // j1 hold anything in.
    auto visible = [&](int y, int x0, int x1, int j0, int j1, auto&& f) {
        if (!skipZero) {
            forVisible(y, x0, x1, f);
            return;
        }
        const std::int32_t* end = findFilled(*shading.runs, tex.width, texels, j0, j1, x0, x1);
        for (const std::int32_t* s = filled_.data(); s != end; s += 2) forVisible(y, s[0], s[1], f);
    };
    // Plain texels over the target: filtering and blending go together,
    // for a texture row that takes a lerp (a gathered row is kept for the
    // rows that repeat it instead).
    const bool over = shading.plain && shading.blend == BlendFunc::alphaPremultiplied();
    bool lerps = false;
    // The widest lerp run, for blendRuns() to try first.
    const ColumnRun* widest = nullptr;
    for (const ColumnRun& run : columnRuns_)
        if (run.kind == ColumnRun::kLerp) {
            lerps = true;
            if (!widest || run.count > widest->count) widest = &run;
        }
    int slotRow[2] = {-1, -1};
    // Texture row j across the columns, leaving the slot of row keep alone.
    auto filtered = [&](int j, int keep) -> const std::uint8_t* {
        if (direct) return tex.row(j) + columnRuns_[0].offset;
        for (int s = 0; s < 2; ++s)
            if (slotRow[s] == j) return filtered_[s].data();
        const int s = slotRow[0] == keep ? 1 : 0;
        slotRow[s] = j;
        return filterRow(tex.row(j), s);
    };
    int firstRow = raster.firstRow();
    if (direct && shading.plain) {
        // Texels as they are, straight from the texture, for as long as rows
        // take one texture row each: a tight loop, as small pictures spend
        // most of their time between rows.
        const std::int32_t offset = columnRuns_[0].offset;
        std::uint64_t v = step(map.v, firstRow, map.vy) + (linear ? texel::kHalfFraction : 0);
        for (; firstRow <= raster.lastRow(); ++firstRow, v += map.vy) {
            const int j = static_cast<int>(static_cast<std::int64_t>(v) >> 32);
            if (linear && ((v >> 24) & 0xFF) != 0 && clampIndex(j, tex.height) != clampIndex(j + 1, tex.height)) break;
            int x0, x1;
            if (!raster.span(firstRow, x0, x1)) continue;
            prefetchFor(firstRow + 2);
            const int jr = clampIndex(j, tex.height);
            const std::uint8_t* row = tex.row(jr) + offset;
            std::uint8_t* out = shading.blend == BlendFunc::disable() ? rowToReplace(firstRow, x0, x1) : rowToDraw(firstRow);
            visible(firstRow, x0, x1, jr, jr,
                    [&](int a, int b) { shading.blendKernel(out + a * 4, row + (a - bx0) * 4, b - a); });
            ++pathRows_.direct;
        }
    }
    // The last vertical blend, reused by a row that repeats it.
    int lastJ0 = -1, lastJ1 = -1, lastX0 = 0, lastX1 = 0;
    unsigned lastFy = 0;
    for (int y = firstRow; y <= raster.lastRow(); ++y) {
        int x0, x1;
        if (!columnSpan(y, x0, x1)) continue;
        int j0, j1;
        unsigned fy;
        rowsOf(y, j0, j1, fy);
        const int count = x1 - x0;
        ++(direct ? pathRows_.direct : pathRows_.filtered);
        prefetchFor(y + 2);
        if (shading.blend == BlendFunc::disable()) rowToReplace(y, x0, x1);
        const std::uint8_t* src;
        if (fy == 0) {
            if (over && lerps) {
                visible(y, x0, x1, j0, j0,
                        [&](int a, int b) { blendRuns(shading, y, a - bx0, b - bx0, bx0, tex.row(j0), widest); });
                continue;
            }
            src = filtered(j0, -1) + (x0 - bx0) * 4;
        } else if (j0 == lastJ0 && j1 == lastJ1 && fy == lastFy && x0 == lastX0 && x1 == lastX1) {
            src = sampled_.data();
        } else {
            const std::uint8_t* top = filtered(j0, j1) + (x0 - bx0) * 4;
            const std::uint8_t* bottom = filtered(j1, j0) + (x0 - bx0) * 4;
            if (over) {
                std::uint8_t* row = rowToDraw(y);
                visible(y, x0, x1, j0, j1, [&](int a, int b) {
                    kernels_->lerpOver(row + a * 4, top + (a - x0) * 4, bottom + (a - x0) * 4, b - a, fy);
                });
                continue;
            }
            kernels_->lerp(sampled_.data(), top, bottom, count, fy);
            src = sampled_.data();
            lastJ0 = j0, lastJ1 = j1, lastFy = fy, lastX0 = x0, lastX1 = x1;
        }
        visible(y, x0, x1, j0, fy != 0 ? j1 : j0, [&](int a, int b) { finishSpan(shading, y, a, b - a, src + (a - x0) * 4); });
    }
}

const std::int32_t* RenderContext::findFilled(const OpaqueRuns& runs, int width, const ColumnTexels& columns, int j0, int j1, int x0,
                               int x1) {
    std::int32_t* const first = filled_.data();
    std::int32_t* out = first;
    // Texels [t0, t1) hold something: the columns that read one of them.
    // Columns clamped to the edge read its texel, so a stretch at either
    // edge reaches as far as the columns go.
    auto columnsOf = [&](const std::int32_t* t, std::int64_t& lo, std::int64_t& hi) {
        lo = t[0] == 0 ? x0 : std::max<std::int64_t>(t[0] - columns.shift - columns.pair, x0);
        hi = t[1] == width ? x1 : std::min<std::int64_t>(t[1] - columns.shift, x1);
    };
    // Rows of one stretch or none, as brushes and most props have: one
    // stretch around both, found without the walk, which costs a small
    // picture more per row than leaving out its zero texels saves. The
    // zero texels between the two rows' stretches change nothing drawn.
    const OpaqueRuns::FilledRow& ra = runs.filledRows[static_cast<std::size_t>(j0)];
    const OpaqueRuns::FilledRow& rb = runs.filledRows[static_cast<std::size_t>(j1)];
    if (ra.single && rb.single) {
        const std::int32_t t[2] = {std::min(ra.x0, rb.x0), std::max(ra.x1, rb.x1)};
        if (t[0] >= t[1]) return out;
        std::int64_t lo, hi;
        columnsOf(t, lo, hi);
        if (lo >= hi) return out;
        out[0] = static_cast<std::int32_t>(lo);
        out[1] = static_cast<std::int32_t>(hi);
        return out + 2;
    }
    const std::int32_t *a = runs.filledBegin(j0), *aEnd = runs.filledEnd(j0);
    const std::int32_t *b = j1 != j0 ? runs.filledBegin(j1) : aEnd, *bEnd = j1 != j0 ? runs.filledEnd(j1) : aEnd;
    // Both rows' stretches in order, joined where they touch or overlap.
    while (a != aEnd || b != bEnd) {
        const std::int32_t*& next = b == bEnd || (a != aEnd && a[0] <= b[0]) ? a : b;
        std::int64_t lo, hi;
        columnsOf(next, lo, hi);
        next += 2;
        if (lo >= hi) continue;
        if (out != first && lo <= out[-1]) {
            out[-1] = static_cast<std::int32_t>(std::max<std::int64_t>(out[-1], hi));
        } else {
            out[0] = static_cast<std::int32_t>(lo);
            out[1] = static_cast<std::int32_t>(hi);
            out += 2;
        }
    }
    return out;
}

// Columns [c0, c1) of the planned ones blended over row y straight from
// the texture row, run by run: a lerp run without its bytes going through
// memory, a copy run from the texture itself, the others through scratch.
// A stretch inside the widest lerp run, as most are, looks at no other.
inline void RenderContext::blendRuns(const Shading& shading, int y, int c0, int c1, int bx0, const std::uint8_t* row,
                                     const ColumnRun* widest) {
    if (widest && c0 >= widest->first && c1 <= widest->first + widest->count) {
        lerpRun(*widest, rowToDraw(y) + bx0 * 4, row, c0, c1);
        return;
    }
    blendEachRun(shading, y, c0, c1, bx0, row);
}

inline void RenderContext::lerpRun(const ColumnRun& run, std::uint8_t* dst, const std::uint8_t* row, int lo, int hi) {
    const std::uint8_t* a = row + run.offset + (lo - run.first) * 4;
    kernels_->lerpOver(dst + lo * 4, a, a + 4, hi - lo, run.weight);
}

void RenderContext::blendEachRun(const Shading& shading, int y, int c0, int c1, int bx0, const std::uint8_t* row) {
    std::uint8_t* dst = rowToDraw(y) + bx0 * 4;
    for (const ColumnRun& run : columnRuns_) {
        const int lo = std::max(c0, run.first), hi = std::min(c1, run.first + run.count);
        if (lo >= hi) continue;
        const int n = hi - lo;
        std::uint8_t* out = sampled_.data();
        switch (run.kind) {
            case ColumnRun::kLerp:
                lerpRun(run, dst, row, lo, hi);
                continue;
            case ColumnRun::kCopy:
                shading.blendKernel(dst + lo * 4, row + run.offset + (lo - run.first) * 4, n);
                continue;
            case ColumnRun::kReverse:
                pixel::reverseSpan(out, row + run.offset + (run.first + run.count - hi) * 4, n);
                break;
            case ColumnRun::kGather:
                kernels_->gather(out, row, columnOffsets_.data() + lo, n);
                break;
            case ColumnRun::kFilter:
                kernels_->filterColumns(out, row, columnOffsets_.data() + lo, columnWeights_.data() + lo, n);
                break;
        }
        shading.blendKernel(dst + lo * 4, out, n);
    }
}

}  // namespace eng
