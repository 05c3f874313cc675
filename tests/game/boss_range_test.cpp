// The boss table's text ranges: one number, or two joined by '|'.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "game/enemies/boss_range.h"

TEST(BossRange, IntRangesDrawBothEndsInclusive) {
    engine::Random r(7);
    EXPECT_EQ(BossRange::DrawInt("3", r), 3);
    EXPECT_EQ(BossRange::Ints("2|5"), (std::vector<int>{2, 5}));
    bool low = false, high = false;
    // Four values over 400 draws make missing an end practically impossible, and the fixed seed
    // makes each run draw the same numbers.
    for (int i = 0; i < 400; ++i) {
        const int v = BossRange::DrawInt("2|5", r);
        ASSERT_GE(v, 2);
        ASSERT_LE(v, 5);
        low = low || v == 2;
        high = high || v == 5;
    }
    EXPECT_TRUE(low && high);
    // Written the other way round it is the same range.
    for (int i = 0; i < 50; ++i) {
        const int v = BossRange::DrawInt("5|2", r);
        EXPECT_TRUE(v >= 2 && v <= 5) << v;
    }
}

TEST(BossRange, AFloatRangeReachesOneMoreThanItsSecondNumber) {
    engine::Random r(11);
    EXPECT_FLOAT_EQ(BossRange::DrawFloat("8", r), 8.0f);
    // Both start outside the 5 to 8 that can be drawn, so the first draw replaces them.
    float lo = 100, hi = 0;
    for (int i = 0; i < 2000; ++i) {
        const float v = BossRange::DrawFloat("5|7", r);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_GE(lo, 5.0f);
    EXPECT_LE(hi, 8.0f);
    EXPECT_GT(hi, 7.5f);  // past b: the range is a to b + 1
    EXPECT_LT(lo, 5.5f);
}

// An empty text holds no numbers and logs nothing, but the empty part after the bar in "9|" counts
// as a bad number and gives 0. "1.5" is refused whole, not cut to 1, and "1e12" is refused as
// well.
TEST(BossRange, TextThatIsNoNumberReadsAsZeroWithOneLine) {
    engine::Random r(3);
    const struct {
        const char* text;
        std::vector<int> ints;
        bool logged;
    } cases[] = {
        {"", {}, false},       {"4", {4}, false},  {" 4 | 6 ", {4, 6}, false}, {"x", {0}, true},
        {"2|y", {2, 0}, true}, {"1.5", {0}, true}, {"9|", {9, 0}, true},       {"1e12", {0}, true},
    };
    for (const auto& c : cases) {
        // A new capture for each case keeps a line logged by an earlier one from satisfying this
        // check.
        engine::LogCapture log;
        EXPECT_EQ(BossRange::Ints(c.text, "bodyHP"), c.ints) << c.text;
        EXPECT_EQ(log.Contains("bodyHP"), c.logged) << c.text;
    }
    engine::LogCapture log;
    EXPECT_EQ(BossRange::DrawFloat("soon", r, "attackInterval"), 0.0f);
    EXPECT_TRUE(log.Contains("attackInterval"));
}
