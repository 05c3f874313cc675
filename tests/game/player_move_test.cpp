// Moving along the route: the jump arc, running, doors, approaching far enemies, death and
// resurrection.
#include <gtest/gtest.h>

#include "engine/anim/animator_components.h"
#include "engine/assets/resources.h"
#include "engine/audio/audio_components.h"
#include "engine/camera/virtual_camera.h"
#include "engine/core/asset_paths.h"
#include "engine/core/layers.h"
#include "engine/core/scene.h"
#include "engine/input/touch.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/register_physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/settings_service.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_components.h"
#include "game/base/common.h"
#include "game/base/event_manager.h"
#include "game/base/impacts.h"
#include "game/data/data_manager.h"
#include "game/data/game_layers.h"
#include "game/enemies/enemy.h"
#include "game/game_flow/game.h"
#include "game/game_flow/game_components.h"
#include "game/level/path_point.h"
#include "game/player/player.h"
#include "tests/game/player_fixture.h"

using engine::Vec2;
using engine::Vec3;

namespace {

class PlayerMoveTest : public PlayerFixture {};

// Points are linked by the caller. One without a nextPathPoint counts as the end of the route.
PathPoint* MakePoint(engine::Scene& scene, const char* name, const Vec3& at) {
    engine::SceneObject* o = scene.CreateObject(name);
    o->transform().SetPosition(at);
    return o->AddComponent<PathPoint>();
}

TEST_F(PlayerMoveTest, JumpPeaksAboveTheMiddleAndLastsThePathLengthOverTheSpeed) {
    PathPoint* a = MakePoint(scene, "a", {0, 0, 0});
    PathPoint* b = MakePoint(scene, "b", {10, 2, 0});
    a->moveType = PathPoint::MoveType::Jump;
    a->nextPathPoint = b;
    // A third point keeps b from being the last one, where the player would go to Win and not to
    // Idle.
    b->nextPathPoint = MakePoint(scene, "c", {10, 2, 30});
    Player* p = MakePlayer(3, {0, 0, 0});
    p->standPathPoint = a;
    game->SetState(GameState::Gaming);
    float yAtMiddle = -1, t = 0;
    float prevX = 0;
    // Waits for the take-off, at most a second, so that the time measured below covers the flight
    // alone.
    while (p->m_state != ActorState::JumpUp && t < 1) {
        scene.Frame(0.02f);
        t += 0.02f;
    }
    ASSERT_EQ(p->m_state, ActorState::JumpUp);
    // The expected path is two straight legs over (5, 4, 0): from (0, 0, 0) it is 6.40 and on to
    // (10, 2, 0) 5.39, together 11.79. At speed 1 that is also the flight time in seconds.
    const float length = std::sqrt(25.0f + 16.0f) + std::sqrt(25.0f + 4.0f);
    float elapsed = 0;
    while (p->m_state == ActorState::JumpUp && elapsed < 20) {
        scene.Frame(0.02f);
        elapsed += 0.02f;
        const Vec3 pos = p->transform().position();
        // Catches the one frame in which x passes the middle at 5 and keeps the height there.
        if (prevX < 5 && pos.x >= 5) yAtMiddle = pos.y;
        prevX = pos.x;
    }
    EXPECT_NEAR(yAtMiddle, 4.0f, 0.1f) << "the arc passes over (5, 4, 0)";
    EXPECT_NEAR(elapsed, length, 0.05f);
    EXPECT_EQ(p->m_state, ActorState::Idle);
    EXPECT_EQ(p->standPathPoint.Get(), b);
    EXPECT_NEAR((p->transform().position() - Vec3{10, 2, 0}).Magnitude(), 0.0f, 1e-3f);
}

TEST_F(PlayerMoveTest, LandingShakeRollsTheViewAndLooksAtThePlayerAfterwards) {
    PathPoint* a = MakePoint(scene, "a", {0, 0, 0});
    PathPoint* b = MakePoint(scene, "b", {0, 0, 6});
    a->moveType = PathPoint::MoveType::Jump;
    a->isShakeScreen = true;
    a->nextPathPoint = b;
    b->nextPathPoint = MakePoint(scene, "c", {0, 0, 30});
    Player* p = MakePlayer(3, {0, 0, 0});
    auto* rig = scene.CreateObject("VirtualCamera", &p->transform());
    auto* vc = rig->AddComponent<engine::VirtualCamera>();
    vc->aimAtLookAt = false;
    // A target other than the player, so that giving the old one back afterwards would not pass.
    vc->lookAt = scene.CreateObject("elsewhere");
    p->virtualCamera = vc;
    p->standPathPoint = a;
    game->SetState(GameState::Gaming);
    bool shaking = false, rolled = false;
    for (float t = 0; t < 10 && !shaking; t += 0.02f) {
        scene.Frame(0.02f);
        // The flag on the point is cleared when the shake begins, so its change marks the start.
        shaking = !a->isShakeScreen;
    }
    ASSERT_TRUE(shaking) << "the shake starts as the jump nears the next point";
    EXPECT_EQ(vc->lookAt.Get(), nullptr);
    // The view swings, and one frame could fall near zero roll, so ten frames are looked at and
    // one clear tilt is enough.
    for (int i = 0; i < 10; ++i) {
        scene.Frame(0.02f);
        rolled = rolled || std::abs(vc->transform().localEulerAngles().z) > 1;
    }
    EXPECT_TRUE(rolled);
    Run(1.0f);
    EXPECT_EQ(vc->lookAt.Get(), &p->sceneObject()) << "the player's, not the one it had";
}

TEST_F(PlayerMoveTest, ClearedPointWaitsItsDelayThenRunsAndTheLastPointWinsAtOnce) {
    PathPoint* a = MakePoint(scene, "a", {0, 0, 0});
    PathPoint* b = MakePoint(scene, "b", {0, 0, 4});
    a->nextPathPoint = b;
    // No enemy stands at the point, so it counts as cleared and the delay runs; 1.4 and 1.6 s lie
    // on both sides of it.
    a->moveDelayTime = 1.5f;
    b->moveDelayTime = 5;
    Player* p = MakePlayer(3, {0, 0, 0});
    p->standPathPoint = a;
    game->SetState(GameState::Gaming);
    Run(1.4f);
    EXPECT_EQ(p->m_state, ActorState::Idle);
    Run(0.2f);
    EXPECT_EQ(p->m_state, ActorState::Running);
    // The run starts at about 1.5 s and takes 4 s, so the check at 6.6 s comes about 1 s after the
    // arrival, well before the 5 s delay of b could pass.
    Run(5.0f);  // 4 units at speed 1
    EXPECT_EQ(p->standPathPoint.Get(), b);
    EXPECT_EQ(p->m_state, ActorState::Win) << "no next point: the win does not wait for the delay";
}

TEST_F(PlayerMoveTest, DoorBreaksAfterTheDelayFallsOnTheGroundLayerAndFadesAway) {
    PathPoint* a = MakePoint(scene, "a", {0, 0, 0});
    a->moveDelayTime = 1.5f;
    engine::SceneObject* door = scene.CreateObject("door");
    door->transform().SetPosition({0, 1, 3});
    door->AddComponent<engine::BoxCollider>()->SetSize({2, 2, 0.2f});
    door->AddComponent<engine::MeshRenderer>()->mesh = "Box";
    engine::SceneObject* wall = scene.CreateObject("doorWall");
    a->door = door;
    a->doorWall = wall;
    Player* p = MakePlayer(3, {0, 0, 0});
    p->standPathPoint = a;
    // SetState ignores the state an actor already has, so the player is first put in another one
    // for the arrival to count as a change.
    p->m_state = ActorState::JumpUp;
    p->SetState(ActorState::Idle);  // arrival
    // The handle turns empty when the door is destroyed, while the raw pointer would dangle; it is
    // tested before the door is used again.
    engine::Handle<engine::SceneObject> doorH = door;
    Run(1.4f);
    EXPECT_TRUE(wall->activeSelf());
    // The door gets its body only when it breaks, so having none shows that the delay still holds.
    EXPECT_EQ(door->GetComponent<engine::Rigidbody>(), nullptr);
    Run(0.2f);
    EXPECT_FALSE(wall->activeSelf());
    auto* rb = door->GetComponent<engine::Rigidbody>();
    ASSERT_NE(rb, nullptr);
    EXPECT_EQ(door->layer(), engine::Layers::NameToLayer("Ground"));
    Run(0.1f);
    EXPECT_GT(rb->velocity().z, 0.0f) << "pushed along +z";
    Run(2.0f);
    ASSERT_TRUE(doorH);
    // At 3.7 s the door is see-through but still exists; half a second later it must be destroyed,
    // not just hidden.
    EXPECT_LT(door->GetComponent<engine::MeshRenderer>()->material(0)->color().a, 1.0f);
    Run(0.5f);
    EXPECT_FALSE(doorH) << "gone when faded";
}

TEST_F(PlayerMoveTest, FarEnemiesGetAPointTenUnitsShortOnTheGround) {
    engine::SceneObject* ground = scene.CreateObject("ground");
    ground->SetLayer(engine::Layers::NameToLayer("Ground"));
    // A height of 1 centred at -0.5 puts the top of the ground at y = 0, and it reaches from z =
    // -10 to 50, under both the enemy and the new point.
    ground->transform().SetPosition({0, -0.5f, 20});
    ground->AddComponent<engine::BoxCollider>()->SetSize({10, 1, 60});
    engine::SceneObject* holder = scene.CreateObject("Path");
    game->level = holder;  // inserted points go under the level's "Path"
    PathPoint* a = MakePoint(scene, "a", {0, 0, 0});
    PathPoint* end = MakePoint(scene, "end", {0, 0, 40});
    a->nextPathPoint = end;
    Enemy* far = MakeEnemy(a, "Soldier", {0, 0, 25});
    Player* p = MakePlayer(3, {0, 0, 0});
    p->standPathPoint = a;
    game->SetState(GameState::Gaming);
    Run(0.1f);
    ASSERT_TRUE(a->isApproaching);
    PathPoint* inserted = a->nextPathPoint.Get();
    ASSERT_NE(inserted, end) << "a point was inserted";
    // The enemy stands at z = 25, and ten units short of it is 15, on the ground's top.
    EXPECT_NEAR((inserted->transform().position() - Vec3{0, 0, 15}).Magnitude(), 0.0f, 1e-3f);
    EXPECT_EQ(inserted->nextPathPoint.Get(), end);
    EXPECT_EQ(a->moveType, PathPoint::MoveType::Jump);
    EXPECT_FLOAT_EQ(a->moveSpeed, 20);
    // The enemy has to move over on both sides: out of the old point's list into the new one's,
    // and its own lookPathPoint with it.
    EXPECT_TRUE(a->GetAllEnemy().empty());
    ASSERT_EQ(inserted->GetAllEnemy().size(), 1u);
    EXPECT_EQ(far->lookPathPoint.Get(), inserted);
}

TEST_F(PlayerMoveTest, NoGroundNearFarEnemiesMeansNoApproachAndNoRetry) {
    PathPoint* a = MakePoint(scene, "a", {0, 0, 0});
    MakeEnemy(a, "Soldier", {0, 0, 25});
    Player* p = MakePlayer(3, {0, 0, 0});
    p->standPathPoint = a;
    game->SetState(GameState::Gaming);
    Run(0.2f);
    // The flag is set even though nothing was inserted. It marks the attempt as made, so the
    // search is not repeated each frame; the route and the enemy list stay as they were.
    EXPECT_TRUE(a->isApproaching);
    EXPECT_EQ(a->nextPathPoint.Get(), nullptr);
    EXPECT_EQ(a->GetAllEnemy().size(), 1u);
}

TEST_F(PlayerMoveTest, ResurrectionBlastsTheEnemiesAndShieldsThePlayerForOneSecond) {
    PathPoint* a = MakePoint(scene, "a", {0, 0, 0});
    Enemy* e = MakeEnemy(a, "Soldier", {0, 0, 3});
    // The trigger is given the collider of a child bone, so the player has to find the enemy above
    // it.
    engine::SceneObject* bone = scene.CreateObject("bone", &e->transform());
    bone->SetLayer(engine::Layers::NameToLayer("Enemy"));
    auto* boneCollider = bone->AddComponent<engine::BoxCollider>();
    Player* p = MakePlayer(3, {0, 0, 0});
    p->standPathPoint = a;
    scene.Frame(0.02f);
    std::vector<float> blast;
    engine::Subscription watch = Impacts::Of(scene).Subscribe([&](const Hit& hit) {
        // Keeps only a blast aimed at this enemy, so that other hits cannot overwrite the values
        // compared below.
        if (hit.source == HitSource::Blast && hit.target.Get() == &e->sceneObject())
            blast = {hit.radius, hit.hurt, hit.force};
    });
    game->SetState(GameState::Gaming);
    // Called directly, so the test does not depend on the two bodies really overlapping in
    // physics.
    p->OnTriggerEnter(*boneCollider);
    EXPECT_EQ(p->m_state, ActorState::Dead) << "a live enemy touching the player kills it";
    engine::Transform* gun = p->transform().Find("gun");
    EXPECT_FALSE(gun->sceneObject().activeSelf());
    game->SetState(GameState::End);
    // The enemy is put back to a living state by hand, so that the blast meets a live one.
    e->m_state = ActorState::Idle;
    bus->Emit(CTEventType::PLAYRE_RESURRECT);
    Run(0.04f);  // the blast is published after the step
    EXPECT_EQ(blast, (std::vector<float>{10, 999, 1000}));
    EXPECT_EQ(p->m_state, ActorState::Idle);
    EXPECT_TRUE(gun->sceneObject().activeSelf());
    EXPECT_EQ(game->GetState(), GameState::Gaming);
    e->m_state = ActorState::Idle;  // a survivor touching the player within the second
    p->OnTriggerEnter(*boneCollider);
    EXPECT_EQ(p->m_state, ActorState::Idle);
    // With the 0.04 s above this makes 1.08 s since the resurrection, just past the one second of
    // shield.
    Run(1.04f);
    EXPECT_FALSE(p->isResurrecting);
    // The same touch that did nothing before now kills, which shows that the shield and not the
    // enemy's state made the difference.
    p->OnTriggerEnter(*boneCollider);
    EXPECT_EQ(p->m_state, ActorState::Dead);
}

}  // namespace
