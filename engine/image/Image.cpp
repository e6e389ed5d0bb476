/*
 * Fills a picture from PNG or JPEG data, raw RGBA rows or a bare size, and encodes it again for
 * saving. The init methods refuse bad input before they call allocate, which sets the size, flags
 * and buffer together, so a refused init leaves the earlier picture as it was. Loading a file runs
 * from the search path through the file bytes to the codec that the signature picks. Saving picks
 * its codec by the path's ending instead.
 */
#include "engine/image/Image.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/image/ImageCodecs.h"

namespace eng {

namespace {

// On libjpeg's quality scale, which ends at 100.
constexpr int kJpegQuality = 90;

// Lower-cases the ending, dot included: "shots/A.PNG" gives ".png". A dot before the last slash
// belongs to a directory, so "out.d/pic" gives an empty string, as does a name without a dot.
std::string lowerEnding(const std::string& path) {
    const std::size_t dot = path.find_last_of('.');
    const std::size_t slash = path.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string ending = path.substr(dot);
    // The lambda takes unsigned char because std::tolower is undefined for the negative values a
    // plain char may hold.
    std::transform(ending.begin(), ending.end(), ending.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ending;
}

}  // namespace

// autorelease is reached only on success, so a failed picture can be deleted directly.
Image* Image::createWithFile(const std::string& fileName) {
    auto* image = new Image();
    if (!image->initWithImageFile(fileName)) {
        delete image;
        return nullptr;
    }
    image->autorelease();
    return image;
}

Image* Image::createWithSize(int width, int height) {
    auto* image = new Image();
    if (!image->initWithSize(width, height)) {
        delete image;
        return nullptr;
    }
    image->autorelease();
    return image;
}

void Image::allocate(int width, int height, bool hasAlpha, bool premultiplied) {
    width_ = width;
    height_ = height;
    // Widened before multiplying, so the product is not computed in int. A 10 x 5 picture takes
    // 200 bytes.
    size_ = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    pixels_.reset(CacheLineAllocator<std::uint8_t>().allocate(size_));
    hasAlpha_ = hasAlpha;
    premultiplied_ = premultiplied;
}

bool Image::initWithImageFile(const std::string& fileName) {
    const std::string path = FileUtils::getInstance().fullPathForFilename(fileName);
    if (path.empty()) {
        engineLog("Image: cannot find \"%s\"", fileName.c_str());
        return false;
    }
    auto data = FileUtils::getInstance().getFileData(path);
    if (!data) {
        engineLog("Image: cannot read \"%s\"", path.c_str());
        return false;
    }
    if (!initWithImageData(data->data(), data->size())) {
        engineLog("Image: \"%s\" could not be decoded", path.c_str());
        return false;
    }
    return true;
}

// The signature decides the codec, so a JPEG picture named .png still loads. Null data ends in the
// same refusal as an unknown format.
bool Image::initWithImageData(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    codecs::Decoded decoded;
    std::string error;
    bool ok = false;
    if (bytes && codecs::isPng(bytes, size)) {
        ok = codecs::decodePng(bytes, size, decoded, error);
        if (!ok) engineLog("Image: PNG data is damaged (%s)", error.c_str());
    } else if (bytes && codecs::isJpeg(bytes, size)) {
        ok = codecs::decodeJpeg(bytes, size, decoded, error);
        if (!ok) engineLog("Image: JPEG data is damaged (%s)", error.c_str());
    } else {
        engineLog("Image: data is neither PNG nor JPEG (%zu bytes)", size);
    }
    if (!ok) return false;
    // Both decoders deliver straight alpha, hence false for premultiplied.
    allocate(decoded.width, decoded.height, decoded.hasAlpha, false);
    // Relies on the decoders sizing rgba to exactly width * height * 4 bytes, which is what
    // allocate has just put in size_.
    std::memcpy(pixels_.get(), decoded.rgba.data(), size_);
    return true;
}

// The buffer's length is not passed in, so the caller must guarantee width * height * 4 readable
// bytes.
bool Image::initWithRawData(const std::uint8_t* rgba, int width, int height, bool hasAlpha, bool premultiplied,
                            bool bottomUp) {
    if (!rgba || width <= 0 || height <= 0) {
        engineLog("Image: raw data of %d x %d refused", width, height);
        return false;
    }
    allocate(width, height, hasAlpha, premultiplied);
    const std::size_t row = rowBytes();
    if (!bottomUp) {
        std::memcpy(pixels_.get(), rgba, size_);
    } else {
        // With a height of 3, row 0 is taken from source row 2, row 1 from row 1 and row 2 from
        // row 0.
        for (int y = 0; y < height; ++y) std::memcpy(rowAt(y), rgba + row * static_cast<std::size_t>(height - 1 - y), row);
    }
    return true;
}

bool Image::initWithSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        engineLog("Image: size %d x %d refused", width, height);
        return false;
    }
    allocate(width, height, true, true);
    std::memset(pixels_.get(), 0, size_);
    return true;
}

bool Image::saveToFile(const std::string& path, bool isToRGB) const {
    if (isEmpty()) {
        engineLog("Image: nothing to save to \"%s\"", path.c_str());
        return false;
    }
    const std::string ending = lowerEnding(path);
    std::string encoded;
    std::string error;
    bool ok = false;
    if (ending == ".png") {
        ok = codecs::encodePng(pixels_.get(), width_, height_, !isToRGB, encoded, error);
    } else if (ending == ".jpg" || ending == ".jpeg") {
        ok = codecs::encodeJpeg(pixels_.get(), width_, height_, kJpegQuality, encoded, error);
    } else {
        engineLog("Image: \"%s\" ends neither in .png nor in .jpg", path.c_str());
        return false;
    }
    // Encoding goes to memory first, so a codec failure returns before the target file is touched.
    if (!ok) {
        engineLog("Image: encoding \"%s\" failed (%s)", path.c_str(), error.c_str());
        return false;
    }
    return FileUtils::writeFileAtomically(path, encoded);
}

}  // namespace eng
