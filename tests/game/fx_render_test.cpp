// Nails and effects drawn for real in an offscreen window, written out as a picture to look
// at: nails stuck in a wall, one in flight with its trail, a spark, a burst and confetti.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/assets/resources.h"
#include "engine/core/asset_paths.h"
#include "engine/core/build_paths.h"
#include "engine/core/layers.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/register_physics.h"
#include "engine/render/camera.h"
#include "engine/render/gl_render_device.h"
#include "engine/render/image_io.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_components.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"
#include "game/base/effect_manager.h"
#include "game/data/game_layers.h"
#include "game/game_flow/game_components.h"
#include "game/player/projectiles/bullet.h"

using engine::Vec3;

namespace {

// Asserts only that the device, the nail template and the picture file come through; how the
// picture looks is left to the eye.
TEST(FxRenderTest, NailsAndEffectsDrawn) {
    engine::WindowSettings ws;
    ws.offscreen = true;
    ws.title = "nails";
    auto window = engine::Window::Open(ws);
    if (!window) GTEST_SKIP() << "no GL context on this machine";
    // The context has to be current before the render device is created, as GL calls act on the
    // current context.
    window->MakeCurrent();
    auto device = engine::CreateGlRenderDevice(false);
    ASSERT_TRUE(device);
    engine::Renderer renderer(std::move(device));

    // Layers and component types are registered before any template is loaded, because templates
    // refer to their components by type name.
    GameLayers::Register();
    engine::RegisterPhysicsComponents();
    engine::RegisterRenderComponents();
    RegisterGameComponents();
    engine::SetAssetRoot(std::filesystem::path(engine::BuildSourceDir()) / "assets");
    // Cached templates and scene singletons are shared by the whole process, so leftovers from
    // earlier tests are dropped before this scene is made.
    engine::Resources::ReleaseAll();
    SceneSingletonRegistry::ResetAll();
    engine::Scene scene;
    scene.MakeCurrent();
    engine::SceneObject* cam = scene.CreateObject("Camera");
    cam->transform().SetPosition({3.5f, 1.5f, 2});
    cam->transform().SetEulerAngles({5, -35, 0});
    cam->AddComponent<engine::Camera>()->backgroundColor = {0.2f, 0.22f, 0.28f, 1};
    scene.CreateObject("Sun")->AddComponent<engine::Light>();
    scene.FindObjectOfType<engine::Light>()->transform().SetEulerAngles({40, -30, 0});

    engine::SceneObject* wall = scene.CreateObject("wall");
    wall->SetLayer(engine::Layers::NameToLayer("Obstacle"));
    wall->SetTag("Obstacle");
    wall->transform().SetPosition({0, 1.5f, 8});
    wall->AddComponent<engine::BoxCollider>()->SetSize({6, 3, 0.2f});
    // The look on an unscaled child: nails parented to the wall keep their shape.
    engine::SceneObject* face = scene.CreateObject("face", &wall->transform());
    // Same size as the collider, so the drawn wall and the solid one coincide. Its near face lies
    // at z = 8 - 0.1 = 7.9.
    face->transform().SetLocalScale({6, 3, 0.2f});
    auto* wr = face->AddComponent<engine::MeshRenderer>();
    wr->mesh = "Box";
    wr->material()->SetColor({0.75f, 0.62f, 0.5f, 1});
    auto tpl = engine::Resources::LoadTemplate("Bullet/Bullet_4");
    ASSERT_TRUE(tpl);
    for (int i = 0; i < 6; ++i) {
        engine::SceneObject* n = tpl->Instantiate(scene);
        // Fans the six nails out: x runs from -0.1 to 0.15 and y cycles through -0.05, 0 and 0.05.
        // Over the 7.9 units to the wall this spreads them from about x = -0.8 to 1.2, well inside
        // its 6 by 3 face.
        const Vec3 dir = Vec3{-0.1f + 0.05f * i, 0.05f * (i % 3) - 0.05f, 1}.Normalized();
        n->transform().SetPosition({0, 1.5f, 0});
        n->transform().SetRotation(engine::Quat::LookRotation(dir));
        n->GetComponent<Bullet>()->bulletVelocity = dir * 40;
    }
    // 0.4 s at speed 40 is enough for 16 units, about twice the way to the wall, so the nails have
    // arrived before the picture is taken.
    for (int i = 0; i < 20; ++i)
        scene.Frame(0.02f);
    // Launched only now, so that it is still in the air: the six frames below carry it about 2.4
    // units, from z = 1 to roughly 3.4.
    engine::SceneObject* flying = tpl->Instantiate(scene);
    flying->transform().SetPosition({0.6f, 1.2f, 1});
    flying->GetComponent<Bullet>()->bulletVelocity = {0, 0, 20};
    EffectManager* fx = EffectManager::Instance();
    // Placed just in front of the wall's near face at 7.9; any deeper and the wall would cover the
    // spark.
    fx->Spawn(fx->NailedIronEffectTemplate, {-0.8f, 1.6f, 7.85f});
    fx->Spawn(fx->EnemyBombEffectTemplate, {1.5f, 1.0f, 6.5f});
    fx->Spawn(fx->LevelSucceedEffectTemplate, {-1.5f, 0, 6});
    // Gives the effects 0.12 s to emit and spread; drawn at once they would have had no time to
    // develop.
    for (int i = 0; i < 6; ++i)
        scene.Frame(0.02f);
    renderer.Render(scene, 540, 960);
    const engine::Image shot = renderer.Capture();
    ASSERT_TRUE(engine::WritePng(
        shot, std::filesystem::path(engine::BuildBinaryDir()) / "nails_and_effects.png"));
    // Empties the shared cache while the window and its context still exist, since the locals are
    // destroyed only after this line.
    engine::Resources::ReleaseAll();
}

}  // namespace
