#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/image/Image.h"
#include "engine/sprites/Sprite.h"
#include "engine/textures/Texture.h"
#include "support/TempDir.h"

// Small pictures for the capture, share and camera tests.
namespace capturepictures {

// A w x h picture of one straight colour, written as PNG or JPEG by the
// ending, with any missing folders.
inline void write(const std::filesystem::path& path, int w, int h, eng::Color4B c) {
    std::filesystem::create_directories(path.parent_path());
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = c.r;
        rgba[i + 1] = c.g;
        rgba[i + 2] = c.b;
        rgba[i + 3] = c.a;
    }
    eng::Image image;
    ASSERT_TRUE(image.initWithRawData(rgba.data(), w, h, true, false));
    ASSERT_TRUE(image.saveToFile(path.string()));
}

// An autoreleased sprite showing a w x h picture of one colour.
inline eng::Sprite* solidSprite(int w, int h, eng::Color4B c) {
    eng::Image* image = eng::Image::createWithSize(w, h);
    std::uint8_t* p = image->getData();
    for (int i = 0; i < w * h; ++i, p += 4) {
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        p[3] = c.a;
    }
    return eng::Sprite::createWithTexture(eng::Texture::createWithImage(image));
}

// The file decoded; empty (width 0) when it is missing or damaged.
struct Decoded {
    int width = 0;
    int height = 0;
    bool hasAlpha = false;
    std::vector<std::uint8_t> rgba;

    eng::Color4B at(int x, int y) const {
        const std::uint8_t* p = rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
        return {p[0], p[1], p[2], p[3]};
    }
};

inline Decoded decode(const std::filesystem::path& path) {
    Decoded out;
    eng::Image image;
    if (!image.initWithImageFile(path.string())) return out;
    out.width = image.getWidth();
    out.height = image.getHeight();
    out.hasAlpha = image.hasAlpha();
    out.rgba.assign(image.getData(), image.getData() + image.getDataLen());
    return out;
}

// "png", "jpeg" or "" by the file's first bytes.
inline std::string kindOf(const std::filesystem::path& path) {
    const std::string b = testsupport::readFile(path);
    if (b.rfind("\x89PNG", 0) == 0) return "png";
    if (b.rfind("\xFF\xD8", 0) == 0) return "jpeg";
    return "";
}

// A colour as four numbers, which test failures print readably.
inline std::array<int, 4> channels(eng::Color4B c) { return {c.r, c.g, c.b, c.a}; }

}  // namespace capturepictures
