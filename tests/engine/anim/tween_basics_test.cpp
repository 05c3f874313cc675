/*
 * Checks what tweens write to transforms and plain variables at known times, and how ease, delay,
 * time scale, From, relative and speed-based settings change those values. A test starts tweens
 * through the engine that belongs to the fixture's scene, steps time with scene.Frame, then reads
 * the transform or variable back. Nothing moves between frames, except that From applies its start
 * value inside the call. Most tests use a linear ease so that the expected value is simple
 * proportion.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/tween_engine.h"
#include "engine/core/log.h"

using namespace engine;

namespace {

// Quarter-second frames keep every sampled time exact in binary.
constexpr float kTweenStep = 0.25f;

class TweenBasics : public ::testing::Test {
protected:
    // Rounds to a whole number of frames, so Run(0.5f) is two frames of 0.25 s. Pass multiples of
    // dt, or the time actually run differs from the time asked for.
    void Run(float seconds, float dt = kTweenStep) {
        const int n = static_cast<int>(std::lround(seconds / dt));
        for (int i = 0; i < n; ++i)
            scene.Frame(dt);
    }
    // Must stay first: members initialise in declaration order, and the engine reference, the box
    // and tf are all obtained from scene.
    Scene scene;
    TweenEngine& tweens = TweenEngine::Of(scene);
    SceneObject* box = scene.CreateObject("box");
    Transform& tf = box->transform();
};

void ExpectVec(const Vec3& a, const Vec3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST_F(TweenBasics, MoveReachesItsEndAtItsDurationAndNotBefore) {
    int completes = 0;
    TweenHandle t =
        tweens.Move(tf, {10, 0, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completes; });
    // Stops one frame short of the end. Frame 59 is at 59/60 s, which gives x = 9.833, so the
    // strict comparison holds up to there.
    for (int frame = 1; frame < 60; ++frame) {
        scene.Frame(1.0f / 60);
        ASSERT_LT(tf.position().x, 10.0f) << "frame " << frame;
        ASSERT_TRUE(t.IsActive());
    }
    EXPECT_NEAR(tf.position().x, 59.0f / 6.0f, 1e-3f);
    // Sixty float steps of 1/60 need not add up to exactly 1, yet the tween has to end on this
    // frame and not one later.
    scene.Frame(1.0f / 60);
    EXPECT_EQ(tf.position().x, 10.0f) << "lands exactly on the end value";
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(t.IsActive());
    // Another second of frames shows that a finished tween does not fire OnComplete again.
    Run(1);
    EXPECT_EQ(completes, 1);
}

TEST_F(TweenBasics, ValueIsTheSameAtAGivenTimeWhateverTheFrameRate) {
    // A wobbly ease with yoyo loops and a delay: any per-frame accumulation error would show.
    auto sample = [](float fps) {
        Scene s;
        Transform& t = s.CreateObject("o")->transform();
        TweenEngine::Of(s)
            .Move(t, {3, -2, 7}, 0.7f)
            .SetEase(Ease::OutElastic)
            .SetLoops(4, LoopType::Yoyo)
            .SetDelay(0.3f);
        // 1.8 s is a whole number of frames at each tested rate, from 432 at 240 fps to 18 at 10
        // fps. Less the 0.3 s delay it leaves 1.5 s, which is 0.1 s into the third 0.7 s loop.
        const int frames = static_cast<int>(std::lround(1.8f * fps));
        for (int i = 0; i < frames; ++i)
            s.Frame(1.0f / fps);
        return t.position();
    };
    const Vec3 reference = sample(240);
    for (float fps : {120.0f, 60.0f, 30.0f, 20.0f, 10.0f}) {
        SCOPED_TRACE(fps);
        // The looser tolerance leaves room for rounding, since each rate sums a different number
        // of float steps.
        ExpectVec(sample(fps), reference, 2e-3f);
    }
}

TEST_F(TweenBasics, LocalAndAxisMovesTouchOnlyWhatTheySay) {
    SceneObject* parent = scene.CreateObject("parent");
    parent->transform().SetPosition({100, 0, 0});
    Transform& child = scene.CreateObject("child", &parent->transform())->transform();
    child.SetLocalPosition({1, 2, 3});
    tweens.LocalMove(child, {5, 2, 3}, 1).SetEase(Ease::Linear);
    tf.SetPosition({1, 2, 3});
    tweens.MoveY(tf, 6, 1).SetEase(Ease::Linear);
    // Half way, the child's local x has gone from 1 to 3, which is 103 in the world under the
    // parent at 100, and the box's y from 2 to 4.
    Run(0.5f);
    ExpectVec(child.localPosition(), {3, 2, 3});
    ExpectVec(child.position(), {103, 2, 3});
    ExpectVec(tf.position(), {1, 4, 3});

    // World axis move of a child: its world X follows, its parent does not move.
    tweens.MoveX(child, 0, 1).SetEase(Ease::Linear);
    // The LocalMove above has half a second left and writes the same child's position. It ends
    // before the MoveX does, so the final x is the MoveX's.
    Run(2);
    EXPECT_NEAR(child.position().x, 0, 1e-4f);
    ExpectVec(parent->transform().position(), {100, 0, 0});
}

TEST_F(TweenBasics, ScaleUniformAndPerAxis) {
    tweens.Scale(tf, 3.0f, 1).SetEase(Ease::Linear);
    Run(0.5f);
    ExpectVec(tf.localScale(), {2, 2, 2});
    // Finishes the first scale before the next one starts, so that two tweens never write the same
    // scale.
    Run(0.5f);
    tweens.Scale(tf, Vec3{0.8f, 0.8f, 0}, 1).SetEase(Ease::Linear);
    Run(1);
    ExpectVec(tf.localScale(), {0.8f, 0.8f, 0});
}

TEST_F(TweenBasics, RotateShortestTurnsTheShortWayAndEulerModeSpinsFully) {
    // From 350 to 10 degrees the short way is 20 degrees forward, so the midpoint is 360, the same
    // as no rotation. Going the long way would put it at 180.
    tf.SetLocalEulerAngles({0, 0, 350});
    tweens.LocalRotate(tf, Vec3{0, 0, 10}, 1).SetEase(Ease::Linear);
    Run(0.5f);
    EXPECT_LT(Angle(tf.localRotation(), Quat::Identity()), 0.05f) << "went through 0, not 180";
    Run(0.5f);
    EXPECT_LT(Angle(tf.localRotation(), Quat::Euler(0, 0, 10)), 0.05f);

    // Rotate-by in Euler mode: two full turns, a quarter of the way is half a turn.
    tf.SetLocalRotation(Quat::Identity());
    tweens.LocalRotateBy(tf, {0, 720, 0}, 1).SetEase(Ease::Linear);
    Run(0.25f);
    EXPECT_LT(Angle(tf.localRotation(), Quat::Euler(0, 180, 0)), 0.05f);
    // Two full turns end where they began, so this end check alone could not tell a full spin from
    // no movement. The quarter-way check above settles that.
    Run(0.75f);
    EXPECT_LT(Angle(tf.localRotation(), Quat::Identity()), 0.05f);

    // World rotation to a quaternion, under a turned parent.
    SceneObject* parent = scene.CreateObject("parent");
    // With the parent turned by 90 degrees, writing the target as a local rotation would give the
    // wrong world rotation.
    parent->transform().SetRotation(Quat::Euler(0, 90, 0));
    Transform& child = scene.CreateObject("child", &parent->transform())->transform();
    tweens.Rotate(child, Quat::Euler(30, 0, 0), 1);
    Run(1);
    EXPECT_LT(Angle(child.rotation(), Quat::Euler(30, 0, 0)), 0.05f);
}

TEST_F(TweenBasics, ValueTweensForEveryType) {
    float f = 2;
    Vec2 v2{0, 0};
    Vec3 v3{1, 1, 1};
    Color c = Color::White();
    Quat q;
    // The getters and setters hold references to the locals above, so frames may only run while
    // those are in scope.
    tweens.To([&] { return f; }, [&](float x) { f = x; }, 4.0f, 1).SetEase(Ease::Linear);
    tweens.To([&] { return v2; }, [&](Vec2 x) { v2 = x; }, Vec2{10, -10}, 1).SetEase(Ease::Linear);
    tweens.To([&] { return v3; }, [&](Vec3 x) { v3 = x; }, Vec3{3, 3, 3}, 1).SetEase(Ease::Linear);
    tweens.To([&] { return c; }, [&](Color x) { c = x; }, Color{1, 1, 1, 0}, 1)
        .SetEase(Ease::Linear);
    tweens.To([&] { return q; }, [&](Quat x) { q = x; }, Quat::Euler(0, 90, 0), 1)
        .SetEase(Ease::Linear);
    Run(0.5f);
    EXPECT_NEAR(f, 3, 1e-5f);
    EXPECT_NEAR(v2.x, 5, 1e-5f);
    EXPECT_NEAR(v2.y, -5, 1e-5f);
    ExpectVec(v3, {2, 2, 2});
    EXPECT_NEAR(c.a, 0.5f, 1e-5f);
    // Red starts and ends at 1, so it is compared exactly: blending equal ends must not drift.
    EXPECT_EQ(c.r, 1.0f);
    EXPECT_LT(Angle(q, Quat::Euler(0, 45, 0)), 0.05f);
}

TEST_F(TweenBasics, DelayHoldsTheStartAndOnStart) {
    tf.SetPosition({1, 0, 0});
    int starts = 0;
    TweenHandle t =
        tweens.MoveX(tf, 5, 1).SetEase(Ease::Linear).SetDelay(0.5f).OnStart([&] { ++starts; });
    Run(0.25f);
    EXPECT_EQ(tf.position().x, 1.0f);
    EXPECT_EQ(starts, 0);
    // Elapsed counts from the end of the delay, not from the creation of the tween.
    EXPECT_EQ(t.Elapsed(), 0.0f);
    tf.SetPosition({2, 0, 0});  // the start value is read when the delay ends
    // The second quarter second uses up the delay exactly. OnStart fires on this frame with no
    // tween time spent, so x is still the new start, 2.
    Run(0.25f);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(tf.position().x, 2.0f);
    // A quarter of the way from 2 to 5 is 2.75. Had the start been read at creation, it would be 2
    // here.
    Run(0.25f);
    EXPECT_NEAR(tf.position().x, 2.75f, 1e-5f);
    EXPECT_NEAR(t.Elapsed(), 0.25f, 1e-6f);
    Run(1);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(tf.position().x, 5.0f);
}

TEST_F(TweenBasics, UnscaledTweensIgnoreTheTimeScale) {
    Transform& other = scene.CreateObject("other")->transform();
    tweens.MoveX(tf, 1, 1).SetEase(Ease::Linear).SetUnscaledTime();
    tweens.MoveX(other, 1, 1).SetEase(Ease::Linear);
    scene.time().timeScale = 0;  // a paused game: only real-time tweens move
    Run(0.5f);
    EXPECT_NEAR(tf.position().x, 0.5f, 1e-5f);
    EXPECT_EQ(other.position().x, 0.0f);
    scene.time().timeScale = 0.5f;
    // At half scale, 0.5 s of frames gives the scaled tween 0.25 s, while the unscaled one gets
    // the full 0.5 s and finishes.
    Run(0.5f);
    EXPECT_NEAR(tf.position().x, 1.0f, 1e-5f);
    EXPECT_NEAR(other.position().x, 0.25f, 1e-5f);
}

TEST_F(TweenBasics, FromStartsAtTheGivenValueAtOnceAndEndsAtTheCurrentOne) {
    tf.SetPosition({1, 1, 1});
    // From swaps the ends: the given 5 becomes the start and the current 1 becomes the target, so
    // half way is 3.
    tweens.Move(tf, {5, 5, 5}, 1).SetEase(Ease::Linear).From();
    ExpectVec(tf.position(), {5, 5, 5});  // no frame shows the old pose first
    Run(0.5f);
    ExpectVec(tf.position(), {3, 3, 3});
    Run(0.5f);
    ExpectVec(tf.position(), {1, 1, 1});

    // Relative From: start at an offset from here, come back here.
    tweens.MoveX(tf, 2, 1).SetEase(Ease::Linear).SetRelative().From();
    // The offset of 2 is added to the current x of 1, so the tween begins at 3 and returns to 1.
    EXPECT_NEAR(tf.position().x, 3, 1e-5f);
    Run(1);
    EXPECT_NEAR(tf.position().x, 1, 1e-5f);
}

TEST_F(TweenBasics, RelativeAndSpeedBased) {
    tf.SetPosition({1, 0, 0});
    tweens.MoveX(tf, 2, 1).SetEase(Ease::Linear).SetRelative();
    Run(1);
    EXPECT_NEAR(tf.position().x, 3, 1e-5f);

    // 4 units at 2 units per second: two seconds.
    TweenHandle t = tweens.Move(tf, {3, 4, 0}, 2.0f).SetEase(Ease::Linear).SetSpeedBased();
    // With SetSpeedBased the third argument of Move is a speed, not a duration. After 1.75 s at 2
    // units per second, y is 3.5.
    Run(1.75f);
    EXPECT_TRUE(t.IsActive());
    EXPECT_NEAR(tf.position().y, 3.5f, 1e-4f);
    Run(0.25f);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(tf.position().y, 4.0f);
}

TEST_F(TweenBasics, ZeroDurationCompletesOnTheFirstFrame) {
    int completes = 0;
    tweens.Scale(tf, 0.5f, 0).OnComplete([&] { ++completes; });
    // One frame has to run before the result is checked. A NaN from dividing by the zero duration
    // would fail the comparison below.
    scene.Frame(kTweenStep);
    ExpectVec(tf.localScale(), {0.5f, 0.5f, 0.5f});
    EXPECT_EQ(completes, 1);
}

TEST_F(TweenBasics, BadDurationsLogAndPlayAsZero) {
    // Has to exist before the tweens are made, because the bad durations are logged during the
    // calls and counted before any frame runs.
    LogCapture log;
    TweenHandle t = tweens.MoveX(tf, 3, -1);
    // NaN compares false with everything, so a plain test for less than zero would let it through.
    tweens.MoveY(tf, 3, std::nanf(""));
    EXPECT_EQ(log.Count("Tween duration"), 2);
    EXPECT_EQ(t.Duration(), 0.0f);
    scene.Frame(kTweenStep);
    ExpectVec(tf.position(), {3, 3, 0});
}

// A tween made while a frame runs first moves in the next frame, like a timed routine.
class Starter : public Component {
    ENGINE_COMPONENT(Starter)
public:
    void Update() override {
        // Without this guard each frame would start another MoveX from wherever the object had got
        // to.
        if (started) return;
        started = true;
        TweenEngine::Of(scene()).MoveX(transform(), 1, 1).SetEase(Ease::Linear);
    }
    bool started = false;
};

TEST_F(TweenBasics, ATweenMadeDuringAFrameWaitsForTheNext) {
    box->AddComponent<Starter>();
    // Update creates the tween during this frame, so x stays at 0. The next frame gives it its
    // first 0.25 s.
    scene.Frame(kTweenStep);
    EXPECT_EQ(tf.position().x, 0.0f);
    scene.Frame(kTweenStep);
    EXPECT_NEAR(tf.position().x, 0.25f, 1e-6f);
}

TEST_F(TweenBasics, DefaultEaseAppliesToNewTweens) {
    EXPECT_EQ(tweens.defaultEase(), Ease::OutQuad);
    tweens.MoveX(tf, 1, 1);
    Run(0.5f);
    // OutQuad at the half is 1 - 0.5 * 0.5 = 0.75, while a linear ease would give 0.5.
    EXPECT_NEAR(tf.position().x, 0.75f, 1e-5f);
    tweens.SetDefaultEase(Ease::Linear);
    Transform& other = scene.CreateObject("other")->transform();
    tweens.MoveX(other, 1, 1);
    Run(0.5f);
    EXPECT_NEAR(other.position().x, 0.5f, 1e-5f);
}

TEST_F(TweenBasics, CurveEase) {
    auto curve =
        std::make_shared<const EaseCurve>(EaseCurve::Smooth({{0, 0}, {0.5f, 0.9f}, {1, 1}}));
    tweens.MoveX(tf, 10, 1).SetEase(curve);
    // Samples at the middle key, where the curve is 0.9, so the expected 9 does not depend on how
    // the curve is smoothed between keys.
    Run(0.5f);
    EXPECT_NEAR(tf.position().x, 9.0f, 1e-4f);
}

}  // namespace
