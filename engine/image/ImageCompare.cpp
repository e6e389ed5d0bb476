/*
 * Counts pixels by their alpha byte, either where two pictures differ or where one exceeds a
 * threshold. With SSE2, countBlocks walks blocks of four pixels and a lambda marks the matching
 * bytes; a scalar loop then finishes the remaining pixels, or does them all without SSE2. The
 * Image overloads only derive the pixel count and forward to the raw ones.
 */
#include "engine/image/ImageCompare.h"

#include <algorithm>

#include "engine/image/Image.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace eng {

namespace {

#if defined(__SSE2__)
// Byte counters gain at most one per block, so they are folded into the
// total before they can wrap.
constexpr std::size_t kFoldEvery = 255;

// _mm_sad_epu8 against zero adds up the eight bytes of each half, and the two sums are then
// joined. Four alpha counters at 255 give 510 per half, 1020 in all.
std::size_t fold(__m128i counters) {
    const __m128i sums = _mm_sad_epu8(counters, _mm_setzero_si128());
    return static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
           static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
}

// test(i) must return 0xFF in each matching byte of block i and 0 elsewhere. 600 blocks are
// counted in runs of 255, 255 and 90.
template <class Test>
std::size_t countBlocks(std::size_t blocks, Test test) {
    // Alpha is the fourth byte in memory, so it is the top byte of a little-endian 32-bit lane.
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    std::size_t total = 0;
    std::size_t i = 0;
    while (i < blocks) {
        const std::size_t end = std::min(blocks, i + kFoldEvery);
        __m128i counters = _mm_setzero_si128();
        // A match is 0xFF, which is -1 as a byte, so subtracting it adds one to that pixel's
        // counter. The mask keeps colour bytes out of the count.
        for (; i < end; ++i) counters = _mm_sub_epi8(counters, _mm_and_si128(test(i), alphaMask));
        total += fold(counters);
    }
    return total;
}
#endif

}  // namespace

std::size_t countAlphaDifferences(const std::uint8_t* a, const std::uint8_t* b, std::size_t n) {
    std::size_t count = 0;
    std::size_t i = 0;
#if defined(__SSE2__)
    const std::size_t blocks = n / 4;
    const __m128i ones = _mm_set1_epi8(-1);
    count = countBlocks(blocks, [&](std::size_t k) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + k * 16));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + k * 16));
        // SSE2 compares bytes for equality only, so the result is inverted to mark the differing
        // ones.
        return _mm_xor_si128(_mm_cmpeq_epi8(x, y), ones);
    });
    // For n = 10 the blocks cover pixels 0 to 7 and the loop below takes 8 and 9.
    i = blocks * 4;
#endif
    for (; i < n; ++i) count += a[i * 4 + 3] != b[i * 4 + 3];
    return count;
}

// SSE2's greater-than compare on bytes is signed and would misplace alphas from 128 up, hence the
// saturating subtraction. With threshold 200, alpha 200 leaves 0 and is not counted, while 201
// leaves 1 and is.
std::size_t countAlphaAbove(const std::uint8_t* rgba, std::size_t n, std::uint8_t threshold) {
    std::size_t count = 0;
    std::size_t i = 0;
#if defined(__SSE2__)
    const std::size_t blocks = n / 4;
    const __m128i limit = _mm_set1_epi8(static_cast<char>(threshold));
    const __m128i zero = _mm_setzero_si128();
    const __m128i ones = _mm_set1_epi8(-1);
    count = countBlocks(blocks, [&](std::size_t k) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rgba + k * 16));
        // x - threshold saturates to zero exactly when x <= threshold.
        return _mm_xor_si128(_mm_cmpeq_epi8(_mm_subs_epu8(x, limit), zero), ones);
    });
    i = blocks * 4;
#endif
    for (; i < n; ++i) count += rgba[i * 4 + 3] > threshold;
    return count;
}

std::size_t countAlphaDifferences(const Image& a, const Image& b) {
    const std::size_t na = a.getDataLen() / 4;
    const std::size_t nb = b.getDataLen() / 4;
    // Both sides are compared, not the pixel counts: 2 x 8 against 4 x 4 returns 16.
    if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight()) return std::max(na, nb);
    return countAlphaDifferences(a.getData(), b.getData(), na);
}

std::size_t countAlphaAbove(const Image& image, std::uint8_t threshold) {
    return countAlphaAbove(image.getData(), image.getDataLen() / 4, threshold);
}

}  // namespace eng
