#pragma once
// The only source of randomness. The game never seeds it; the platform seeds it from the
// machine at start, and tests and scripts seed it from outside.

#include <cstdint>
#include <random>

namespace corvella {

class Random {
public:
    explicit Random(uint64_t seed) : engine(seed) {}
    static Random FromEntropy();

    // Uniform in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    // Uniform in [0, 1).
    double Value();
    void Seed(uint64_t seed) { engine.seed(seed); }

private:
    std::mt19937_64 engine;
};

} // namespace corvella
