// The spell boss's missile with the shipped template: its arc, the player's trigger, a nail
// shooting it down, and its boss dying under it.
#include <gtest/gtest.h>

#include "engine/assets/resources.h"
#include "engine/core/layers.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/puppet/puppet.h"
#include "game/data/game_layers.h"
#include "game/enemies/body_parts.h"
#include "game/enemies/missile.h"
#include "game/player/projectiles/prop_reactions.h"
#include "tests/game/ground_floor.h"
#include "tests/game/player_fixture.h"

using engine::Vec3;

class MissileTest : public PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        GameLayers::ApplyCollisionMatrix(scene);
        AddGroundFloor(scene, 60);
        point = scene.CreateObject("p0")->AddComponent<PathPoint>();
        later = scene.CreateObject("p1")->AddComponent<PathPoint>();
        later->transform().SetPosition({0, 0, 30});
        point->nextPathPoint = later;
        point->moveDelayTime = 1e6f;
        DataManager::Instance()->SetUseWeaponID(3);
        player = game->GeneratePlayer();
        ASSERT_NE(player, nullptr);
        game->player = player;
        player->standPathPoint = point;
        scene.Frame(0.02f);
        player->Reinit();
        player->StopIdleEffect();
        game->SetState(GameState::Gaming);
        boss = MakeEnemy(point, "Boss", {0, 0, 40});
        boss->isBoss = true;
    }
    // The shipped soldier at `at`, guarding `guards`, turned away so it does not run in.
    Enemy* Soldier(PathPoint* guards, const Vec3& at) {
        auto tpl = engine::Resources::LoadTemplate("Enemys/enemy_1");
        engine::SceneObject* root = tpl->Instantiate(scene);
        root->transform().SetPosition(at);
        Enemy* e = root->GetComponentInChildren<Enemy>(true);
        e->lookPathPoint = guards;
        scene.Frame(0.02f);
        return e;
    }
    static float Hurt(Enemy& e) {
        float sum = 0;
        for (HumanSkeleton* sk :
             e.puppet->sceneObject().GetComponentsInChildren<HumanSkeleton>(true))
            sum += sk->hurtCount;
        return sum;
    }
    Missile* Launch(const Vec3& from) {
        auto tpl = engine::Resources::LoadTemplate("Organ/Missile");
        EXPECT_TRUE(tpl);
        engine::SceneObject* o = tpl->Instantiate(scene);
        o->transform().SetPosition(from);
        Missile* m = o->GetComponent<Missile>();
        m->Move(boss);
        return m;
    }
    // Frames until the missile is gone or `seconds` passed; the seconds taken.
    float FlyOut(engine::Handle<Missile> m, float seconds) {
        float t = 0;
        while (m && t < seconds) {
            scene.Frame(0.02f);
            t += 0.02f;
        }
        return t;
    }

    PathPoint* point = nullptr;
    PathPoint* later = nullptr;
    Player* player = nullptr;
    Enemy* boss = nullptr;
};

TEST_F(MissileTest, FromTwentyAwayTheArcPeaksFourUpAndThreeInAndLastsItsLengthOverItsSpeed) {
    const Vec3 p0{0, 1.25f, 20};
    const auto arc = Missile::Arc(p0, {0, 1.25f, 0});
    EXPECT_NEAR(arc[1].y, 5.25f, 1e-5f);
    EXPECT_NEAR(arc[1].z, 17.0f, 1e-5f);  // 0.15 x 20 along the way
    const float length = Missile::ArcLength(arc);
    EXPECT_NEAR(length, 5.0f + std::sqrt(17.0f * 17.0f + 16.0f), 1e-4f);
    // Launched from above the far end of a long route, it ends its arc where the player stood
    // even though the player moved since.
    player->StopIdleEffect();
    engine::Handle<Missile> m = Launch({0, 1.25f, -20});
    player->transform().SetPosition({3, 0, 0});
    // The template flies slower than the default 10 a second; the time is still length / speed.
    const float seconds =
        Missile::ArcLength(Missile::Arc({0, 1.25f, -20}, {0, 1.25f, 0})) / m->moveSpeed;
    Run(seconds - 0.1f);
    ASSERT_TRUE(m);
    EXPECT_TRUE(m->isMoving);
    Run(0.2f);
    ASSERT_TRUE(m);
    EXPECT_FALSE(m->isMoving);
    EXPECT_NEAR((m->transform().position() - Vec3{0, 1.25f, 0}).Magnitude(), 0, 0.05f);
}

TEST_F(MissileTest, AMissileReachingThePlayerKillsItAndBlastsTheEnemiesNearby) {
    Enemy* near = Soldier(point, {3, 0, -2});
    Enemy* ahead = Soldier(later, {0, 0, 30});
    engine::Handle<Missile> m = Launch({0, 3, 15});
    FlyOut(m, 6);
    EXPECT_FALSE(m);
    EXPECT_EQ(player->m_state, ActorState::Dead);
    EXPECT_GT(Hurt(*near), 0);
    EXPECT_EQ(Hurt(*ahead), 0);  // out of reach, though on a later point
}

TEST_F(MissileTest, ShotDownItExplodesWhereItIsAndSparesThePlayer) {
    Enemy* below = Soldier(later, {3, 0, 3});
    engine::Handle<Missile> m = Launch({0, 3, 15});
    while (m && m->transform().position().z > 4.5f)
        scene.Frame(0.02f);
    ASSERT_TRUE(m);
    // What a nail does on hitting it.
    PropReactions::React("Missile", m->sceneObject(), "Explosion");
    scene.Frame(0.02f);
    EXPECT_FALSE(m);
    EXPECT_GT(Hurt(*below), 0);  // a later point's enemy within the blast
    Run(1);
    EXPECT_NE(player->m_state, ActorState::Dead);
}

TEST_F(MissileTest, ItsBossDyingSetsOffOnlyAMissileStillInFlight) {
    engine::Handle<Missile> flying = Launch({0, 3, 15});
    // One whose arc is over, resting away from the player.
    engine::Handle<Missile> landed = Launch({6, 1, 6});
    landed->pathSeq.Kill();
    landed->isMoving = false;
    Run(0.3f);
    ASSERT_TRUE(flying);
    ASSERT_TRUE(landed);
    ASSERT_FALSE(landed->isMoving);
    boss->SetState(ActorState::Dead);
    scene.Frame(0.02f);
    scene.Frame(0.02f);
    EXPECT_FALSE(flying);
    EXPECT_TRUE(landed);
    EXPECT_NE(player->m_state, ActorState::Dead);
}
