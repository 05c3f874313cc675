// Draws the player's view with each hand weapon in an offscreen window: the weapon camera
// puts the model at the lower right, over the world. With PF_PLAYER_SHOTS=<dir> the frames
// are written there as weapon_<n>.png for a look by eye.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/anim/animator_components.h"
#include "engine/assets/resources.h"
#include "engine/audio/audio_components.h"
#include "engine/camera/camera_brain.h"
#include "engine/camera/virtual_camera.h"
#include "engine/core/asset_paths.h"
#include "engine/core/build_paths.h"
#include "engine/core/scene.h"
#include "engine/physics/register_physics.h"
#include "engine/platform/settings_service.h"
#include "engine/render/camera.h"
#include "engine/render/gl_render_device.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_components.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"
#include "game/base/res_manager.h"
#include "game/data/data_manager.h"
#include "game/data/game_layers.h"
#include "game/game_flow/game.h"
#include "game/game_flow/game_components.h"
#include "game/player/player.h"

namespace {

// Renders a player holding each weapon and judges the picture by its pixels. One offscreen window
// serves the whole suite, while each test gets its own renderer. Draw builds a fresh scene around
// one weapon and returns the captured frame, and Covered measures how much of a rectangle is not
// sky. The sky colour set in Draw and the one tested in Covered are the same colour in two forms
// and have to change together.
class PlayerWeaponViewTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        engine::WindowSettings s;
        s.offscreen = true;
        s.title = "weapon view";
        // The static pointer takes ownership and TearDownTestSuite deletes it. It stays null if no
        // window could be opened, which SetUp turns into a skip.
        window_ = engine::Window::Open(s).release();
    }
    static void TearDownTestSuite() {
        delete window_;
        window_ = nullptr;
    }
    void SetUp() override {
        if (!window_) GTEST_SKIP() << "no GL context on this machine";
        // GL calls need a current context, so this comes before the device is created.
        window_->MakeCurrent();
        auto device = engine::CreateGlRenderDevice(false);
        ASSERT_TRUE(device);
        renderer_ = std::make_unique<engine::Renderer>(std::move(device));
        GameLayers::Register();
        engine::RegisterPhysicsComponents();
        engine::RegisterRenderComponents();
        engine::RegisterAnimComponents();
        engine::RegisterAudioComponents();
        engine::RegisterCameraComponents();
        RegisterGameComponents();
        engine::SetAssetRoot(std::filesystem::path(engine::BuildSourceDir()) / "assets");
        // Settings live in memory, so the weapon chosen in Draw never reaches a save on disk.
        engine::InstallSettings(engine::SettingsStore::OpenInMemory());
        SceneSingletonRegistry::ResetAll();
    }
    void TearDown() override {
        // The renderer goes while the window still exists, as the window is deleted only after the
        // last test. This also runs after a skip, when the renderer is null and reset does
        // nothing.
        renderer_.reset();
        engine::Resources::ReleaseAll();
        engine::InstallSettings(nullptr);
    }

    // The view of a player holding `weapon` against an empty sky.
    engine::Image Draw(int weapon) {
        engine::Scene scene;
        scene.MakeCurrent();
        scene.CreateObject("Game")->AddComponent<Game>();
        // The weapon is saved before the player is instantiated, so it is already chosen when the
        // player comes to life.
        DataManager::Instance()->SetUseWeaponID(weapon);
        engine::SceneObject* cam = scene.CreateObject("Main Camera");
        cam->SetTag("MainCamera");
        auto* camera = cam->AddComponent<engine::Camera>();
        camera->clearFlags = engine::CameraClearFlags::SolidColor;
        // In bytes this is 0.55 x 255 = 140, 0.78 x 255 = 199 and 0.95 x 255 = 242, the values
        // Covered compares with.
        camera->backgroundColor = {0.55f, 0.78f, 0.95f, 1};
        camera->SetScreenSize(540, 960);
        cam->AddComponent<engine::CameraBrain>()->defaultBlendTime = 0;
        engine::SceneObject* sun = scene.CreateObject("Directional Light");
        sun->transform().SetEulerAngles({45, -30, 0});
        sun->AddComponent<engine::Light>()->type = engine::LightType::Directional;
        engine::TemplatePtr t = ResManager::LoadTemplate("Characters/Player");
        EXPECT_TRUE(t);
        // ASSERT macros cannot be used in a function that returns a value, so a failed load
        // returns an empty image and the width check in the test stops there.
        if (!t) return {};
        t->Instantiate(scene);
        // Ten frames of 1/30 s give the cameras and the weapon's pose a third of a second to
        // settle.
        for (int i = 0; i < 10; ++i)
            scene.Frame(1.0f / 30);
        renderer_->Render(scene, 540, 960);
        return renderer_->Capture();
    }

    static engine::Window* window_;
    std::unique_ptr<engine::Renderer> renderer_;
};

engine::Window* PlayerWeaponViewTest::window_ = nullptr;

// Share of pixels in a rectangle (fractions of the frame, y from the top) that are not the
// sky colour.
float Covered(const engine::Image& img, float x0, float x1, float y0, float y1) {
    int n = 0, hit = 0;
    // The end of each range is excluded: 0 to 0.5 of 960 rows covers rows 0 to 479.
    for (int y = int(y0 * img.height); y < int(y1 * img.height); ++y) {
        for (int x = int(x0 * img.width); x < int(x1 * img.width); ++x) {
            // Rows follow each other with four bytes a pixel: in a frame 540 wide, pixel (10, 2)
            // starts at (2 x 540 + 10) x 4 = 4360.
            const uint8_t* p = &img.pixels[size_t(y * img.width + x) * 4];
            ++n;
            // All three channels must lie within 11 steps of the sky; the bytes widen to int
            // first, so the differences may be negative.
            const bool sky =
                std::abs(p[0] - 140) < 12 && std::abs(p[1] - 199) < 12 && std::abs(p[2] - 242) < 12;
            hit += sky ? 0 : 1;
        }
    }
    // A rectangle without pixels counts as uncovered instead of dividing by zero.
    return n ? float(hit) / n : 0;
}

TEST_F(PlayerWeaponViewTest, EveryWeaponSitsAtTheLowerRight) {
    const char* dir = std::getenv("PF_PLAYER_SHOTS");
    for (int weapon : {1, 2, 3, 4, 5, 6, 7, 8, 1000}) {
        SCOPED_TRACE(weapon);
        engine::Image img = Draw(weapon);
        // Has to hold before Covered indexes the pixels.
        ASSERT_EQ(img.width, 540);
        // The rectangle is about 216 x 384 pixels, so 8 % asks for some 6600 that are not sky. The
        // clear area below is about 243 x 480, where 1 % allows fewer than 1170.
        EXPECT_GT(Covered(img, 0.55f, 0.95f, 0.55f, 0.95f), 0.08f)
            << "the model is at the lower right";
        EXPECT_LT(Covered(img, 0.0f, 0.45f, 0.0f, 0.5f), 0.01f)
            << "the rest of the view stays clear";
        if (dir) {
            std::filesystem::create_directories(dir);
            renderer_->CaptureToPng(std::filesystem::path(dir) /
                                    ("weapon_" + std::to_string(weapon) + ".png"));
        }
    }
}

}  // namespace
