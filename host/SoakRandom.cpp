/*
 * Advances one 64-bit word per draw and maps the mixed result onto integer or floating-point
 * ranges.
 */
#include "host/SoakRandom.h"

namespace host {

SoakRandom::SoakRandom(std::uint64_t seed) : state_(seed ^ 0x5A17C0DEULL) {}

// splitmix64: every seed, 0 included, gives a full-period stream.
std::uint64_t SoakRandom::next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

int SoakRandom::range(int lo, int hi) {
    if (hi <= lo) return lo;
    // Widened to 64 bits first, so hi - lo + 1 cannot overflow int; range(2, 5) gives a span of 4.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo) + 1;
    return static_cast<int>(lo + static_cast<std::int64_t>(next() % span));
}

double SoakRandom::uniform(double lo, double hi) {
    // The top 53 bits fit a double exactly, so unit is a multiple of 2^-53 and stays below 1.
    const double unit = static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0);
    return lo + (hi - lo) * unit;
}

}  // namespace host
