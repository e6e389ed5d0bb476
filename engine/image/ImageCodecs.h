#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The file codecs behind Image; engine-internal.
namespace eng::codecs {

struct Decoded {
    int width = 0;
    int height = 0;
    bool hasAlpha = false;
    std::vector<std::uint8_t> rgba;
};

// The most pixels a picture may have: 4096 x 4096, 64 MB as RGBA. A damaged
// header may claim far more, and the allocation alone would end the game.
constexpr std::uint64_t kMaxPixels = 4096u * 4096u;
// What libjpeg may hold for its own work (whole-image buffers of
// multi-scan pictures).
constexpr long kMaxJpegWorkMemory = 256L << 20;

bool isPng(const std::uint8_t* data, std::size_t size);
bool isJpeg(const std::uint8_t* data, std::size_t size);

// On failure the reason goes to *error and the result is false.
bool decodePng(const std::uint8_t* data, std::size_t size, Decoded& out, std::string& error);
bool decodeJpeg(const std::uint8_t* data, std::size_t size, Decoded& out, std::string& error);

// rgba holds width * height * 4 bytes; withAlpha false writes RGB.
bool encodePng(const std::uint8_t* rgba, int width, int height, bool withAlpha, std::string& out,
               std::string& error);
bool encodeJpeg(const std::uint8_t* rgba, int width, int height, int quality, std::string& out,
                std::string& error);

}  // namespace eng::codecs
