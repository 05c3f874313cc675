/*
 * Builds a small scene around a Game, a tagged main camera and a touch system, so that player
 * tests can inject fingers and step frames without loading a level. SetUp resets the scene
 * singletons and makes the scene current before it creates the Game and fetches the event bus. A
 * test then makes its player and enemies, injects touches and moves time on with Run. The pointers
 * kept here are not owned by the fixture and must not be used after it ends.
 */
#pragma once
// A tiny stage for player tests: the game controller, a main camera at a phone's size, the
// touch layer, and helpers to make a player, enemies and to run time.
#include <gtest/gtest.h>

#include "engine/anim/animator_components.h"
#include "engine/assets/resources.h"
#include "engine/audio/audio_components.h"
#include "engine/core/asset_paths.h"
#include "engine/core/build_paths.h"
#include "engine/core/scene.h"
#include "engine/input/touch.h"
#include "engine/physics/register_physics.h"
#include "engine/platform/settings_service.h"
#include "engine/render/camera.h"
#include "engine/render/render_components.h"
#include "game/base/event_manager.h"
#include "game/data/data_manager.h"
#include "game/data/game_layers.h"
#include "game/enemies/enemy.h"
#include "game/game_flow/game.h"
#include "game/game_flow/game_components.h"
#include "game/level/path_point.h"
#include "game/player/player.h"

// Says every point is over the interface.
class AllUiSink : public engine::PointerSink {
public:
    bool IsOverUi(engine::Vec2) override { return true; }
    void PointerDown(const engine::Finger&) override {}
    void PointerMove(const engine::Finger&) override {}
    void PointerUp(const engine::Finger&, bool) override {}
};

class PlayerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        GameLayers::Register();
        engine::RegisterPhysicsComponents();
        engine::RegisterRenderComponents();
        engine::RegisterAnimComponents();
        engine::RegisterAudioComponents();
        RegisterGameComponents();
        engine::SetAssetRoot(std::filesystem::path(engine::BuildSourceDir()) / "assets");
        // Settings kept in memory start empty for each test and leave nothing on disk; TearDown
        // takes the store out again.
        engine::InstallSettings(engine::SettingsStore::OpenInMemory());
        SceneSingletonRegistry::ResetAll();
        scene.MakeCurrent();
        game = scene.CreateObject("Game")->AddComponent<Game>();
        bus = EventManager::Instance();
        // Counting the event, not just noting it, lets a test check that the run starts exactly
        // once.
        bus->On(CTEventType::START_GAME, CallBack([this](const EventArgs&) { ++starts; }));
        engine::SceneObject* camObj = scene.CreateObject("Main Camera");
        camObj->SetTag("MainCamera");
        camera = camObj->AddComponent<engine::Camera>();
        // The camera and the touch system need the same size, since touch positions become camera
        // rays. Center() is the middle of this size.
        camera->SetScreenSize(1440, 2560);
        touch = &scene.GetOrAddSystem<engine::Touch>();
        touch->SetScreenSize(1440, 2560);
    }
    void TearDown() override {
        engine::Resources::ReleaseAll();
        engine::InstallSettings(nullptr);
    }
    Player* MakePlayer(int weapon, const engine::Vec3& at = {0, -2.5f, 0}) {
        // The weapon is chosen before the Player exists, because the player takes it from here;
        // the frame below lets it start before the caller gets it.
        DataManager::Instance()->SetUseWeaponID(weapon);
        engine::SceneObject* o = scene.CreateObject("Player");
        o->transform().SetPosition(at);
        engine::SceneObject* gun = scene.CreateObject("gun", &o->transform());
        gun->transform().SetLocalPosition({0.2f, 2.2f, 0.6f});
        Player* p = o->AddComponent<Player>();
        scene.Frame(0.02f);
        return p;
    }
    // Runs no frame itself, so lookPathPoint is set before the enemy's first one.
    Enemy* MakeEnemy(PathPoint* point, const char* name, const engine::Vec3& at) {
        engine::SceneObject* e = scene.CreateObject(name);
        e->transform().SetPosition(at);
        Enemy* enemy = e->AddComponent<Enemy>();
        enemy->lookPathPoint = point;
        return enemy;
    }
    void Run(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += 0.02f)
            scene.Frame(0.02f);
    }
    engine::Vec2 Center() const { return {720, 1280}; }

    engine::Scene scene;
    Game* game = nullptr;
    EventManager* bus = nullptr;
    engine::Camera* camera = nullptr;
    engine::Touch* touch = nullptr;
    int starts = 0;
};
