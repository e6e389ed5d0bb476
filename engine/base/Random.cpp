/*
 * Two Mersenne Twister generators, one starting from a fixed seed and one from the system's
 * entropy, with an optional source that overrides both.
 */
#include "engine/base/Random.h"

#include <random>

namespace eng {

namespace {
struct State {
    std::mt19937 randGen{1u};
    std::mt19937 arcGen{std::random_device{}()};
    Random::Source source;
};
State& state() {
    static State s;
    return s;
}
}  // namespace

int Random::rand() {
    State& s = state();
    std::uint32_t v = s.source ? s.source() : s.randGen();
    // Clearing the top bit keeps the int non-negative: 0xFFFFFFFF becomes 0x7FFFFFFF.
    return static_cast<int>(v & static_cast<std::uint32_t>(randMax));
}

void Random::srand(unsigned seed) { state().randGen.seed(seed); }

std::uint32_t Random::arc4random() {
    State& s = state();
    return s.source ? s.source() : static_cast<std::uint32_t>(s.arcGen());
}

float Random::random01() {
    float f = static_cast<float>(rand()) / (static_cast<float>(randMax) + 1.0f);
    // Draws near randMax round up to 1.0 as floats; this is the largest float below 1.
    return f >= 1.0f ? 0.99999994f : f;
}

void Random::setSource(Source source) { state().source = std::move(source); }

// Only the low 32 bits of the seed count.
void Random::seedArc4(std::uint64_t seed) { state().arcGen.seed(static_cast<std::uint32_t>(seed)); }

}  // namespace eng
