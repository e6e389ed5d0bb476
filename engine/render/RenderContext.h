#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/render/BlendFunc.h"
#include "engine/render/CoverMap.h"
#include "engine/render/PixelKernels.h"
#include "engine/render/Rasterizer.h"
#include "engine/render/Surface.h"
#include "engine/render/Vertex.h"

namespace eng {

class ShaderProgram;
class Texture;
struct OpaqueRuns;
struct TexelBox;
namespace texel {
struct UnitSteps;
}

// Where a visit draws: a target of RGBA8 pixels and the map from design
// points (world space) to its pixels. For the screen that is the view's
// viewport and scale with the rows flipped to top-down; for a render
// texture one unit is one pixel, y up, row 0 at the bottom.
//
// Drawing is exact integer arithmetic: textured pixels are sampled
// bilinearly (or nearest, by the texture's parameters) with clamping to the
// texture's edge, shaded by the program and blended with
// out = min(255, (s * fs + d * fd + 127) / 255). A quad drawn unscaled and
// unrotated at a whole-pixel offset copies its texels bit for bit.
//
// What a pixel gets is defined by the reference path: texel coordinates are
// planes in 32.32 fixed point, evaluated at the pixel centre, then sampled,
// shaded and blended by the scalar reference kernels, one pixel at a time.
// The other paths step the same planes exactly and give the same bytes.
class RenderContext {
public:
    RenderContext(const Surface& target, const AffineTransform& designToPixel);
    ~RenderContext();
    RenderContext(const RenderContext&) = delete;
    RenderContext& operator=(const RenderContext&) = delete;

    const Surface& getTarget() const { return target_; }
    const AffineTransform& getDesignToPixel() const { return designToPixel_; }
    // Drawing stays inside this rectangle of the target (the whole target
    // by default).
    void setClipRect(const PixelRect& rect);
    const PixelRect& getClipRect() const { return clip_; }

    // Sets every pixel of the clip rectangle, no blending. Outside the
    // reference path a row is set just before it is first drawn on, while
    // it is in the cache anyway, so flush() must come before the target's
    // pixels are read.
    void clear(const Color4B& color);
    // Sets the rows a clear has left, and draws what is held.
    void flush();

    // Holds draws back until flush(), a clear, or a draw that cannot wait
    // (a custom program, a texture that can change), then draws them in
    // order, each without the pixels a later one sets without reading what
    // is under them. The bytes are the same; fewer are written. For a
    // target nobody reads or writes between flushes, like the screen during
    // a frame; the reference set never holds.
    void setOcclusionCulling(bool on);

    // Vertices in node space as a triangle strip (triangle i is vertices i,
    // i + 1, i + 2). Without a texture the vertex colours are drawn.
    void drawTriangleStrip(const TexturedVertex* vertices, int count, const AffineTransform& nodeToWorld,
                           const Texture* texture, const ShaderProgram* program, const BlendFunc& blend);
    void drawQuad(const TexturedQuad& quad, const AffineTransform& nodeToWorld, const Texture* texture,
                  const ShaderProgram* program, const BlendFunc& blend) {
        const TexturedVertex strip[4] = {quad.tl, quad.bl, quad.tr, quad.br};
        drawTriangleStrip(strip, 4, nodeToWorld, texture, program, blend);
    }
    // A convex polygon (3 or 4 points in node space) of one premultiplied colour.
    void fillPolygon(const Vec2* points, int count, const AffineTransform& nodeToWorld, const Color4B& color,
                     const BlendFunc& blend);

    // The kernels drawing goes through: the fastest set the processor has,
    // unless a test asks for another; the reference set also draws every
    // textured pixel on its own, the way that defines the result.
    void setKernelSet(pixel::KernelSet set);
    pixel::KernelSet getKernelSet() const { return kernelSet_; }

    // Rows drawn by each textured path, for tests that must reach them all.
    struct PathRows {
        long reference = 0;
        long direct = 0;    // axis-aligned, texture rows used as they are
        long filtered = 0;  // axis-aligned, texture rows filtered or gathered
        long general = 0;   // rotated or sheared
    };
    const PathRows& getPathRows() const { return pathRows_; }

    // Sprite batch nodes count one draw for what they hold.
    void beginBatch() { ++batchDepth_; }
    void endBatch() { --batchDepth_; }
    bool isBatching() const { return batchDepth_ > 0; }

private:
    struct Affine {
        double a, b, c, d, tx, ty;
    };
    struct Mapping {
        // texel u = u0 + ux * px + uy * py at pixel position (px, py); likewise v.
        double u0, ux, uy, v0, vx, vy;
    };
    struct ColorPlane {
        double c0[4], cx[4], cy[4];
    };

    // How a textured draw turns sampled spans into target pixels.
    struct Shading {
        const ShaderProgram* program;
        BlendFunc blend;
        Color4B color;
        const ColorPlane* varying;
        bool custom;  // a program other than texture times vertex colour
        bool plain;   // nothing to do to the texels before blending
        pixel::BlendKernel blendKernel;
        pixel::BlendRectKernel blendRectKernel;
        // The texture's stretches of opaque and of non-zero texels; null
        // for a texture that can change.
        const OpaqueRuns* runs;
    };
    // Texel coordinates of the centre of pixel (0, 0) and their steps to
    // the next column and row, in 32.32 fixed point.
    struct FixedMap {
        std::uint64_t u, ux, uy, v, vx, vy;
    };
    // For columns one texel step apart, which texels each reads: column x
    // takes texels clamp(x + shift) and clamp(x + shift + pair).
    struct ColumnTexels {
        bool known;
        std::int64_t shift;
        int pair;
    };
    // A stretch of columns sharing one way of filtering a texture row.
    struct ColumnRun {
        enum Kind { kCopy, kReverse, kLerp, kGather, kFilter } kind;
        int first, count;  // columns, counted from the first column of the draw
        std::int32_t offset;  // kCopy, kLerp: byte offset of the first column's texel; kReverse: of the last
        unsigned weight;      // kLerp
    };

    // A draw held back until the next flush.
    struct Held {
        ConvexRasterizer raster;
        Texture* texture;  // retained while held; null for a colour
        FixedMap map;
        BlendFunc blend;
        Color4B color;
        bool varying;
        ColorPlane colors;
        bool linear;
    };

    Affine toPixels(const AffineTransform& nodeToWorld) const;
    static Vec2 apply(const Affine& m, float x, float y);
    void drawSolid(const Vec2* pixelPoints, int n, Color4B color, const ColorPlane* varying, const BlendFunc& blend);
    void drawSolid(const ConvexRasterizer& raster, Color4B color, const ColorPlane* varying, const BlendFunc& blend);
    void drawTriangle(const TexturedVertex* v0, const TexturedVertex* v1, const TexturedVertex* v2, const Affine& m,
                      const Texture* texture, const ShaderProgram* program, const BlendFunc& blend);
    void drawTextured(const Vec2* pixelPoints, int n, const Mapping& map, const Texture& texture,
                      const ShaderProgram* program, const BlendFunc& blend, Color4B color,
                      const ColorPlane* varying);
    void drawTextured(const ConvexRasterizer& raster, const FixedMap& map, const pixel::TexelGrid& tex,
                      const Shading& shading, bool linear);
    bool holding() const { return culling_ && drawing_ < 0 && kernelSet_ != pixel::KernelSet::Reference; }
    // The next slot for a held draw; slots are kept from frame to frame.
    Held& holdNext() {
        if (heldCount_ == held_.size()) held_.emplace_back();
        return held_[heldCount_++];
    }
    // Checked inline: most draws, and every flush of a render texture, have none.
    void drawHeld() {
        if (heldCount_ != 0 && drawing_ < 0) drawAllHeld();
    }
    void drawAllHeld();
    void releaseHeld();
    // Marks in cover_ the pixels held draw index sets without reading them.
    void coverBy(const Held& held, int index);
    void coverByPicture(const Held& held, int index);
    bool coverByColumns(const Held& held, const OpaqueRuns& runs, int index);
    void coverByBox(const Held& held, const TexelBox& box, int index);
    // The stretches of [x0, x1) in row y that no later held draw hides.
    template <class F>
    void forVisible(int y, int x0, int x1, F&& f) const {
        if (drawing_ < 0) {
            f(x0, x1);
        } else {
            cover_.forVisible(y, x0, x1, drawing_, f);
        }
    }
    bool hidesAny(int y0, int y1, int x0, int x1) const {
        return drawing_ >= 0 && cover_.hidesAny(y0, y1, x0, x1, drawing_);
    }
    // The sampling paths; each draws every span of the raster.
    void drawReference(const ConvexRasterizer& raster, const FixedMap& map, const pixel::TexelGrid& tex,
                       const Shading& shading, bool linear);
    // The columns planned already, with the steps they were planned by.
    void drawAxisAligned(const ConvexRasterizer& raster, const PixelRect& columns, const FixedMap& map,
                         const pixel::TexelGrid& tex, const Shading& shading, bool linear, const texel::UnitSteps& steps);
    void drawGeneral(const ConvexRasterizer& raster, const FixedMap& map, const pixel::TexelGrid& tex,
                     const Shading& shading, bool linear);
    bool planOneRun(int n, const pixel::TexelGrid& tex, const texel::UnitSteps& steps);
    int planColumns(int bx0, int bx1, const FixedMap& map, const pixel::TexelGrid& tex, bool linear,
                    const texel::UnitSteps& steps);
    const std::uint8_t* filterRow(const std::uint8_t* row, int slot);
    // widest: the widest lerp run of the plan, or null.
    void blendRuns(const Shading& shading, int y, int c0, int c1, int bx0, const std::uint8_t* row,
                   const ColumnRun* widest);
    void blendEachRun(const Shading& shading, int y, int c0, int c1, int bx0, const std::uint8_t* row);
    // Columns [lo, hi) of lerp run over dst, both counted from the planned ones' first.
    void lerpRun(const ColumnRun& run, std::uint8_t* dst, const std::uint8_t* row, int lo, int hi);
    // The stretches of columns [x0, x1) whose texels in texture rows j0 and
    // j1 are not all zero, into filled_; gives where they end.
    const std::int32_t* findFilled(const OpaqueRuns& runs, int width, const ColumnTexels& columns, int j0, int j1, int x0, int x1);
    void finishSpan(const Shading& shading, int y, int x0, int count, const std::uint8_t* src);
    // Row y of the target, about to be drawn on.
    std::uint8_t* rowToDraw(int y) {
        if (pendingRows_ > 0 && clearPending_[static_cast<std::size_t>(y)]) clearRow(y);
        return target_.row(y);
    }
    // The same for a draw that sets columns x0 to x1 without reading them:
    // a clear waiting on the row is dropped when they cover it.
    std::uint8_t* rowToReplace(int y, int x0, int x1) {
        if (pendingRows_ > 0 && clearPending_[static_cast<std::size_t>(y)]) {
            if (x0 <= clearRect_.x0 && x1 >= clearRect_.x1) {
                clearPending_[static_cast<std::size_t>(y)] = false;
                --pendingRows_;
            } else {
                clearRow(y);
            }
        }
        return target_.row(y);
    }
    void clearRow(int y);
    // The covered columns of a row found pixel by pixel, as the reference path does.
    static bool referenceSpan(const ConvexRasterizer& raster, int y, int& x0, int& x1);

    Surface target_;
    AffineTransform designToPixel_;
    PixelRect clip_;
    int batchDepth_ = 0;
    // A clear not yet done: its colour, rectangle and rows.
    std::uint32_t clearValue_ = 0;
    PixelRect clearRect_;
    std::vector<bool> clearPending_;
    int pendingRows_ = 0;
    pixel::KernelSet kernelSet_;
    const pixel::SpanKernels* kernels_;
    PathRows pathRows_;
    std::vector<std::uint8_t> sampled_;
    std::vector<std::uint8_t> shaded_;
    std::vector<std::uint8_t> filtered_[2];  // texture rows after the horizontal pass
    std::vector<Color4B> colors_;
    // The columns of the current axis-aligned draw.
    std::vector<std::int32_t> columnOffsets_;
    std::vector<std::uint16_t> columnRight_;  // the right texel's weight, 0 for one texel whole
    std::vector<pixel::ColumnWeights> columnWeights_;
    std::vector<ColumnRun> columnRuns_;
    // x0, x1 of each stretch findFilled() found, room for a row's worth:
    // they are a pixel apart at least.
    std::vector<std::int32_t> filled_;
    int columnCount_ = 0;
    bool culling_ = false;
    std::vector<Held> held_;
    std::size_t heldCount_ = 0;
    CoverMap cover_;
    int drawing_ = -1;  // the held draw being drawn, -1 when none
};

}  // namespace eng
