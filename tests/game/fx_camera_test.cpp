/*
 * Checks two camera effects: fading what stands between the camera and its target, and the impulse
 * that shakes the view. The camera keeps its default position and the target stands at z = 10, so
 * a wall at z = 5 blocks the line between them. The mask does its work inside scene.Frame, so the
 * fading tests move or set up objects first and read the alpha after a frame. The shake tests call
 * CameraShake directly and need no frame.
 */
#include <gtest/gtest.h>

#include "engine/camera/camera_impulse.h"
#include "engine/core/asset_paths.h"
#include "engine/core/build_paths.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/render/mesh_renderer.h"
#include "game/data/game_layers.h"
#include "game/enemies/camera_shake.h"
#include "game/player/fx/mask_camera.h"

using engine::Vec3;

namespace {

class FxCameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Layers are registered first because Wall() looks up "Obstacle" by name.
        GameLayers::Register();
        engine::SetAssetRoot(std::filesystem::path(engine::BuildSourceDir()) / "assets");
        scene.MakeCurrent();
        camera = scene.CreateObject("Main Camera");
        target = scene.CreateObject("player");
        target->transform().SetPosition({0, 0, 10});
        mask = camera->AddComponent<MaskCamera>();
        mask->Target = target;
    }
    // Colliders are 0.2 deep and 0.5 apart, so two of them on a wall at z = 5 cover 4.9 to 5.1 and
    // 5.4 to 5.6. They do not touch, and the line of sight crosses both.
    engine::SceneObject* Wall(float z, int colliders = 1) {
        engine::SceneObject* w = scene.CreateObject("wall");
        w->SetLayer(engine::Layers::NameToLayer("Obstacle"));
        w->transform().SetPosition({0, 0, z});
        w->AddComponent<engine::MeshRenderer>()->mesh = "Box";
        for (int i = 0; i < colliders; ++i) {
            auto* c = w->AddComponent<engine::BoxCollider>();
            c->SetSize({2, 2, 0.2f});
            c->SetCenter({0, 0, 0.5f * i});
        }
        return w;
    }
    static float Alpha(engine::SceneObject* o) {
        return o->GetComponent<engine::MeshRenderer>()->material(0)->color().a;
    }

    engine::Scene scene;
    engine::SceneObject* camera = nullptr;
    engine::SceneObject* target = nullptr;
    MaskCamera* mask = nullptr;
};

TEST_F(FxCameraTest, WallInTheWayIsFadedForThatFrameOnly) {
    engine::SceneObject* wall = Wall(5);
    scene.Frame(0.02f);
    EXPECT_FLOAT_EQ(Alpha(wall), 0.4f);
    ASSERT_EQ(mask->colliderObject.size(), 1u);
    wall->transform().SetPosition({10, 0, 5});  // out of the line of sight
    scene.Frame(0.02f);
    EXPECT_TRUE(mask->colliderObject.empty());
    EXPECT_FLOAT_EQ(Alpha(wall), 1.0f);
}

// Each collider hit adds an entry, so one wall counts twice. The second frame shows that the list
// is rebuilt and does not grow to 4, and that the alpha is not multiplied again, which would give
// 0.16.
TEST_F(FxCameraTest, ObjectWithTwoCollidersIsListedTwiceAndStaysFaded) {
    engine::SceneObject* wall = Wall(5, 2);
    scene.Frame(0.02f);
    scene.Frame(0.02f);
    EXPECT_EQ(mask->colliderObject.size(), 2u);
    EXPECT_FLOAT_EQ(Alpha(wall), 0.4f);
}

TEST_F(FxCameraTest, OnlyTheNamedLayersAreFaded) {
    // Replaces the layer list before the first frame; the wall is on "Obstacle", so it blocks the
    // line yet keeps its full alpha.
    mask->maskLayers = {"Enemy"};
    engine::SceneObject* wall = Wall(5);
    scene.Frame(0.02f);
    EXPECT_TRUE(mask->colliderObject.empty());
    EXPECT_FLOAT_EQ(Alpha(wall), 1.0f);
}

TEST_F(FxCameraTest, ShakeFiresAnImpulseFromTheShippedSignal) {
    engine::SceneObject* boss = scene.CreateObject("boss");
    CameraShake* shake = boss->AddComponent<CameraShake>();
    ASSERT_TRUE(shake->impulseSource);
    ASSERT_TRUE(shake->shakeAS);
    // The source is off until Shake() turns it on, and one call leaves exactly one live impulse in
    // the scene's system.
    EXPECT_FALSE(shake->impulseSource->enabled());
    EXPECT_GT(shake->impulseSource->signal.Duration(), 0.3f);
    shake->Shake();
    EXPECT_TRUE(shake->impulseSource->enabled());
    auto* impulses = scene.GetSystem<engine::CameraImpulses>();
    ASSERT_NE(impulses, nullptr);
    EXPECT_EQ(impulses->LiveCount(), 1u);
}

// An unknown signal name still gives a signal with a positive length, so a shake can play, and the
// log names the path that was not found.
TEST_F(FxCameraTest, MissingSignalFallsBackToTheDefaultShake) {
    engine::LogCapture log;
    engine::ShakeSignal s = CameraShake::LoadSignal("SignalSource/Nothing Here");
    EXPECT_GT(s.Duration(), 0);
    EXPECT_TRUE(log.Contains("SignalSource/Nothing Here"));
}

}  // namespace
