/*
 * Expands a seed into four state words with SplitMix, then steps that state with integer
 * operations that wrap modulo 2^64.
 */
#include "solver/DealRandom.h"

namespace corvella {

namespace {
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
} // namespace

DealRandom::DealRandom(uint64_t seed) {
    for (uint64_t& word : state) word = SplitMix(seed);
}

uint64_t DealRandom::Next() {
    uint64_t result = Rotl(state[1] * 5, 7) * 9;
    uint64_t t = state[1] << 17;
    state[2] ^= state[0];
    state[3] ^= state[1];
    state[1] ^= state[2];
    state[0] ^= state[3];
    state[2] ^= t;
    state[3] = Rotl(state[3], 45);
    return result;
}

uint32_t DealRandom::Below(uint32_t bound) {
    // Largest multiple of bound that fits in 32 bits; draws above it are rejected.
    uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % bound);
    for (;;) {
        // For bound 52 the limit is 4294967248; the 48 values from there up are redrawn, since
        // they would favour remainders 0 to 47.
        uint64_t x = Next() >> 32;
        if (x < limit) return static_cast<uint32_t>(x % bound);
    }
}

// For a fixed seed, different indexes give different results: each step from index on, odd
// multiplications included, can be undone modulo 2^64.
uint64_t DealRandom::SeedFor(uint64_t seed, uint64_t index) {
    uint64_t x = seed ^ 0x5DEECE66Dull;
    uint64_t a = SplitMix(x);
    x = a ^ (index * 0xD1B54A32D192ED03ull);
    return SplitMix(x);
}

} // namespace corvella
