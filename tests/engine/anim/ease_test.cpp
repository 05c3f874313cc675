/*
 * Holds the easing functions to their contract: exact ends, clamped time, range, steady rise and
 * some values worked out by hand. The checks over whole families walk the enum or a fixed list and
 * sample Evaluate in steps of 1/1000. The last test covers EaseCurve, which interpolates between
 * given keys instead of following a named formula.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/anim/ease.h"

using namespace engine;

namespace {

// Casts each index below kEaseCount, so the enumerators must run from 0 without gaps. A newly
// added ease then joins the end and range checks by itself.
std::vector<Ease> AllEases() {
    std::vector<Ease> all;
    for (int i = 0; i < kEaseCount; ++i)
        all.push_back(static_cast<Ease>(i));
    return all;
}

struct Range {
    // Starts inside out, so the first sample replaces both ends.
    float min = 1e9f, max = -1e9f;
};
Range Sample(Ease e) {
    Range r;
    // 1001 samples, so that t hits 0 and 1 exactly as well.
    for (int i = 0; i <= 1000; ++i) {
        const float v = Evaluate(e, i / 1000.0f);
        r.min = std::min(r.min, v);
        r.max = std::max(r.max, v);
    }
    return r;
}

TEST(Ease, EveryEaseStartsAtZeroAndEndsAtOneExactly) {
    for (Ease e : AllEases()) {
        SCOPED_TRACE(EaseName(e));
        // Compared without tolerance on purpose: the usual 2^(10t - 10) of an exponential ease
        // gives about 0.001 at t = 0 and would fail here unless the end is pinned.
        EXPECT_EQ(Evaluate(e, 0.0f), 0.0f);
        EXPECT_EQ(Evaluate(e, 1.0f), 1.0f);
        // Outside [0,1] the ends hold; NaN reads as the start.
        EXPECT_EQ(Evaluate(e, -0.5f), 0.0f);
        EXPECT_EQ(Evaluate(e, 1.5f), 1.0f);
        EXPECT_EQ(Evaluate(e, std::nanf("")), 0.0f);
    }
}

TEST(Ease, OnlyBackAndElasticLeaveTheUnitRange) {
    const std::vector<Ease> overshootAbove = {Ease::OutBack, Ease::InOutBack, Ease::OutElastic,
                                              Ease::InOutElastic};
    const std::vector<Ease> overshootBelow = {Ease::InBack, Ease::InOutBack, Ease::InElastic,
                                              Ease::InOutElastic};
    for (Ease e : AllEases()) {
        SCOPED_TRACE(EaseName(e));
        const Range r = Sample(e);
        const bool above = std::count(overshootAbove.begin(), overshootAbove.end(), e) > 0;
        const bool below = std::count(overshootBelow.begin(), overshootBelow.end(), e) > 0;
        // An overshoot has to be plain, more than 5%, while the other eases get just 1e-6 for
        // rounding. The in-out forms are in both lists because they leave the range at both ends.
        if (above)
            EXPECT_GT(r.max, 1.05f);
        else
            EXPECT_LE(r.max, 1.0f + 1e-6f);
        if (below)
            EXPECT_LT(r.min, -0.05f);
        else
            EXPECT_GE(r.min, -1e-6f);
    }
}

TEST(Ease, OutBackPeaksAtTheKnownOvershootAndHonoursItsParameter) {
    // With the default overshoot the peak is about 10% past the end.
    EXPECT_NEAR(Sample(Ease::OutBack).max, 1.0999f, 2e-3f);
    EaseParams stronger;
    stronger.overshoot = 3.0f;
    float peak = 0;
    for (int i = 0; i <= 1000; ++i)
        peak = std::max(peak, Evaluate(Ease::OutBack, i / 1000.0f, stronger));
    EXPECT_GT(peak, 1.2f);
}

TEST(Ease, SmoothFamiliesRiseMonotonically) {
    // Back, Elastic and Bounce are left out because they turn back on their way.
    for (Ease e : {Ease::Linear, Ease::InSine, Ease::OutSine, Ease::InOutSine, Ease::InQuad,
                   Ease::OutQuad, Ease::InOutQuad, Ease::InCubic, Ease::OutCubic, Ease::InOutCubic,
                   Ease::InQuart, Ease::OutQuart, Ease::InOutQuart, Ease::InExpo, Ease::OutExpo,
                   Ease::InOutExpo, Ease::InCirc, Ease::OutCirc, Ease::InOutCirc}) {
        SCOPED_TRACE(EaseName(e));
        float prev = 0;
        for (int i = 1; i <= 1000; ++i) {
            const float v = Evaluate(e, i / 1000.0f);
            ASSERT_GE(v, prev - 1e-6f) << "at t=" << i / 1000.0f;
            prev = v;
        }
    }
}

TEST(Ease, KnownValues) {
    struct Case {
        Ease ease;
        float t, expected;
    };
    // Worked from the standard formulas: OutSine at 1/3 is sin(30 degrees) = 0.5, InExpo at 0.9 is
    // 2^-1 = 0.5, InOutQuad at 0.25 is 2 * 0.0625, and InOutCubic at 0.75 is 1 - 0.5^3 / 2 =
    // 0.9375.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},       {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},     {Ease::InCubic, 0.5f, 0.125f},
        {Ease::InQuart, 0.5f, 0.0625f},   {Ease::OutSine, 1.0f / 3, 0.5f},
        {Ease::InExpo, 0.9f, 0.5f},       {Ease::OutBounce, 1.0f / 2.75f, 1.0f},
        {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::InOutCubic, 0.75f, 0.9375f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(EaseName(c.ease));
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5f);
    }
    // The in-out shapes pass the middle at one half.
    for (Ease e :
         {Ease::InOutSine, Ease::InOutQuad, Ease::InOutCubic, Ease::InOutQuart, Ease::InOutExpo,
          Ease::InOutCirc, Ease::InOutBack, Ease::InOutElastic, Ease::InOutBounce}) {
        EXPECT_NEAR(Evaluate(e, 0.5f), 0.5f, 1e-5f) << EaseName(e);
    }
}

TEST(Ease, OutBounceTouchesTheEndBetweenItsBounces) {
    // Each bounce lands back on 1 before the next, smaller one.
    EXPECT_NEAR(Evaluate(Ease::OutBounce, 2.0f / 2.75f), 1.0f, 1e-5f);
    // The lowest point of the second arc, midway between its landings at 1/2.75 and 2/2.75.
    EXPECT_NEAR(Evaluate(Ease::OutBounce, 1.5f / 2.75f), 0.75f, 1e-5f);
}

TEST(EaseCurve, HermiteThroughKeysAndHoldsOutside) {
    // A linear ramp from tangents of 1 is the identity.
    const EaseCurve ramp({{0, 0, 1, 1}, {1, 1, 1, 1}});
    for (float t : {0.1f, 0.5f, 0.9f})
        EXPECT_NEAR(ramp.Evaluate(t), t, 1e-5f);

    // Keys given out of order are sorted; the curve passes through every key.
    const EaseCurve hump = EaseCurve::Smooth({{1, 1}, {0, 0}, {0.5f, 1.2f}});
    EXPECT_NEAR(hump.Evaluate(0.5f), 1.2f, 1e-5f);
    EXPECT_EQ(hump.Evaluate(0), 0.0f);
    EXPECT_EQ(hump.Evaluate(1), 1.0f);
    EXPECT_EQ(hump.Evaluate(-3), 0.0f);
    EXPECT_EQ(hump.Evaluate(7), 1.0f);
    // No keys: plain clamped time.
    EXPECT_EQ(EaseCurve().Evaluate(0.25f), 0.25f);
}

}  // namespace
