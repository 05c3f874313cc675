// Time stamps, the shuffle and money text.
#include <algorithm>
#include <climits>
#include <set>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/wall_clock.h"
#include "game/data/format_money.h"
#include "game/data/util.h"
#include "gtest/gtest.h"

namespace {

// Checks three helpers against results worked out by hand: time stamps, grouping of digits in
// money text, and the list shuffle. The clock and the global random generator are process-wide, so
// each has a fixture that puts it back after every test. The clock tests install a function
// returning a fixed time, and the shuffle tests seed the generator before each draw, which makes
// any failure repeatable.
class WallClockTest : public ::testing::Test {
protected:
    // An empty function brings back the real clock.
    void TearDown() override { engine::SetWallClockForTests({}); }
};

TEST_F(WallClockTest, TimeStampsTruncateToSecondsAndMilliseconds) {
    // The fraction .9876 separates truncation from rounding: rounding would give 1700000001 and
    // .988.
    engine::SetWallClockForTests([] { return 1700000000.9876; });
    EXPECT_EQ(Util::GetTimeStamps(), 1700000000);
    // The result is in seconds with a fraction. Doubles of this size are about 2.4e-7 apart, so
    // the tolerance covers representation error yet still catches a wrong millisecond.
    EXPECT_NEAR(Util::GetTimeStampMs(), 1700000000.987, 1e-6);
}

TEST_F(WallClockTest, TimeStampsGoPast2038) {
    // This is above 2147483647, so a signed 32-bit value could not hold it.
    engine::SetWallClockForTests([] { return 4102444800.5; });  // 2100-01-01
    EXPECT_EQ(Util::GetTimeStamps(), int64_t{4102444800});
}

TEST_F(WallClockTest, RealClockIsBackAfterReset) {
    engine::SetWallClockForTests([] { return 5.0; });
    engine::SetWallClockForTests({});
    EXPECT_GT(Util::GetTimeStamps(), int64_t{1700000000});  // after November 2023
}

TEST(FormatMoney, GroupsOfThreeWithinRange) {
    // The rows with three digits in the leading group, such as -100 and -100000, check that no
    // comma follows the minus sign. INT_MIN is included because its negation does not fit in an
    // int.
    const std::pair<int, const char*> cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {1234567, "1,234,567"},
        {-100, "-100"},
        {-1234, "-1,234"},
        {-100000, "-100,000"},
        {2099999999, "2,099,999,999"},
        {-2099999999, "-2,099,999,999"},
        // Beyond the range: plain digits.
        {2100000000, "2100000000"},
        {-2100000000, "-2100000000"},
        {INT_MIN, "-2147483648"},
    };
    for (auto [n, expected] : cases) {
        EXPECT_EQ(FloatExtensions::FormatMoney(n, 3), expected) << n;
    }
}

TEST(FormatMoney, BigNumberShowsItsAmount) {
    EXPECT_EQ(BigNumber(1234567, 0, 1000).ToString(), "1,234,567");
    EXPECT_EQ(BigNumber(300, 0, 1000).ToString(), "300");
}

class ListRandomTest : public ::testing::Test {
protected:
    void TearDown() override { engine::SeedGlobalRandom(1); }
};

TEST_F(ListRandomTest, OneItemAndEmptyLists) {
    EXPECT_EQ(Util::ListRandom(std::vector<int>{7}), std::vector<int>{7});
    EXPECT_TRUE(Util::ListRandom(std::vector<int>{}).empty());
}

// The second item has a single possible place, in front of the first, so the seed makes no
// difference.
TEST_F(ListRandomTest, TwoItemsAlwaysSwap) {
    const std::vector<std::string> ab = {"a", "b"};
    for (uint64_t seed = 1; seed <= 50; ++seed) {
        engine::SeedGlobalRandom(seed);
        EXPECT_EQ(Util::ListRandom(ab), (std::vector<std::string>{"b", "a"})) << seed;
    }
}

TEST_F(ListRandomTest, FirstItemEndsLastAndTheRestVaries) {
    const std::vector<int> source = {1, 2, 3, 4};
    std::set<std::vector<int>> seen;
    for (uint64_t seed = 1; seed <= 300; ++seed) {
        engine::SeedGlobalRandom(seed);
        std::vector<int> out = Util::ListRandom(source);
        // Must come first: back() needs a non-empty list, and this form of is_permutation reads as
        // many source items as out holds.
        ASSERT_EQ(out.size(), source.size());
        EXPECT_EQ(out.back(), 1);
        EXPECT_TRUE(std::is_permutation(out.begin(), out.end(), source.begin()));
        seen.insert(out);
    }
    // 2 lands before 1, 3 in one of two places, 4 in one of three: six orders in all.
    EXPECT_EQ(seen.size(), 6u);
}

}  // namespace
