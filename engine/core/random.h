#pragma once
// Seeded, platform-independent random numbers (xoshiro128**, seeded through splitmix64).
// The same seed gives the same sequence on every machine and compiler, unlike the
// distributions of <random>.
#include <cstdint>

namespace engine {

class Random {
public:
    explicit Random(uint64_t seed = 1) { Seed(seed); }

    void Seed(uint64_t seed);
    uint32_t NextU32();
    // Uniform in [0, 1).
    float Value();
    // Uniform integer in [minInclusive, maxExclusive); returns minInclusive when the range is
    // empty.
    int Range(int minInclusive, int maxExclusive);
    // Uniform integer in [minInclusive, maxInclusive], for any two ints (the whole int range
    // too); the same draw as Range(min, max + 1) wherever that fits. Returns minInclusive,
    // drawing nothing, when max < min.
    int RangeInclusive(int minInclusive, int maxInclusive);
    // Uniform float in [min, max].
    float Range(float min, float max);

private:
    uint32_t s_[4] = {};
};

// The seed of sub-stream `stream` of `seed`: well mixed, so neighbouring streams (levels 9
// and 10) share nothing, and the same pair gives the same seed everywhere.
uint64_t StreamSeed(uint64_t seed, uint64_t stream);

// The process-wide stream that game logic draws from; `--seed` seeds it at start.
Random& GlobalRandom();
void SeedGlobalRandom(uint64_t seed);
// The seed last given to SeedGlobalRandom (1 before any).
uint64_t GlobalSeed();
// Restarts the global stream at sub-stream `stream` of GlobalSeed(), leaving GlobalSeed() as it
// is: whatever was drawn before, the draws that follow are the same.
void RestartGlobalRandom(uint64_t stream);

}  // namespace engine
