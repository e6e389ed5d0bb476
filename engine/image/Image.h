#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/base/CacheLineAllocator.h"
#include "engine/base/Ref.h"

namespace eng {

// An RGBA picture with 8 bits a channel, rows top-down, each exactly
// width * 4 bytes. Pictures read from files are straight alpha; read-backs of
// render targets are premultiplied and say so.
class Image : public Ref {
public:
    // Null (and a log line) when the file is missing, truncated, not a PNG
    // or JPEG picture or of more than 4096 x 4096 pixels. The name goes
    // through the search paths.
    static Image* createWithFile(const std::string& fileName);
    // A transparent black picture; null for a non-positive size.
    static Image* createWithSize(int width, int height);

    bool initWithImageFile(const std::string& fileName);
    // Decodes PNG or JPEG data, told apart by their signatures.
    bool initWithImageData(const void* data, std::size_t size);
    // Copies width * height * 4 bytes of RGBA; bottomUp reverses the rows.
    bool initWithRawData(const std::uint8_t* rgba, int width, int height, bool hasAlpha, bool premultiplied,
                         bool bottomUp = false);
    bool initWithSize(int width, int height);

    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    bool hasAlpha() const { return hasAlpha_; }
    bool isPremultipliedAlpha() const { return premultiplied_; }
    void setPremultipliedAlpha(bool premultiplied) { premultiplied_ = premultiplied; }
    bool isEmpty() const { return width_ <= 0 || height_ <= 0; }

    std::uint8_t* getData() { return pixels_.get(); }
    const std::uint8_t* getData() const { return pixels_.get(); }
    std::size_t getDataLen() const { return size_; }
    std::uint8_t* rowAt(int y) { return pixels_.get() + static_cast<std::size_t>(y) * rowBytes(); }
    const std::uint8_t* rowAt(int y) const { return pixels_.get() + static_cast<std::size_t>(y) * rowBytes(); }
    std::size_t rowBytes() const { return static_cast<std::size_t>(width_) * 4; }

    // The format follows the ending: ".png" (RGBA, or RGB when isToRGB) or
    // ".jpg"/".jpeg" (always RGB). Written atomically; false on any failure.
    bool saveToFile(const std::string& path, bool isToRGB = false) const;

private:
    // Storage for width x height pixels, contents unset.
    void allocate(int width, int height, bool hasAlpha, bool premultiplied);

    int width_ = 0;
    int height_ = 0;
    bool hasAlpha_ = false;
    bool premultiplied_ = false;
    // On a cache line, as textures are: the heap hands out large buffers at
    // a page plus a 16-byte header, which put every row of a screen frame
    // off a line and half its wide stores across two.
    struct ReleasePixels {
        void operator()(std::uint8_t* p) const { CacheLineAllocator<std::uint8_t>().deallocate(p, 0); }
    };
    std::unique_ptr<std::uint8_t[], ReleasePixels> pixels_;
    std::size_t size_ = 0;
};

}  // namespace eng
