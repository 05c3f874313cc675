// The player's trigger collider hears real bodies through the physics step: a guard that walks
// into the player kills it while the run is on, a missile kills it in any state, a loose
// obstacle is shoved away, and nothing else matters.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "engine/assets/resources.h"
#include "engine/core/layers.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/puppet/puppet.h"
#include "game/data/data_manager.h"
#include "game/data/game_layers.h"
#include "game/enemies/enemy.h"
#include "game/game_flow/game.h"
#include "game/level/path_point.h"
#include "game/player/player.h"
#include "game/player/projectiles/prop_reactions.h"
#include "tests/game/ground_floor.h"
#include "tests/game/player_fixture.h"

using engine::Vec3;

namespace {

// Sits next to the player and notes which layers entered the player's trigger, so a case where
// the player lives is known to have had the body arrive.
class TriggerLog : public engine::Component {
    ENGINE_COMPONENT(TriggerLog)
public:
    void OnTriggerEnter(engine::Collider& other) override {
        if (!other.isTrigger()) ++entries[other.sceneObject().layer()];
    }
    int Count(const char* layer) const { return entries[engine::Layers::NameToLayer(layer)]; }
    std::array<int, 32> entries{};
};

class PlayerTriggerTest : public PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        GameLayers::ApplyCollisionMatrix(scene);
        AddGroundFloor(scene, 40);
        // The next leg waits, so a point without guards neither wins nor moves the player.
        point = scene.CreateObject("p0")->AddComponent<PathPoint>();
        PathPoint* next = scene.CreateObject("p1")->AddComponent<PathPoint>();
        next->transform().SetPosition({0, 0, -20});
        point->nextPathPoint = next;
        point->moveDelayTime = 1e6f;
        DataManager::Instance()->SetUseWeaponID(3);
        player = game->GeneratePlayer();
        ASSERT_NE(player, nullptr);
        game->player = player;
        player->standPathPoint = point;
        scene.Frame(0.02f);
        player->Reinit();
        player->StopIdleEffect();  // the hover would move the trigger; keep it still
        log = player->sceneObject().AddComponent<TriggerLog>();
    }
    void TearDown() override {
        PropReactions::Register("Missile", nullptr);
        PlayerFixture::TearDown();
    }

    // The shipped guard, three metres ahead and turned to the player.
    Enemy* SpawnGuard() {
        auto tpl = engine::Resources::LoadTemplate("Enemys/enemy_1");
        if (!tpl) return nullptr;
        engine::SceneObject* root = tpl->Instantiate(scene);
        root->transform().SetPosition({0, 0, 3});
        root->transform().SetEulerAngles({0, 180, 0});
        Enemy* e = root->GetComponentInChildren<Enemy>(true);
        if (e) e->lookPathPoint = point;
        scene.Frame(0.02f);
        return e;
    }

    // A body of its own on `layer`, `z` metres ahead at chest height.
    engine::Rigidbody* SpawnBody(const char* name, const char* layer, float z) {
        engine::SceneObject* o = scene.CreateObject(name);
        o->SetLayer(engine::Layers::NameToLayer(layer));
        o->transform().SetPosition({0, 1.1f, z});
        o->AddComponent<engine::SphereCollider>()->SetRadius(0.2f);
        auto* rb = o->AddComponent<engine::Rigidbody>();
        rb->SetUseGravity(false);
        return rb;
    }

    // Walks the whole object at `o` through the player, 5 cm per step, along -z; stops early
    // once the player is dead. Returns the steps taken.
    int WalkThrough(engine::Transform& o, float toZ) {
        int steps = 0;
        while (o.position().z > toZ && player->m_state != ActorState::Dead && steps < 400) {
            o.SetPosition(o.position() + Vec3{0, 0, -0.05f});
            scene.Frame(0.02f);
            ++steps;
        }
        return steps;
    }

    PathPoint* point = nullptr;
    Player* player = nullptr;
    TriggerLog* log = nullptr;
};

// Through the physics step a guard's bones reach the trigger; whether that kills depends on
// the run being on and the player not being just resurrected.
struct GuardCase {
    const char* name;
    GameState state;
    bool resurrecting;
    bool dies;
};

class PlayerTriggerGuardTest : public PlayerTriggerTest,
                               public ::testing::WithParamInterface<GuardCase> {};

TEST_P(PlayerTriggerGuardTest, GuardWalkingIntoThePlayer) {
    const GuardCase c = GetParam();
    Enemy* guard = SpawnGuard();
    ASSERT_NE(guard, nullptr);
    ASSERT_TRUE(guard->puppet && guard->puppet->isBuilt());
    game->SetState(c.state);
    player->isResurrecting = c.resurrecting;
    engine::Transform& root = *guard->transform().parent();
    const int steps = WalkThrough(root, -1.5f);
    EXPECT_GT(log->Count("Enemy"), 0) << "the bones reached the trigger";
    EXPECT_NE(guard->m_state, ActorState::Dead);
    if (c.dies) {
        EXPECT_EQ(player->m_state, ActorState::Dead);
        // The bones met the trigger's edge, not the player's middle.
        EXPECT_GT(root.position().z, 0.2f) << "after " << steps << " steps";
    } else {
        EXPECT_NE(player->m_state, ActorState::Dead);
        EXPECT_LE(root.position().z, -1.5f) << "the guard went all the way through";
    }
}

INSTANTIATE_TEST_SUITE_P(
    States, PlayerTriggerGuardTest,
    ::testing::Values(GuardCase{"DuringTheRun", GameState::Gaming, false, true},
                      GuardCase{"BeforeTheRunStarts", GameState::None, false, false},
                      GuardCase{"JustResurrected", GameState::Gaming, true, false}),
    [](const ::testing::TestParamInfo<GuardCase>& info) { return info.param.name; });

// A missile kills in every game state and is told to explode first; a prop without the tag
// is nothing to the player.
struct PropCase {
    const char* name;
    const char* tag;
    GameState state;
    bool dies;
};

class PlayerTriggerPropTest : public PlayerTriggerTest,
                              public ::testing::WithParamInterface<PropCase> {};

TEST_P(PlayerTriggerPropTest, PropFlyingIntoThePlayer) {
    const PropCase c = GetParam();
    game->SetState(c.state);
    int explosions = 0;
    std::string exploded;
    PropReactions::Register("Missile", [&](engine::SceneObject& m) {
        ++explosions;
        exploded = m.name();
        // By the time it explodes the player is not dead yet: the death comes after.
        EXPECT_NE(player->m_state, ActorState::Dead);
    });
    engine::Rigidbody* body = SpawnBody("Missile", "Prop", 3);
    body->sceneObject().SetTag(c.tag);
    body->SetIsKinematic(true);
    WalkThrough(body->transform(), -1.5f);
    EXPECT_EQ(log->Count("Prop"), 1);
    EXPECT_EQ(player->m_state == ActorState::Dead, c.dies);
    EXPECT_EQ(explosions, c.dies ? 1 : 0);
    if (c.dies) {
        EXPECT_EQ(exploded, "Missile");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tags, PlayerTriggerPropTest,
    ::testing::Values(PropCase{"MissileBeforeTheRun", "Missile", GameState::None, true},
                      PropCase{"MissileDuringTheRun", "Missile", GameState::Gaming, true},
                      PropCase{"MissileAfterTheRun", "Missile", GameState::End, true},
                      PropCase{"UntaggedProp", "Untagged", GameState::Gaming, false}),
    [](const ::testing::TestParamInfo<PropCase>& info) { return info.param.name; });

// A loose crate drifting into the player gets a shove away from the player's feet worth ten
// metres a second (mass x 10 as an impulse); crates on other layers drift on untouched.
TEST_F(PlayerTriggerTest, LooseObstacleIsShovedAwayAndOtherLayersAreNot) {
    game->SetState(GameState::Gaming);
    const Vec3 drift{0, 0, -2};
    for (const char* layer : {"Obstacle", "Ground"}) {
        SCOPED_TRACE(layer);
        log->entries = {};
        engine::Rigidbody* crate = SpawnBody("Crate", layer, 2.5f);
        crate->SetMass(2);
        crate->SetVelocity(drift);
        const bool shoved = std::string(layer) == "Obstacle";
        for (int i = 0; i < 100 && log->Count(layer) == 0; ++i)
            scene.Frame(0.02f);
        ASSERT_EQ(log->Count(layer), 1);
        // Right after the entry, still clear of the player's own capsule.
        const Vec3 kick = crate->velocity() - drift;
        if (shoved) {
            const Vec3 away = crate->transform().position() - player->transform().position();
            EXPECT_NEAR(kick.Magnitude(), 10.0f, 0.5f);
            EXPECT_GT(engine::Dot(kick.Normalized(), away.Normalized()), 0.98f);
            EXPECT_GT(crate->transform().position().z, 0.5f) << "shoved at the trigger's edge";
        } else {
            EXPECT_LT(kick.Magnitude(), 1e-3f);
        }
        EXPECT_NE(player->m_state, ActorState::Dead);
        scene.Destroy(&crate->sceneObject());
        scene.Frame(0.02f);
    }
}

}  // namespace
