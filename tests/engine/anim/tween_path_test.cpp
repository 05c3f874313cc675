/*
 * Checks tweens that follow waypoints: even speed along straight and curved paths, facing along
 * the path, local and relative waypoints, and paths with no length. Tests start a path from the
 * transform's current position, step frames, and compare position or heading with the distance
 * covered by then. RunTo takes a time since the start of the test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/anim/tween_engine.h"

using namespace engine;

namespace {

class TweenPathTest : public ::testing::Test {
protected:
    void RunTo(float t, float dt = 0.25f) {
        // The slack stops rounding in the summed steps from adding a frame.
        while (now + 1e-6f < t) {
            scene.Frame(dt);
            now += dt;
        }
    }
    Scene scene;
    TweenEngine& tweens = TweenEngine::Of(scene);
    Transform& tf = scene.CreateObject("o")->transform();
    float now = 0;
};

void ExpectNearVec(const Vec3& a, const Vec3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST_F(TweenPathTest, LinearPathMovesAtConstantSpeedThroughItsCorners) {
    PathOptions linear;
    linear.type = PathType::Linear;
    // The first waypoint repeats the start; it adds no empty stretch.
    tweens.Path(tf, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, 2, linear).SetEase(Ease::Linear);
    // The two legs total 20 units in 2 s, so 0.5 s covers 5 units and the corner is reached at 1
    // s.
    RunTo(0.5f);
    ExpectNearVec(tf.position(), {5, 0, 0});
    RunTo(1);
    ExpectNearVec(tf.position(), {10, 0, 0});
    RunTo(1.5f);
    ExpectNearVec(tf.position(), {10, 5, 0});
    RunTo(2);
    // A tolerance of 0 demands the exact last waypoint, not a value near it.
    ExpectNearVec(tf.position(), {10, 10, 0}, 0);
}

TEST_F(TweenPathTest, CurvedPathPassesThroughItsWaypointsAtEvenSpeed) {
    tf.SetPosition({0, 0, 0});
    const Vec3 mid{5, 3, 0}, end{10, 0, 2};
    tweens.Path(tf, {mid, end}, 1).SetEase(Ease::Linear);
    float closest = 1e9f;
    std::vector<float> steps;
    Vec3 prev = tf.position();
    for (int i = 0; i < 100; ++i) {
        scene.Frame(0.01f);
        // The frames need not land on the waypoint. Steps are about 0.12 units long, so the
        // nearest sample can miss it by about 0.06, hence the limit of 0.1 below.
        closest = std::min(closest, Distance(tf.position(), mid));
        steps.push_back(Distance(tf.position(), prev));
        prev = tf.position();
    }
    EXPECT_LT(closest, 0.1f);
    ExpectNearVec(tf.position(), end, 1e-3f);
    const auto [lo, hi] = std::minmax_element(steps.begin(), steps.end());
    // The longest step may exceed the shortest by at most a tenth. Giving both legs equal time
    // without measuring the curve would let the speed vary along it.
    EXPECT_LT(*hi / *lo, 1.1f) << "arc-length table keeps the speed even";
}

TEST_F(TweenPathTest, LookAheadFacesAlongThePath) {
    PathOptions opts;
    opts.type = PathType::Linear;
    opts.lookAhead = 0.05f;
    tweens.Path(tf, {{10, 0, 0}, {10, 0, 10}}, 2, opts).SetEase(Ease::Linear);
    // At 10 units per second this is the middle of the first leg, heading along x. At 1.5 s it is
    // the middle of the second, heading along z.
    RunTo(0.5f);
    EXPECT_GT(Dot(tf.forward(), Vec3::Right()), 0.999f);
    RunTo(1.5f);
    EXPECT_GT(Dot(tf.forward(), Vec3::Forward()), 0.999f);
    // At the end no path is left ahead to aim at, so the heading cannot come from a point further
    // on.
    RunTo(2);
    EXPECT_GT(Dot(tf.forward(), Vec3::Forward()), 0.999f) << "keeps the last heading at the end";
}

TEST_F(TweenPathTest, SpeedBasedRelativeLocalPath) {
    SceneObject* parent = scene.CreateObject("parent");
    parent->transform().SetPosition({100, 0, 0});
    Transform& child = scene.CreateObject("child", &parent->transform())->transform();
    child.SetLocalPosition({1, 0, 0});
    PathOptions opts;
    opts.type = PathType::Linear;
    opts.local = true;
    // 8 units at 4 per second, offsets from the start.
    TweenHandle t = tweens.Path(child, {{0, 4, 0}, {0, 8, 0}}, 4, opts)
                        .SetRelative()
                        .SetSpeedBased()
                        .SetEase(Ease::Linear);
    // Both waypoints are offsets from the start at (1, 0, 0), not from each other: the path ends
    // at y = 8, where chained offsets would end at 12.
    RunTo(1);
    ExpectNearVec(child.localPosition(), {1, 4, 0});
    EXPECT_TRUE(t.IsActive());
    RunTo(2);
    ExpectNearVec(child.localPosition(), {1, 8, 0});
    ExpectNearVec(child.position(), {101, 8, 0});
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenPathTest, OneWaypointOrNoneIsSafe) {
    tf.SetPosition({1, 1, 1});
    // Neither path has any length, so a division by the length would give NaN, which fails the
    // comparison below.
    tweens.Path(tf, {}, 1);
    tweens.Path(tf, {{1, 1, 1}}, 1);
    RunTo(2);
    ExpectNearVec(tf.position(), {1, 1, 1});
}

}  // namespace
