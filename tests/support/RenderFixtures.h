/*
 * Builds small pictures and textures from a function of x and y, reads single pixels back as
 * colours, and resets the engine's shared singletons around a test. The texture makers go through
 * makeImage, so they share its layout of four bytes a pixel, in r, g, b, a order.
 */
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/director/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/image/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/ShaderCache.h"
#include "engine/textures/Texture.h"
#include "engine/textures/TextureCache.h"

namespace fixtures {

// Engine singletons back to their starting state.
inline void resetEngine() {
    eng::Director::getInstance().reset();
    eng::TextureCache::getInstance().removeAllTextures();
    eng::ShaderCache::getInstance().reset();
    eng::FileUtils::getInstance().reset();
}

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { resetEngine(); }
    void TearDown() override { resetEngine(); }
};

using PixelFn = std::function<eng::Color4B(int x, int y)>;

// A picture whose row 0 is its top row.
inline eng::Image* makeImage(int w, int h, const PixelFn& f, bool premultiplied = true) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const eng::Color4B c = f(x, y);
            // In a picture 4 wide, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
            std::uint8_t* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    auto* image = new eng::Image();
    image->initWithRawData(px.data(), w, h, true, premultiplied);
    image->autorelease();
    return image;
}

inline eng::Texture* makeTexture(int w, int h, const PixelFn& f) {
    return eng::Texture::createWithImage(makeImage(w, h, f));
}

inline eng::Texture* solidTexture(int w, int h, eng::Color4B c) {
    return makeTexture(w, h, [c](int, int) { return c; });
}

inline eng::Color4B pixelAt(const eng::Image& image, int x, int y) {
    // Neither coordinate is checked here, so both must lie inside the image.
    const std::uint8_t* p = image.rowAt(y) + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

inline eng::Color4B texelAt(const eng::Texture& t, int x, int y) {
    const std::uint8_t* p = t.rowAt(y) + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

// Render-texture pixel in its own y-up units.
inline eng::Color4B rtPixel(const eng::RenderTexture& rt, int x, int y) { return texelAt(*rt.getTexture(), x, y); }

// A deterministic byte stream for test data.
class Bytes {
public:
    // A zero state would stay zero through every shift and xor, so seed 0 gives the same stream as
    // seed 1.
    explicit Bytes(std::uint32_t seed) : state_(seed ? seed : 1) {}
    std::uint8_t next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<std::uint8_t>(state_ >> 24);
    }
    // A valid premultiplied pixel.
    eng::Color4B premultiplied() {
        const std::uint8_t a = next();
        // Keeps each channel at or below alpha: with a = 127, a byte of 200 becomes 200 % 128 =
        // 72. The sum is an int, so a = 255 divides by 256. A zero alpha draws no further bytes.
        auto ch = [&] { return static_cast<std::uint8_t>(a == 0 ? 0 : next() % (a + 1)); };
        const std::uint8_t r = ch(), g = ch(), b = ch();
        return {r, g, b, a};
    }

private:
    std::uint32_t state_;
};

}  // namespace fixtures

namespace eng {
// Lives in eng so that GoogleTest finds it by argument-dependent lookup when it prints a failed
// comparison; the casts print numbers instead of characters.
inline std::ostream& operator<<(std::ostream& os, const Color4B& c) {
    return os << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}
}  // namespace eng
