/*
 * Follows effects from spawn to removal: the manager builds an object from a template path, the
 * test steps the scene in 0.02 s frames, and a handle tells when the object is gone. Component
 * registration, the asset root and the current scene are all set up before the first spawn. Cached
 * resources and scene singletons are dropped as well, so no test depends on what an earlier one
 * loaded.
 */
#include <gtest/gtest.h>

#include "engine/assets/resources.h"
#include "engine/core/asset_paths.h"
#include "engine/core/build_paths.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/register_physics.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_components.h"
#include "game/base/effect_manager.h"
#include "game/base/particle_auto_destroy.h"
#include "game/game_flow/game_components.h"

namespace {

class FxEffectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::RegisterPhysicsComponents();
        engine::RegisterRenderComponents();
        RegisterGameComponents();
        engine::SetAssetRoot(std::filesystem::path(engine::BuildSourceDir()) / "assets");
        engine::Resources::ReleaseAll();
        SceneSingletonRegistry::ResetAll();
        scene.MakeCurrent();
    }
    // Runs before the scene member is destroyed, so the cache is emptied while the scene still
    // exists.
    void TearDown() override { engine::Resources::ReleaseAll(); }
    engine::Scene scene;
};

// Every effect the manager names plays once at the given place and then removes itself.
TEST_F(FxEffectsTest, EachShippedEffectPlaysAndRemovesItself) {
    EffectManager* fx = EffectManager::Instance();
    ASSERT_NE(fx, nullptr);
    for (const std::string& path : {fx->EnemyBombEffectTemplate, fx->EnemyBombHeadEffectTemplate,
                                    fx->LevelSucceedEffectTemplate, fx->ShootEffectTemplate,
                                    fx->NailedIronEffectTemplate, fx->ShootDiamondEffectTemplate}) {
        SCOPED_TRACE(path);
        engine::SceneObject* o = fx->Spawn(path, {1, 2, 3});
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->transform().position(), (engine::Vec3{1, 2, 3}));
        // Exactly one, so an effect never carries two components that would both try to remove it.
        EXPECT_EQ(o->GetComponents<ParticleAutoDestroy>().size(), 1u);
        auto* ps = o->GetComponent<engine::ParticleSystem>();
        ASSERT_NE(ps, nullptr);
        // A looping system would not run out by itself, and the wait for removal below relies on
        // it ending.
        EXPECT_FALSE(ps->looping);
        // The raw pointer must not be used once the effect has removed itself; the handle turns
        // false at that point and can still be tested.
        engine::Handle<engine::SceneObject> h(o);
        scene.Frame(0.02f);
        scene.Frame(0.02f);
        EXPECT_GT(ps->particleCount(), 0);
        // Stops as soon as the handle is empty, so 200 frames is a limit and not a fixed wait; an
        // effect still alive after that fails the check.
        for (int i = 0; i < 200 && h; ++i)  // 4 s at most
            scene.Frame(0.02f);
        EXPECT_FALSE(h);
    }
}

TEST_F(FxEffectsTest, MissingEffectGivesNothingWithOneLogLine) {
    engine::LogCapture log;
    // The static call takes the scene directly, so this path needs no manager instance. A missing
    // template gives null, and the log names the path.
    EXPECT_EQ(EffectManager::SpawnEffect(scene, "Effects/NoSuchEffect", {}), nullptr);
    EXPECT_TRUE(log.Contains("Effects/NoSuchEffect"));
    EXPECT_EQ(EffectManager::SpawnEffect(scene, "", {}), nullptr);
}

}  // namespace
