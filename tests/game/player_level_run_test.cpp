// The shipped game scene and level 1 with the shipped player: the first touch starts the run,
// holding a finger over an enemy fires nails that fly and stick.
#include <gtest/gtest.h>

#include "engine/anim/animator_components.h"
#include "engine/assets/resources.h"
#include "engine/audio/audio_components.h"
#include "engine/core/asset_paths.h"
#include "engine/core/build_paths.h"
#include "engine/input/touch.h"
#include "engine/physics/register_physics.h"
#include "engine/platform/analytics.h"
#include "engine/platform/settings_service.h"
#include "engine/render/camera.h"
#include "engine/render/render_components.h"
#include "game/data/user_model.h"
#include "game/enemies/enemy.h"
#include "game/game_flow/game.h"
#include "game/game_flow/load_manager.h"
#include "game/game_flow/scenes.h"
#include "game/level/level.h"
#include "game/level/path_point.h"
#include "game/player/player.h"
#include "game/player/projectiles/bullet.h"

namespace {

class PlayerLevelRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Static state outlives a test, so singletons, caches and settings are reset before
        // LoadScene; the level would otherwise start from what the last test left.
        SceneSingletonRegistry::ResetAll();
        LoadManager::ResetForTests();
        engine::Analytics::Instance().Reset();
        engine::InstallSettings(engine::SettingsStore::OpenInMemory());
        UserModel::Instance()->Dispose();
        engine::SetAssetRoot(std::filesystem::path(engine::BuildSourceDir()) / "assets");
        engine::Resources::ReleaseAll();
        Level::ResetCacheForTests();
        scene.MakeCurrent();
        // The scenes have to be registered before LoadScene can find one by name.
        Scenes::RegisterAll(scene);
        scene.LoadScene(Scenes::kGame);
    }
    void TearDown() override {
        engine::Resources::ReleaseAll();
        Level::ResetCacheForTests();
        engine::InstallSettings(nullptr);
    }
    void Run(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += 1.0f / 60)
            scene.Frame(1.0f / 60);
    }
    engine::Scene scene;
};

TEST_F(PlayerLevelRunTest, FirstTouchStartsThenAHeldFingerNailsTheView) {
    // Gives the scene time to build the level and the player that the next checks read.
    Run(1.0f);
    Game* game = Game::Instance();
    ASSERT_TRUE(game->player);
    ASSERT_EQ(game->GetState(), GameState::None);
    Player* p = game->player.Get();
    ASSERT_TRUE(p->gunTf);
    EXPECT_EQ(p->gunTf->childCount(), 1u) << "a weapon is in hand";
    PathPoint* point = p->standPathPoint.Get();
    ASSERT_NE(point, nullptr);
    const engine::Vec3 d = p->transform().position() - point->transform().position();
    EXPECT_NEAR(d.x * d.x + d.z * d.z, 0.0f, 1e-6f) << "on the first point (hovering)";
    auto& touch = scene.GetOrAddSystem<engine::Touch>();
    engine::Camera* cam = engine::Camera::Main(scene);
    ASSERT_NE(cam, nullptr);
    // The middle of the width at 45% of the height; it serves the first touch and is the fallback
    // aim when no enemy is found.
    const engine::Vec2 mid{cam->screenWidth() / 2.0f, cam->screenHeight() * 0.45f};
    int f = touch.InjectDown(mid);
    Run(0.1f);
    touch.InjectUp(f);
    Run(0.1f);
    EXPECT_EQ(game->GetState(), GameState::Gaming);
    EXPECT_TRUE(game->bullets.empty()) << "the first touch fires nothing";
    // The range of 10000 is far beyond the distances in play, so it does not limit the search; the
    // result may still be null.
    Enemy* target = point->GetNearestEnemy(p->transform(), 10000);
    engine::Vec2 aim = mid;
    if (target) {
        // Aims one unit above the enemy's origin. The screen point is taken once and the finger
        // stays there, so an enemy that moves can leave it; hence the test asks for one stuck
        // nail, not for all.
        const engine::Vec3 s =
            cam->WorldToScreenPoint(target->transform().position() + engine::Vec3{0, 1, 0});
        aim = {s.x, s.y};
    }
    f = touch.InjectDown(aim);
    Run(2.0f);
    touch.InjectUp(f);
    // Nails still in flight at the release get time to land before they are counted.
    Run(1.5f);
    ASSERT_FALSE(game->bullets.empty());
    int stuck = 0;
    for (auto& h : game->bullets) {
        // A listed nail may already be gone, so the handle is checked before its Bullet is looked
        // up.
        Bullet* b = h ? h->GetComponent<Bullet>() : nullptr;
        if (b && !b->isMoving) ++stuck;
    }
    EXPECT_GT(stuck, 0) << "nails hit something and stopped";
    EXPECT_FALSE(p->aim.isShooting);
}

}  // namespace
