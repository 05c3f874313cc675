/*
 * Checks looping: the value at known times for each loop type, the step and complete callbacks,
 * and endless loops. Expected values come from splitting the time into whole loops and a
 * remainder, then applying the loop type's rule to that remainder. Most tests step the fixture's
 * scene with RunTo, which takes a time since the start of the test rather than a length.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/tween_engine.h"

using namespace engine;

namespace {

class TweenLoops : public ::testing::Test {
protected:
    // Quarter-second frames: every sampled time is exact.
    void RunTo(float t) {
        // The small slack keeps rounding in the sum from adding an extra frame. Times must rise
        // within a test, since a target already passed runs nothing.
        while (now + 1e-6f < t) {
            scene.Frame(0.25f);
            now += 0.25f;
        }
    }
    Scene scene;
    TweenEngine& tweens = TweenEngine::Of(scene);
    Transform& tf = scene.CreateObject("box")->transform();
    float now = 0;
};

struct LoopCase {
    LoopType type;
    float at;
    float x;
};

// MoveX from 0 to 10 in 1 s, linear, three loops.
TEST_F(TweenLoops, ValuesAtKnownTimes) {
    // At 1.25 s one loop is done and a quarter of the next: Restart gives 2.5, Yoyo comes back to
    // 7.5, and Incremental adds 10 per loop for 12.5. The 4.0 case lies past the end and must hold
    // the final 30.
    const LoopCase cases[] = {
        {LoopType::Restart, 0.5f, 5},
        {LoopType::Restart, 1.25f, 2.5f},
        {LoopType::Restart, 2.75f, 7.5f},
        {LoopType::Restart, 3.0f, 10},
        {LoopType::Yoyo, 0.5f, 5},
        {LoopType::Yoyo, 1.0f, 10},
        {LoopType::Yoyo, 1.25f, 7.5f},
        {LoopType::Yoyo, 2.0f, 0},
        {LoopType::Yoyo, 2.5f, 5},
        {LoopType::Yoyo, 3.0f, 10},
        {LoopType::Incremental, 1.25f, 12.5f},
        {LoopType::Incremental, 2.5f, 25},
        {LoopType::Incremental, 3.0f, 30},
        {LoopType::Incremental, 4.0f, 30},
    };
    for (const LoopCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << int(c.type) << " at " << c.at);
        // Each case needs its own scene so that its time and position start from zero.
        Scene s;
        Transform& t = s.CreateObject("o")->transform();
        TweenEngine::Of(s).MoveX(t, 10, 1).SetEase(Ease::Linear).SetLoops(3, c.type);
        for (int i = 0; i < std::lround(c.at / 0.25f); ++i)
            s.Frame(0.25f);
        EXPECT_NEAR(t.position().x, c.x, 1e-4f);
    }
}

TEST_F(TweenLoops, YoyoAppliesTheEaseMirroredOnTheWayBack) {
    tweens.MoveX(tf, 1, 1).SetEase(Ease::InQuad).SetLoops(2, LoopType::Yoyo);
    RunTo(0.25f);
    EXPECT_NEAR(tf.position().x, 0.0625f, 1e-5f);
    // Mirroring gives 0.25 * 0.25 = 0.0625 again. Easing the way back afresh would give 1 - 0.75 *
    // 0.75 = 0.4375.
    RunTo(1.75f);  // a quarter before the end on the way back: the same point
    EXPECT_NEAR(tf.position().x, 0.0625f, 1e-5f);
}

TEST_F(TweenLoops, StepCompleteOncePerLoopAndCompleteOnceAtTheEnd) {
    int steps = 0, completes = 0;
    TweenHandle t = tweens.MoveX(tf, 1, 0.5f)
                        .SetLoops(4, LoopType::Restart)
                        .OnStepComplete([&] { ++steps; })
                        .OnComplete([&] { ++completes; });
    RunTo(1.25f);
    // 1.25 s holds two whole loops of 0.5 s, and the half-done third does not count.
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(t.CompletedLoops(), 2);
    EXPECT_EQ(completes, 0);
    RunTo(3);
    // The last loop also reports a step, besides the single complete.
    EXPECT_EQ(steps, 4);
    EXPECT_EQ(completes, 1);
}

TEST_F(TweenLoops, ALongFrameCrossingSeveralLoopsFiresEveryStep) {
    int steps = 0;
    tweens.MoveX(tf, 1, 0.04f).SetLoops(-1).OnStepComplete([&] { ++steps; });
    // 0.25 / 0.04 is 6.25, so six loops end inside this one frame and each must report its step.
    scene.Frame(0.25f);
    EXPECT_EQ(steps, 6);  // 0.25 s of 0.04 s loops
}

TEST_F(TweenLoops, InfiniteLoopsRunUntilKilledAndCompleteFinishesTheCurrentLoop) {
    int completes = 0;
    TweenHandle t = tweens.MoveX(tf, 10, 1)
                        .SetEase(Ease::Linear)
                        .SetLoops(-1, LoopType::Incremental)
                        .OnComplete([&] { ++completes; });
    RunTo(100.5f);
    EXPECT_TRUE(t.IsActive());
    EXPECT_NEAR(tf.position().x, 1005, 1e-2f);
    // An endless tween has no final end, so Complete goes to the end of the loop in progress, the
    // 101st: 101 * 10 = 1010.
    t.Complete();
    EXPECT_NEAR(tf.position().x, 1010, 1e-2f);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenLoops, IncrementalRotationKeepsTurning) {
    tweens.LocalRotate(tf, Vec3{0, 90, 0}, 1)
        .SetEase(Ease::Linear)
        .SetLoops(3, LoopType::Incremental);
    RunTo(2.5f);
    // 2.5 loops of 90 degrees each make 225.
    EXPECT_LT(Angle(tf.localRotation(), Quat::Euler(0, 225, 0)), 0.05f);
}

}  // namespace
