// Scripted runs of real nail templates against a wall fixture.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/assets/resources.h"
#include "engine/core/asset_paths.h"
#include "engine/core/layers.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/register_physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_components.h"
#include "engine/render/trail_renderer.h"
#include "game/data/game_layers.h"
#include "game/game_flow/game.h"
#include "game/game_flow/game_components.h"
#include "game/player/projectiles/bullet.h"

using engine::Vec3;

namespace {

class NailWallRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameLayers::Register();
        engine::RegisterPhysicsComponents();
        engine::RegisterRenderComponents();
        RegisterGameComponents();
        engine::SetAssetRoot(std::filesystem::path(PF_SOURCE_DIR) / "assets");
        engine::Resources::ReleaseAll();
        SceneSingletonRegistry::ResetAll();
        Bullet::SetImpactResolver(nullptr);
        scene.MakeCurrent();
    }
    void TearDown() override { engine::Resources::ReleaseAll(); }

    // Like the shooter: an instance of the weapon's nail template, aimed and given its speed.
    static Bullet* Fire(engine::Scene& scene, int weapon, const Vec3& from, const Vec3& velocity) {
        auto tpl = engine::Resources::LoadTemplate("Bullet/Bullet_" + std::to_string(weapon));
        if (!tpl) return nullptr;
        engine::SceneObject* o = tpl->Instantiate(scene);
        o->transform().SetPosition(from);
        o->transform().SetRotation(engine::Quat::LookRotation(velocity.Normalized()));
        Bullet* b = o->GetComponent<Bullet>();
        if (b) b->bulletVelocity = velocity;
        return b;
    }

    engine::Scene scene;
};

TEST_F(NailWallRunTest, EveryNailTemplateIsAThinNailWithATrail) {
    for (int weapon : {1, 2, 3, 4, 5, 6, 7, 8, 1000}) {
        SCOPED_TRACE(weapon);
        Bullet* b = Fire(scene, weapon, {}, {0, 0, 30});
        ASSERT_NE(b, nullptr);
        scene.Frame(0.02f);
        EXPECT_NE(b->collisionMask() & engine::Layers::Mask("Obstacle"), 0);
        EXPECT_NE(b->collisionMask() & engine::Layers::Mask("Enemy"), 0);
        EXPECT_NE(b->predictCollisionMask(), 0);
        EXPECT_TRUE(b->_rigidbody && b->_rigidbody->isKinematic());
        EXPECT_TRUE(b->_collider && b->_collider->isTrigger());
        EXPECT_NE(b->sceneObject().GetComponentInChildren<engine::MeshRenderer>(), nullptr);
        engine::Transform* trail = b->transform().Find("trail");
        ASSERT_NE(trail, nullptr);
        EXPECT_NE(trail->sceneObject().GetComponent<engine::TrailRenderer>(), nullptr);
    }
}

// Fifty nails from one origin with a little seeded spread, one per frame: none gets through
// the wall, even when one step is far longer than the wall is thick.
TEST_F(NailWallRunTest, FiftyNailsStickInTheWallAndNoneGetsThrough) {
    for (float speed : {40.0f, 900.0f}) {
        SCOPED_TRACE(speed);
        engine::Scene run;
        run.MakeCurrent();
        engine::SceneObject* wall = run.CreateObject("wall");
        wall->SetLayer(engine::Layers::NameToLayer("Obstacle"));
        wall->SetTag("Obstacle");
        wall->transform().SetPosition({0, 1, 12});
        wall->AddComponent<engine::BoxCollider>()->SetSize({6, 4, 0.1f});
        engine::Random random(7);
        std::vector<Bullet*> nails;
        for (int i = 0; i < 50; ++i) {
            const Vec3 dir =
                Vec3{random.Range(-0.15f, 0.15f), random.Range(-0.1f, 0.1f), 1}.Normalized();
            Bullet* b = Fire(run, 3, {0, 1, 0}, dir * speed);
            ASSERT_NE(b, nullptr);
            nails.push_back(b);
            run.Frame(0.02f);
        }
        for (int i = 0; i < 100; ++i)
            run.Frame(0.02f);
        // A nail that meets the shaft of one already stuck glances off it, as designed; every
        // other one is in the wall with its tip on the face.
        int stuckInWall = 0;
        for (Bullet* b : nails) {
            ASSERT_FALSE(b->isMoving);
            EXPECT_LT(b->transform().position().z, 12.0f);
            if (b->transform().parent() != &wall->transform()) {
                EXPECT_EQ(b->sceneObject().layer(), engine::Layers::NameToLayer("GravityNail"));
                ASSERT_NE(b->hitInfo.object(), nullptr);
                EXPECT_EQ(b->hitInfo.object()->layer(), engine::Layers::NameToLayer("NailedNail"));
                continue;
            }
            ++stuckInWall;
            const Vec3 tip = b->transform().position() + b->Forward() * b->showDeep;
            EXPECT_NEAR(tip.z, 11.95f, 5e-3f);  // long engine rays are good to a few thousandths
            EXPECT_LE(std::abs(tip.x), 3.0f);
            EXPECT_LE(std::abs(tip.y - 1), 2.0f);
        }
        EXPECT_GE(stuckInWall, 45) << "more glancing blows than a few crossings explain";
        scene.MakeCurrent();
    }
}

TEST_F(NailWallRunTest, NailsJoinTheGameControllersList) {
    scene.CreateObject("GameLaunch")->AddComponent<Game>();
    ASSERT_NE(Game::Existing(), nullptr);
    Bullet* a = Fire(scene, 1, {}, {0, 0, 30});
    Bullet* b = Fire(scene, 1000, {}, {0, 0, 30});
    auto& list = Game::Existing()->bullets;
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].Get(), &a->sceneObject());
    EXPECT_EQ(list[1].Get(), &b->sceneObject());
    // The list holds handles: a nail destroyed with its run reads as gone.
    scene.Destroy(&a->sceneObject());
    scene.Frame(0.02f);
    EXPECT_FALSE(list[0]);
    EXPECT_TRUE(list[1]);
}

}  // namespace
