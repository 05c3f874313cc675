/*
 * Produces repeatable random numbers from a 64-bit seed. Seed() spreads the seed over four state
 * words, NextU32() steps them, and the float and integer draws each scale one such step. One
 * shared generator serves the whole process; its base seed is stored separately, so it can be
 * restarted on a sub-stream however many numbers were drawn.
 */
#include "engine/core/random.h"

namespace engine {
namespace {

// Advances the caller's `state`, so repeated calls on the same variable give successive values.
uint64_t SplitMix64(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

uint32_t Rotl(uint32_t x, int k) {
    // `k` must be from 1 to 31, because a shift by 32 is undefined.
    return (x << k) | (x >> (32 - k));
}

}  // namespace

void Random::Seed(uint64_t seed) {
    uint64_t state = seed;
    uint64_t a = SplitMix64(state);
    uint64_t b = SplitMix64(state);
    s_[0] = static_cast<uint32_t>(a);
    s_[1] = static_cast<uint32_t>(a >> 32);
    s_[2] = static_cast<uint32_t>(b);
    s_[3] = static_cast<uint32_t>(b >> 32);
    // An all-zero state would stay zero and yield only zeros, since each step uses just shifts,
    // xors and rotations.
    if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

uint32_t Random::NextU32() {
    const uint32_t result = Rotl(s_[1] * 5, 7) * 9;
    // Taken before s_[1] is changed below; the order of these updates defines the sequence, so
    // reordering them changes the numbers of every seed.
    const uint32_t t = s_[1] << 9;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 11);
    return result;
}

float Random::Value() {
    // Keeps 24 bits, which a float holds exactly, so the largest result is 16777215/16777216 and
    // never rounds up to 1.
    return static_cast<float>(NextU32() >> 8) * (1.0f / 16777216.0f);
}

int Random::Range(int minInclusive, int maxExclusive) {
    // Returns without a draw, and also ensures that maxExclusive - 1 cannot overflow.
    if (maxExclusive <= minInclusive) return minInclusive;
    return RangeInclusive(minInclusive, maxExclusive - 1);
}

int Random::RangeInclusive(int minInclusive, int maxInclusive) {
    if (maxInclusive < minInclusive) return minInclusive;
    // At most 2^32, so the product below stays inside 64 bits.
    const uint64_t span =
        static_cast<uint64_t>(static_cast<int64_t>(maxInclusive) - minInclusive) + 1;
    // Multiply-shift keeps the draw unbiased enough for game use and branch-free.
    const uint64_t r = (static_cast<uint64_t>(NextU32()) * span) >> 32;
    // For 1 to 6 the span is 6, and a draw of 0x80000000 gives r = 3, so the result is 4. The sum
    // is 64-bit because `r` can exceed an int.
    return static_cast<int>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(r));
}

float Random::Range(float min, float max) {
    // The largest draws round up to 2^32 as floats, so t can reach exactly 1.
    const float t = static_cast<float>(NextU32()) * (1.0f / 4294967295.0f);
    return min + (max - min) * t;
}

uint64_t StreamSeed(uint64_t seed, uint64_t stream) {
    // Two rounds, so that (seed, stream) and (seed + 1, stream - 1) land far apart.
    uint64_t state = seed;
    uint64_t mixed = SplitMix64(state);
    state = mixed ^ stream;
    return SplitMix64(state);
}

namespace {
uint64_t globalSeed = 1;
}  // namespace

Random& GlobalRandom() {
    // Starts from the same seed as `globalSeed`, so GlobalSeed() is right even before any seeding.
    static Random random(1);
    return random;
}

void SeedGlobalRandom(uint64_t seed) {
    globalSeed = seed;
    GlobalRandom().Seed(seed);
}

uint64_t GlobalSeed() {
    return globalSeed;
}

void RestartGlobalRandom(uint64_t stream) {
    GlobalRandom().Seed(StreamSeed(globalSeed, stream));
}

}  // namespace engine
