#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/render/BlendFunc.h"
#include "engine/render/Rasterizer.h"
#include "engine/render/Surface.h"
#include "engine/render/Vertex.h"

namespace eng {

class ShaderProgram;
class Texture;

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
class RenderContext {
public:
    RenderContext(const Surface& target, const AffineTransform& designToPixel);

    const Surface& getTarget() const { return target_; }
    const AffineTransform& getDesignToPixel() const { return designToPixel_; }
    // Drawing stays inside this rectangle of the target (the whole target
    // by default).
    void setClipRect(const PixelRect& rect);
    const PixelRect& getClipRect() const { return clip_; }

    // Sets every pixel of the clip rectangle, no blending.
    void clear(const Color4B& color);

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
    };
    struct TexelSource {
        const std::uint8_t* texels;
        int width, height;
        std::size_t stride;
        const std::uint8_t* row(int y) const { return texels + static_cast<std::size_t>(y) * stride; }
    };

    Affine toPixels(const AffineTransform& nodeToWorld) const;
    static Vec2 apply(const Affine& m, float x, float y);
    void drawSolid(const Vec2* pixelPoints, int n, Color4B color, const ColorPlane* varying, const BlendFunc& blend);
    void drawTriangle(const TexturedVertex* v0, const TexturedVertex* v1, const TexturedVertex* v2, const Affine& m,
                      const Texture* texture, const ShaderProgram* program, const BlendFunc& blend);
    void drawTextured(const Vec2* pixelPoints, int n, const Mapping& map, const Texture& texture,
                      const ShaderProgram* program, const BlendFunc& blend, Color4B color,
                      const ColorPlane* varying);
    // The sampling paths, fastest first; each draws every span of the raster.
    bool drawWholeTexels(const ConvexRasterizer& raster, const Mapping& map, const TexelSource& tex,
                         const Shading& shading);
    void drawTranslated(const ConvexRasterizer& raster, const PixelRect& columns, const Mapping& map,
                        const TexelSource& tex, const Shading& shading);
    void drawAxisAligned(const ConvexRasterizer& raster, const PixelRect& columns, const Mapping& map,
                         const TexelSource& tex, const Shading& shading, bool linear);
    void drawGeneral(const ConvexRasterizer& raster, const Mapping& map, const TexelSource& tex,
                     const Shading& shading, bool linear);
    void finishSpan(const Shading& shading, int y, int x0, int count, const std::uint8_t* src);

    Surface target_;
    AffineTransform designToPixel_;
    PixelRect clip_;
    int batchDepth_ = 0;
    std::vector<std::uint8_t> sampled_;
    std::vector<std::uint8_t> shaded_;
    std::vector<std::uint8_t> filtered_[2];  // texture rows after the horizontal pass
    int filteredRow_[2] = {-1, -1};
    std::vector<Color4B> colors_;
    std::vector<int> columnIndex_;
    std::vector<std::uint8_t> columnFraction_;
};

}  // namespace eng
