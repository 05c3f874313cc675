// Cost of one Aim: ten probe rays around the finger plus the parallax ray, in a level-sized
// field of enemy bones and walls, with the finger on empty ground (the worst case: every
// probe misses).
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/layers.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/input/finger.h"
#include "engine/physics/box_collider.h"
#include "engine/platform/settings_service.h"
#include "engine/render/camera.h"
#include "game/base/scene_singleton.h"
#include "game/data/data_manager.h"
#include "game/data/game_layers.h"
#include "game/player/player.h"

namespace {

using engine::Vec3;

void BM_Aim(benchmark::State& state) {
    GameLayers::Register();
    engine::InstallSettings(engine::SettingsStore::OpenInMemory());
    SceneSingletonRegistry::ResetAll();
    engine::Scene scene;
    scene.MakeCurrent();
    engine::SceneObject* camObj = scene.CreateObject("Main Camera");
    camObj->SetTag("MainCamera");
    camObj->transform().SetPosition({0, 2.5f, 0});
    camObj->AddComponent<engine::Camera>()->SetScreenSize(1080, 1920);
    engine::Random rng(7);
    for (int i = 0; i < 300; ++i) {  // twenty soldiers' worth of bones, and walls
        engine::SceneObject* o = scene.CreateObject("box");
        o->SetLayer(engine::Layers::NameToLayer(i % 3 ? "Enemy" : "Obstacle"));
        o->transform().SetPosition(
            {rng.Range(-10.0f, 10.0f), rng.Range(0.0f, 3.0f), rng.Range(8.0f, 60.0f)});
        o->AddComponent<engine::BoxCollider>()->SetSize({0.3f, 0.3f, 0.3f});
    }
    engine::SceneObject* ground = scene.CreateObject("ground");
    ground->SetLayer(engine::Layers::NameToLayer("Ground"));
    ground->transform().SetPosition({0, -0.5f, 30});
    ground->AddComponent<engine::BoxCollider>()->SetSize({40, 1, 80});
    engine::SceneObject* po = scene.CreateObject("Player");
    engine::SceneObject* gun = scene.CreateObject("gun", &po->transform());
    gun->transform().SetLocalPosition({0.2f, 2.2f, 0.6f});
    Player* player = po->AddComponent<Player>();
    scene.Frame(0.02f);
    auto finger = std::make_shared<engine::Finger>();
    finger->screenPosition = {540, 500};  // on the ground just ahead
    for (auto _ : state) {
        player->aim.touchFinger = finger;
        benchmark::DoNotOptimize(player->Aim(false));
    }
    engine::InstallSettings(nullptr);
}
BENCHMARK(BM_Aim);

}  // namespace
