#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/CacheLineAllocator.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/render/Surface.h"
#include "engine/textures/OpaqueRuns.h"

namespace eng {

class Image;

// Filters and wraps with the numbers GL gives them. Mipmapped filters draw
// as their base filter (no mipmap levels are kept).
enum class TexFilter : std::uint16_t {
    NEAREST = 0x2600,
    LINEAR = 0x2601,
    NEAREST_MIPMAP_NEAREST = 0x2700,
    LINEAR_MIPMAP_NEAREST = 0x2701,
    NEAREST_MIPMAP_LINEAR = 0x2702,
    LINEAR_MIPMAP_LINEAR = 0x2703,
};

enum class TexWrap : std::uint16_t {
    REPEAT = 0x2901,
    CLAMP_TO_EDGE = 0x812F,
    MIRRORED_REPEAT = 0x8370,
};

// Sampling always clamps to the edge; the wraps are kept for callers that
// read them back.
struct TexParams {
    TexFilter minFilter = TexFilter::LINEAR;
    TexFilter magFilter = TexFilter::LINEAR;
    TexWrap wrapS = TexWrap::CLAMP_TO_EDGE;
    TexWrap wrapT = TexWrap::CLAMP_TO_EDGE;
};

// RGBA8 pixels held premultiplied. Row 0 is what texture coordinate v = 0
// reads: the top row of a picture, the bottom row of a render target.
class Texture : public Ref {
public:
    // Autoreleased; null (and a log line) for an empty picture or size.
    static Texture* createWithImage(const Image* image);
    static Texture* createWithSize(int width, int height);

    // Straight-alpha pictures are premultiplied on the way in, rounding to
    // nearest; pictures already premultiplied are taken as they are.
    bool initWithImage(const Image* image);
    // Transparent black.
    bool initWithSize(int width, int height);

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getContentSize() const { return Size(static_cast<float>(width_), static_cast<float>(height_)); }
    bool hasPremultipliedAlpha() const { return true; }
    // False for pictures without an alpha channel (JPEG files).
    bool hasAlpha() const { return hasAlpha_; }

    const std::uint8_t* getPixels() const { return pixels_.data(); }
    // Writable pixels: from then on the texture counts as one that changes.
    std::uint8_t* getPixels() {
        markWritable();
        return pixels_.data();
    }
    const std::uint8_t* rowAt(int y) const { return pixels_.data() + static_cast<std::size_t>(y) * width_ * 4; }
    Surface getSurface();
    // Where the picture is opaque, worked out on first use; null for a
    // texture whose pixels were handed out to be written (render targets,
    // labels), as the answer could go stale.
    const OpaqueRuns* getOpaqueRuns() const;

    void setTexParameters(const TexParams& params) { params_ = params; }
    const TexParams& getTexParameters() const { return params_; }
    void setAntiAliasTexParameters();
    void setAliasTexParameters();
    void generateMipmap() { mipmaps_ = true; }
    bool hasMipmaps() const { return mipmaps_; }

private:
    int width_ = 0;
    int height_ = 0;
    bool hasAlpha_ = true;
    bool mipmaps_ = false;
    TexParams params_;
    std::vector<std::uint8_t, CacheLineAllocator<std::uint8_t>> pixels_;
    bool writable_ = false;
    mutable std::unique_ptr<OpaqueRuns> opaqueRuns_;

    void markWritable() {
        writable_ = true;
        opaqueRuns_.reset();
    }
};

}  // namespace eng
