#pragma once
// A small deterministic random source (xoshiro256** seeded through SplitMix64), so that a
// seed names the same deals on every machine, compiler and library. Not for security.

#include <cstdint>

namespace corvella {

class DealRandom {
public:
    explicit DealRandom(uint64_t seed);

    uint64_t Next();
    // Uniform in [0, bound); bound > 0. Unbiased (rejection of the short last interval).
    uint32_t Below(uint32_t bound);

    // A well-mixed seed for item `index` of the stream named by `seed`, so that candidate i
    // of a generation run does not depend on how many workers produced the others.
    static uint64_t SeedFor(uint64_t seed, uint64_t index);

private:
    uint64_t state[4];
};

} // namespace corvella
