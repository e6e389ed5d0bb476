/*
 * Converts between PNG data and tightly packed 8-bit rows with libpng's simplified interface.
 * Decoding reads the header, checks the size, and only then allocates and reads the pixels as
 * RGBA. Encoding optionally drops alpha, measures the compressed size and then writes into a
 * string of that length. Each call uses its own control block, whose message becomes the caller's
 * error text when libpng fails.
 */
#include <png.h>

#include <cstring>

#include "engine/image/ImageCodecs.h"

namespace eng::codecs {

bool isPng(const std::uint8_t* data, std::size_t size) {
    static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The length test guards the memcmp against data shorter than the signature.
    return size >= 8 && std::memcmp(data, kSignature, 8) == 0;
}

// libpng's simplified interface reports errors through the control block
// instead of a long jump, which keeps the C++ side free of setjmp.
bool decodePng(const std::uint8_t* data, std::size_t size, Decoded& out, std::string& error) {
    png_image image;
    // libpng expects a zeroed block with the version set before the first call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) {
        error = image.message;
        png_image_free(&image);
        return false;
    }
    // Must be read before the next line replaces the file's format with the wanted one. A picture
    // without alpha still decodes to four bytes a pixel, with alpha filled in as 255.
    const bool alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = PNG_FORMAT_RGBA;
    // Only the header has been read so far, so an oversized picture is refused before its pixel
    // buffer is allocated.
    if (image.width == 0 || image.height == 0 ||
        static_cast<std::uint64_t>(image.width) * image.height > kMaxPixels) {
        error = "unsupported size " + std::to_string(image.width) + " x " + std::to_string(image.height);
        png_image_free(&image);
        return false;
    }
    // PNG_IMAGE_SIZE follows image.format, so RGBA must already be set; a 10 x 5 picture takes 200
    // bytes.
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means rows without padding. Decoding into a local vector leaves out
    // unchanged on failure.
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        error = image.message;
        png_image_free(&image);
        return false;
    }
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.hasAlpha = alpha;
    out.rgba = std::move(pixels);
    png_image_free(&image);
    return true;
}

bool encodePng(const std::uint8_t* rgba, int width, int height, bool withAlpha, std::string& out,
               std::string& error) {
    std::vector<std::uint8_t> rgb;
    const void* source = rgba;
    // Alpha is dropped without blending: pixel 2 moves from bytes 8 to 10 of the source to bytes 6
    // to 8.
    if (!withAlpha) {
        const std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
        rgb.resize(n * 3);
        for (std::size_t i = 0; i < n; ++i) {
            rgb[i * 3] = rgba[i * 4];
            rgb[i * 3 + 1] = rgba[i * 4 + 1];
            rgb[i * 3 + 2] = rgba[i * 4 + 2];
        }
        source = rgb.data();
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = withAlpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    // A first pass that writes nothing and only stores the needed byte count in size.
    if (!png_image_write_get_memory_size(image, size, 0, source, 0, nullptr)) {
        error = image.message;
        return false;
    }
    out.resize(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, source, 0, nullptr)) {
        error = image.message;
        return false;
    }
    // The write call sets size to the bytes really written, so the string is trimmed to the PNG's
    // end.
    out.resize(size);
    return true;
}

}  // namespace eng::codecs
