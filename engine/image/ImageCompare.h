#pragma once

#include <cstddef>
#include <cstdint>

namespace eng {

class Image;

// Pixel counts over the alpha bytes of RGBA pictures, for coverage tests.

// Pixels whose alpha bytes differ; the two pictures must have the same size
// (otherwise the result is the larger pixel count, every pixel differing).
std::size_t countAlphaDifferences(const Image& a, const Image& b);
// Pixels whose alpha is above the threshold.
std::size_t countAlphaAbove(const Image& image, std::uint8_t threshold);

// The same over raw RGBA buffers of n pixels.
std::size_t countAlphaDifferences(const std::uint8_t* a, const std::uint8_t* b, std::size_t n);
std::size_t countAlphaAbove(const std::uint8_t* rgba, std::size_t n, std::uint8_t threshold);

}  // namespace eng
