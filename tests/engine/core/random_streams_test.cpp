#include <gtest/gtest.h>

#include <set>

#include "engine/core/random.h"

using namespace engine;

namespace {

// Sub-streams of one seed: neighbouring levels and neighbouring seeds share no seed, and a
// restarted global stream draws the same whatever came before it.
TEST(RandomStreams, NeighboursDifferAndRestartsRepeat) {
    std::set<uint64_t> seeds;
    for (uint64_t seed = 0; seed < 20; ++seed)
        for (uint64_t stream = 0; stream < 50; ++stream)
            seeds.insert(StreamSeed(seed, stream));
    EXPECT_EQ(seeds.size(), 20u * 50u);
    EXPECT_EQ(StreamSeed(5, 9), StreamSeed(5, 9));

    SeedGlobalRandom(4);
    RestartGlobalRandom(10);
    const uint32_t first = GlobalRandom().NextU32();
    for (int draws : {0, 1, 17}) {
        for (int i = 0; i < draws; ++i)
            GlobalRandom().NextU32();
        RestartGlobalRandom(10);
        EXPECT_EQ(GlobalRandom().NextU32(), first) << draws << " draws before";
    }
    EXPECT_EQ(GlobalSeed(), 4u) << "a restart keeps the run's seed";
    RestartGlobalRandom(11);
    EXPECT_NE(GlobalRandom().NextU32(), first);
    SeedGlobalRandom(1);
}

}  // namespace
