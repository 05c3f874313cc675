// Touches, the aim assist and the look target of the player, on small fixture scenes.
#include <gtest/gtest.h>

#include "engine/anim/animator_components.h"
#include "engine/assets/resources.h"
#include "engine/audio/audio_components.h"
#include "engine/core/asset_paths.h"
#include "engine/core/layers.h"
#include "engine/core/scene.h"
#include "engine/input/touch.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/register_physics.h"
#include "engine/platform/settings_service.h"
#include "engine/render/camera.h"
#include "engine/render/render_components.h"
#include "game/base/common.h"
#include "game/base/event_manager.h"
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

class PlayerInputTest : public PlayerFixture {};

TEST_F(PlayerInputTest, FirstTouchOnlyStartsTheRunAndTheSecondFires) {
    Player* p = MakePlayer(3);
    ASSERT_EQ(game->GetState(), GameState::None);
    const int f = touch->InjectDown(Center());
    // The finger stays down for a full second, so a first touch that began to fire late would show
    // up too.
    Run(1.0f);
    EXPECT_EQ(game->GetState(), GameState::Gaming);
    EXPECT_EQ(starts, 1);
    EXPECT_FALSE(p->aim.isShooting);
    EXPECT_TRUE(game->bullets.empty());
    touch->InjectUp(f);
    scene.Frame(0.02f);
    // A new press is needed: the finger held so far was the one that started the run.
    const int g = touch->InjectDown(Center());
    Run(0.1f);
    EXPECT_TRUE(p->aim.isShooting);
    EXPECT_NE(p->aim.touchFinger, nullptr);
    EXPECT_FALSE(game->bullets.empty()) << "the timer ran on, so the held finger fires at once";
    EXPECT_EQ(starts, 1);
    touch->InjectUp(g);
    scene.Frame(0.02f);
    EXPECT_FALSE(p->aim.isShooting);
}

TEST_F(PlayerInputTest, TouchOverTheInterfaceNeverFiresButItsReleaseStops) {
    Player* p = MakePlayer(3);
    game->SetState(GameState::Gaming);
    // Set by hand together with the state, so that this touch would count as a firing one and only
    // the interface check can hold it back.
    p->aim.isFirstClick = true;
    auto sink = std::make_shared<AllUiSink>();
    touch->SetPointerSink(sink);
    const int f = touch->InjectDown(Center());
    Run(0.1f);
    EXPECT_FALSE(p->aim.isShooting);
    EXPECT_EQ(p->aim.touchFinger, nullptr);
    // The ignored touch has started nothing, so without this the release would have nothing to
    // stop.
    p->BeginShoot();  // firing started some other way
    touch->InjectMove(f, Center() + Vec2{10, 0});
    Run(0.1f);
    EXPECT_EQ(p->aim.touchFinger, nullptr) << "a drag over the interface does not aim";
    touch->InjectUp(f);
    scene.Frame(0.02f);
    EXPECT_FALSE(p->aim.isShooting);
}

TEST_F(PlayerInputTest, BowStopsFiringAfterTwoTenthsAndANewTouchCancelsTheStop) {
    Player* p = MakePlayer(2);
    ASSERT_EQ(p->weapon.weaponType, WeaponType::BowArrow);
    game->SetState(GameState::Gaming);
    p->aim.isFirstClick = true;
    int f = touch->InjectDown(Center());
    scene.Frame(0.02f);
    ASSERT_TRUE(p->aim.isShooting);
    touch->InjectUp(f);
    // The checks at 0.14 and 0.24 s after the release stand on both sides of the 0.2 s stop.
    Run(0.14f);
    EXPECT_TRUE(p->aim.isShooting);
    Run(0.1f);
    EXPECT_FALSE(p->aim.isShooting);
    EXPECT_EQ(p->aim.touchFinger, nullptr);

    f = touch->InjectDown(Center());
    scene.Frame(0.02f);
    touch->InjectUp(f);
    Run(0.1f);
    // If the first release's stop were still pending, it would end the shooting about 0.1 s into
    // the half second below.
    f = touch->InjectDown(Center());  // within the 0.2 s
    Run(0.5f);
    EXPECT_TRUE(p->aim.isShooting);
    touch->InjectUp(f);
}

TEST_F(PlayerInputTest, AimAssistFindsAnEnemyTwoScaledPixelsBesideTheFinger) {
    Player* p = MakePlayer(3);
    // The tolerance grows with the screen width: 3 * 1440 / 720 = 6.
    EXPECT_FLOAT_EQ(p->aim.touchToleranceRange, 6.0f) << "3 px at 720 wide, 1440 here";
    // A thin enemy plate 5 units ahead covering 3.5 .. 6.5 px right of the finger: the probes
    // at the finger and 3 px beside it miss; the one 6 px beside it hits.
    const float pixel = 2 * 5 * std::tan(30.0f * 3.14159265f / 180) / 2560;
    // The value pixel is the size of one screen pixel 5 units ahead: half the 60 degree view is
    // 30, so 2 * 5 * tan(30) is 5.77 units, and over 2560 rows that is about 0.00226.
    engine::SceneObject* e = scene.CreateObject("enemyBone");
    e->SetLayer(engine::Layers::NameToLayer("Enemy"));
    e->transform().SetPosition({5 * pixel, 0, 5});
    // A depth of 0.02 around z = 5 puts the near face at 4.99, the depth expected of the hit.
    e->AddComponent<engine::BoxCollider>()->SetSize({3 * pixel, 1, 0.02f});
    scene.Frame(0.02f);
    auto finger = std::make_shared<engine::Finger>();
    finger->screenPosition = Center();
    // The finger is handed over directly, with no touch injected, so that Aim can be called on its
    // own.
    p->aim.touchFinger = finger;
    engine::Transform* b = Common::seekChildByName(&p->transform(), "Bullet");
    ASSERT_NE(b, nullptr);
    const Vec3 from = b->position();  // the gun turns with the aim, and the nail with it
    const Vec3 dir = p->Aim(false);
    // Aim returns the way from the nail to the target, not a point, so the nail's old position is
    // added back.
    const Vec3 hitPoint = from + dir;
    EXPECT_NEAR(hitPoint.z, 4.99f, 1e-3f) << "the shot goes to the enemy's face";
    EXPECT_GT(hitPoint.x, 3.4f * pixel);

    // The same plate 12 px away is outside every probe: the shot goes 7 units along the ray.
    e->transform().SetPosition({13 * pixel, 0, 5});
    // The frame lets physics take in the move before the probes run. The plate now spans 11.5 to
    // 14.5 px, beyond the 6 px tolerance.
    scene.Frame(0.02f);
    p->aim.touchFinger = finger;
    // Read again because the first Aim turned the gun and moved the nail with it.
    const Vec3 b2 = b->position();
    const Vec3 sky = p->Aim(false);
    const engine::ViewRay r = camera->ScreenPointToRay(Center());
    const Vec3 expect = r.origin + r.direction * 7.0f - b2;
    EXPECT_NEAR((sky - expect).Magnitude(), 0.0f, 1e-3f);
}

TEST_F(PlayerInputTest, SkyShotIsSevenUnitsAlongTheCameraRayMinusTheNail) {
    Player* p = MakePlayer(3);
    auto finger = std::make_shared<engine::Finger>();
    // Away from the centre, so the ray slants and a wrong origin or direction can't cancel out.
    finger->screenPosition = {900, 1700};
    p->aim.touchFinger = finger;
    engine::Transform* b = Common::seekChildByName(&p->transform(), "Bullet");
    ASSERT_NE(b, nullptr) << "the stapler shows a loaded nail";
    const Vec3 from = b->position();
    const Vec3 dir = p->Aim(false);
    const engine::ViewRay r = camera->ScreenPointToRay(finger->screenPosition);
    const Vec3 expect = r.origin + r.direction * 7.0f - from;
    EXPECT_NEAR((dir - expect).Magnitude(), 0.0f, 1e-4f);
    // Both are unit vectors, so a dot product of 1 means the gun points exactly along the shot.
    EXPECT_NEAR(engine::Dot(p->transform().Find("gun")->forward(), dir.Normalized()), 1.0f, 1e-4f);
    p->aim.touchFinger = nullptr;
    EXPECT_EQ(p->Aim(false), Vec3{}) << "no finger, no aim";
}

TEST_F(PlayerInputTest, RayAndPlaneIntersection) {
    // Starts non-zero so that the failed call can be seen to clear it.
    Vec3 out{1, 1, 1};
    // The ray runs along x and the plane's normal along y, so their dot product is 0 and they
    // never meet.
    const engine::ViewRay parallel{{0, 0, 0}, {1, 0, 0}};
    EXPECT_FALSE(Player::intersectionOfRayAndFace(parallel, {0, 1, 0}, {0, 2, 0}, out));
    EXPECT_EQ(out, Vec3{});
    const engine::ViewRay ahead{{0, 1, 0}, Vec3{0, 0, 1}};
    // Only the plane point's z counts with this normal: from (0, 1, 0) the ray meets z = 5 at (0,
    // 1, 5). The normal faces the ray here and away from it below; both are accepted.
    ASSERT_TRUE(Player::intersectionOfRayAndFace(ahead, {0, 0, -1}, {3, 7, 5}, out));
    EXPECT_NEAR((out - Vec3{0, 1, 5}).Magnitude(), 0.0f, 1e-4f);
    // To reach z = 8 at 0.8 per unit the ray needs 10 units, which lifts y to 0.6 * 10 = 6.
    const engine::ViewRay slanted{{0, 0, 0}, Vec3{0, 0.6f, 0.8f}};
    ASSERT_TRUE(Player::intersectionOfRayAndFace(slanted, {0, 0, 1}, {0, 0, 8}, out));
    EXPECT_NEAR((out - Vec3{0, 6, 8}).Magnitude(), 0.0f, 1e-3f);
}

TEST_F(PlayerInputTest, SoldiersNearThePlayerTakeOverFromABossTarget) {
    engine::SceneObject* pointObj = scene.CreateObject("p0");
    PathPoint* point = pointObj->AddComponent<PathPoint>();
    Enemy* boss = MakeEnemy(point, "HammerBoss", {0, 0, 10});
    Enemy* soldier = MakeEnemy(point, "Soldier", {0, 0, 14});
    Player* p = MakePlayer(3, {0, 0, 0});
    p->standPathPoint = point;
    Run(0.5f);
    EXPECT_EQ(p->aim.lookToEnemy.Get(), boss);
    EXPECT_EQ(p->aim.bossEnemy.Get(), boss);
    Run(0.5f);
    EXPECT_EQ(p->aim.lookToEnemy.Get(), boss) << "no soldier within 6 yet";
    // The distance is now the root of 17, about 4.1, inside the 6 units that let a soldier take
    // over.
    soldier->transform().SetPosition({1, 0, 4});
    Run(0.5f);
    EXPECT_EQ(p->aim.lookToEnemy.Get(), soldier);
    // Written straight to the field, which marks the soldier dead without starting the death
    // sequence of SetState.
    soldier->m_state = ActorState::Dead;
    scene.Frame(0.02f);
    EXPECT_EQ(p->aim.lookToEnemy.Get(), nullptr) << "a dead target is dropped";
    Run(0.5f);
    EXPECT_EQ(p->aim.lookToEnemy.Get(), boss) << "the remembered boss comes back";
}

TEST_F(PlayerInputTest, FieldOfViewWidensOnlyForScreensTallerThanSixteenByNine) {
    Player* p = MakePlayer(3);
    struct Case {
        // Height over width is 1.78 (16:9 exactly), 2.22 and 1.33. The taller screen does not get
        // 60 scaled by the ratio, which would be 75. The shorter one comes last, so the view must
        // also narrow back to 60.
        int w, h;
        float fov;
    } cases[] = {{1080, 1920, 60}, {720, 1600, 73.333f}, {1080, 1440, 60}};
    for (const Case& c : cases) {
        camera->SetScreenSize(c.w, c.h);
        p->ScreenAdaptation();
        EXPECT_NEAR(camera->fieldOfView, c.fov, 0.01f) << c.w << "x" << c.h;
    }
}

}  // namespace
