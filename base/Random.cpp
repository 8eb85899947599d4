/*
 * Draws from one engine, so the seed and the order of calls together decide every result.
 */
#include "base/Random.h"

namespace corvella {

Random Random::FromEntropy() {
    std::random_device device;
    uint64_t seed = (static_cast<uint64_t>(device()) << 32) ^ device();
    return Random(seed);
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // The distribution includes its upper bound, hence the - 1: Range(0, 3) gives 0, 1 or 2.
    std::uniform_int_distribution<int> distribution(minInclusive, maxExclusive - 1);
    return distribution(engine);
}

double Random::Value() {
    std::uniform_real_distribution<double> distribution(0.0, 1.0);
    return distribution(engine);
}

} // namespace corvella
