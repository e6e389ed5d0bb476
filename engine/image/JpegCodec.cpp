/*
 * Decodes JPEG data to RGBA and encodes RGBA to JPEG in memory through libjpeg. Fatal library
 * errors leave through a long jump back into decodeJpeg or encodeJpeg, which copy the message,
 * release the library's state and return false. Each call has its own ErrorManager, so no state is
 * shared between calls. It must be installed and its jump point set before the first library call
 * that can fail.
 */
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>

#include "engine/image/ImageCodecs.h"

namespace eng::codecs {

namespace {

// The callbacks cast libjpeg's jpeg_error_mgr pointer back to this type, so pub must stay the
// first member.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    bool truncated;
};

// libjpeg requires that error_exit does not return. The text is formatted before the jump, because
// the landing code destroys the library object.
[[noreturn]] void onError(j_common_ptr info) {
    auto* err = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, err->message);
    std::longjmp(err->jump, 1);
}

// libjpeg pads a picture that ends early with grey and only warns; a
// truncated file must fail instead.
void onMessage(j_common_ptr info, int level) {
    auto* err = reinterpret_cast<ErrorManager*>(info->err);
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) err->truncated = true;
}

// Replaces the default output, which prints to stderr.
void quiet(j_common_ptr) {}

// jpeg_std_error fills in all the default callbacks, so the three replacements must follow it. The
// memset also resets truncated and the message.
ErrorManager* installErrors(ErrorManager& err) {
    std::memset(&err, 0, sizeof err);
    jpeg_std_error(&err.pub);
    err.pub.error_exit = onError;
    err.pub.emit_message = onMessage;
    err.pub.output_message = quiet;
    return &err;
}

}  // namespace

bool isJpeg(const std::uint8_t* data, std::size_t size) {
    // The length test comes first, so short data is never indexed.
    return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

bool decodeJpeg(const std::uint8_t* data, std::size_t size, Decoded& out, std::string& error) {
    jpeg_decompress_struct info;
    ErrorManager err;
    info.err = &installErrors(err)->pub;
    // The pixels live in the caller's object, so a long jump skips no vector destructor here.
    // After a failure out.rgba may hold a partial picture.
    std::vector<std::uint8_t>& pixels = out.rgba;
    // setjmp returns 0 when first passed and 1 when onError jumps back.
    if (setjmp(err.jump)) {
        error = err.message;
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    // The memory manager exists only once the decompressor has been created.
    info.mem->max_memory_to_use = kMaxJpegWorkMemory;
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    // Before any buffer of the picture's size is made.
    if (static_cast<std::uint64_t>(info.image_width) * info.image_height > kMaxPixels) {
        std::snprintf(err.message, sizeof err.message, "picture of %u x %u is too large", info.image_width,
                      info.image_height);
        jpeg_destroy_decompress(&info);
        error = err.message;
        return false;
    }
    // libjpeg turns YCCK into CMYK but neither into RGB, so those pictures are read as four CMYK
    // channels and converted below. The others come out as RGBA with opaque alpha.
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    const int width = static_cast<int>(info.output_width);
    const int height = static_cast<int>(info.output_height);
    // The output fields are set by jpeg_start_decompress. A 40000 x 100 picture passes the pixel
    // limit above but is refused here for its width.
    if (width <= 0 || height <= 0 || width > 32768 || height > 32768 || info.output_components != 4) {
        std::snprintf(err.message, sizeof err.message, "unsupported picture");
        jpeg_destroy_decompress(&info);
        error = err.message;
        return false;
    }
    pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
    while (info.output_scanline < info.output_height) {
        // jpeg_read_scanlines advances output_scanline, which both selects the row and ends the
        // loop.
        JSAMPROW row = pixels.data() + static_cast<std::size_t>(info.output_scanline) * width * 4;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    // Tested after jpeg_finish_decompress, which reads on to the end marker and can still raise
    // the warning.
    if (err.truncated) {
        error = "premature end of data";
        pixels.clear();
        return false;
    }
    if (cmyk) {
        // Adobe writes CMYK inverted; the product of a channel and K is the colour.
        for (std::size_t i = 0; i < pixels.size(); i += 4) {
            const unsigned k = pixels[i + 3];
            // Adding 127 rounds to the nearest value: a channel of 200 with K 128 gives (25600 +
            // 127) / 255 = 100. K must be overwritten with opaque alpha only after the three
            // channels have used it.
            for (int c = 0; c < 3; ++c) pixels[i + c] = static_cast<std::uint8_t>((pixels[i + c] * k + 127) / 255);
            pixels[i + 3] = 255;
        }
    }
    out.width = width;
    out.height = height;
    out.hasAlpha = false;
    return true;
}

bool encodeJpeg(const std::uint8_t* rgba, int width, int height, int quality, std::string& out,
                std::string& error) {
    jpeg_compress_struct info;
    ErrorManager err;
    info.err = &installErrors(err)->pub;
    // libjpeg allocates the output with malloc when given a null buffer, and leaves freeing it to
    // the caller on both the success and error paths.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    if (setjmp(err.jump)) {
        error = err.message;
        jpeg_destroy_compress(&info);
        std::free(buffer);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 4;
    info.in_color_space = JCS_EXT_RGBA;
    // The defaults depend on in_color_space, so that is set first; they also reset the quality, so
    // jpeg_set_quality comes after.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // libjpeg's row type is not const, though the encoder only reads the rows.
        auto row = const_cast<JSAMPROW>(rgba + static_cast<std::size_t>(info.next_scanline) * width * 4);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    // The buffer and size are final only after jpeg_finish_compress has flushed the last bytes.
    out.assign(reinterpret_cast<const char*>(buffer), size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return true;
}

}  // namespace eng::codecs
