/*
 * Checks how an Animator splits a root bone's keyed movement between the bone and the object above
 * it. The fixture parses a one-state controller around an in-memory clip, and the tests step the
 * scene in fixed frames and compare the two transforms. With applyRootMotion off the object stays
 * put; with it on, the forward travel goes to the object and the bone keeps its place.
 */
#include <gtest/gtest.h>

#include "engine/anim/anim_clip_json.h"
#include "engine/anim/animator.h"
#include "engine/core/scene.h"

using namespace engine;
using nlohmann::json;

namespace {

// Exact in binary, so four frames land right on the clip's middle key at 0.5 s.
constexpr float kRootStep = 0.125f;

// The hips sway sideways, bob up and travel 2 units forward per pass.
json Travel(bool loop) {
    return {{"length", 1},
            {"loop", loop},
            {"tracks",
             {{{"bone", "Hips"}, {"position", {{0, 0, 1, 0}, {0.5, 0.2, 1.5, 1}, {1, 0, 1, 2}}}}}}};
}

class RootMotion : public ::testing::Test {
protected:
    void Use(bool loop) {
        std::string error;
        AnimClipLoader loader = [&](const std::string& name, std::string& err) {
            return ParseAnimClip(Travel(loop), name, err);
        };
        auto c = ParseAnimatorController(
            {{"rootBone", "Hips"}, {"layers", {{{"states", {{{"name", "Go"}, {"clip", "go"}}}}}}}},
            "Anim/Travel", loader, error);
        ASSERT_TRUE(c) << error;
        animator = actor->AddComponent<Animator>();
        animator->SetController(c);
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i)
            scene.Frame(kRootStep);
    }
    Scene scene;
    SceneObject* actor = scene.CreateObject("Actor");
    SceneObject* hips = scene.CreateObject("Hips", &actor->transform());
    Animator* animator = nullptr;
};

TEST_F(RootMotion, OffByDefaultTheRootKeepsItsPlaceHorizontally) {
    // At 0.5 s the keys hold x 0.2 and z 1, so a rest place of 0.1 and -0.3 shows that the
    // horizontal keys are left out.
    hips->transform().SetLocalPosition({0.1f, 1, -0.3f});
    Use(true);
    Run(4);
    const Vec3 p = hips->transform().localPosition();
    EXPECT_FLOAT_EQ(p.x, 0.1f);
    EXPECT_FLOAT_EQ(p.z, -0.3f);
    EXPECT_FLOAT_EQ(p.y, 1.5f);  // height is still driven
    EXPECT_EQ(actor->transform().position(), Vec3::Zero());
}

TEST_F(RootMotion, OnItMovesTheObjectByTheRootsTravelAcrossLoops) {
    Use(true);
    animator->applyRootMotion = true;
    actor->transform().SetEulerAngles({0, 90, 0});  // facing +X
    Run(4);
    EXPECT_NEAR(actor->transform().position().x, 1, 1e-4f);
    Run(16);  // 2.5 s: two and a half passes of 2 units
    EXPECT_NEAR(actor->transform().position().x, 5, 1e-4f);
    EXPECT_NEAR(actor->transform().position().y, 0, 1e-5f);
    EXPECT_NEAR(hips->transform().localPosition().z, 0, 1e-6f);
}

TEST_F(RootMotion, OneShotTravelStopsAtTheEnd) {
    Use(false);
    animator->applyRootMotion = true;
    // 40 frames are 5 s, five times the clip, so travel counted past the end would show as more
    // than 2.
    Run(40);
    EXPECT_NEAR(actor->transform().position().z, 2, 1e-4f);
}

}  // namespace
