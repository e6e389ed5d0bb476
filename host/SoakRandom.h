#pragma once

#include <cstdint>

namespace host {

// The soak's own input stream, apart from the game's eng::Random so that
// drawing inputs never shifts what the game draws. The same seed gives the
// same stream on every machine (no library distributions).
class SoakRandom {
public:
    explicit SoakRandom(std::uint64_t seed);

    std::uint64_t next();
    // lo <= x <= hi
    int range(int lo, int hi);
    // lo <= x < hi
    double uniform(double lo, double hi);
    bool chance(double p) { return uniform(0.0, 1.0) < p; }

private:
    std::uint64_t state_;
};

}  // namespace host
