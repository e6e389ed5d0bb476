#pragma once

#include <cstdint>
#include <functional>

namespace eng {

// The engine's random source. rand/srand behave like the C library's pair
// (0..randMax, same sequence for the same seed); arc4random is unseeded on a
// device, so it draws from its own generator. Tests seed or replace both.
class Random {
public:
    static constexpr int randMax = 0x7fffffff;

    static int rand();
    static void srand(unsigned seed);
    static std::uint32_t arc4random();
    // 0 <= x < 1
    static float random01();

    using Source = std::function<std::uint32_t()>;
    static void setSource(Source source);   // replaces both generators
    static void seedArc4(std::uint64_t seed);
};

}  // namespace eng
