// Real nail templates against a wall: the templates themselves, and scripted runs where the
// shipped player, driven only by injected touches, nails a wall fifty times.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/camera/camera_brain.h"
#include "engine/core/asset_paths.h"
#include "engine/core/build_paths.h"
#include "engine/core/layers.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_queries.h"
#include "engine/physics/register_physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_components.h"
#include "engine/render/trail_renderer.h"
#include "game/data/data_manager.h"
#include "game/data/game_layers.h"
#include "game/game_flow/game.h"
#include "game/game_flow/game_components.h"
#include "game/level/path_point.h"
#include "game/player/player.h"
#include "game/player/projectiles/bullet.h"
#include "tests/game/ground_floor.h"
#include "tests/game/player_fixture.h"

using engine::Vec2;
using engine::Vec3;

namespace {

class NailWallRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameLayers::Register();
        engine::RegisterPhysicsComponents();
        engine::RegisterRenderComponents();
        RegisterGameComponents();
        engine::SetAssetRoot(std::filesystem::path(engine::BuildSourceDir()) / "assets");
        engine::Resources::ReleaseAll();
        SceneSingletonRegistry::ResetAll();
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

// One scripted run: the shipped player on its route point, a wall tagged and layered
// "Obstacle" a few metres ahead, the game controller and the touch layer. A tap starts the
// run; then one finger is held and dragged over fifty points of the wall, on to the next point
// each time a nail leaves.
struct WallRunCase {
    const char* name;
    int weapon;
    float speed;  // nail speed; 0 keeps the weapon row's
    float wallZ;  // the wall's middle, metres ahead of the player
};

class NailWallTouchRunTest : public PlayerFixture,
                             public ::testing::WithParamInterface<WallRunCase> {
protected:
    static constexpr float kDt = 1.0f / 60;  // frames at the game's target rate
    static constexpr float kThick = 0.3f;
    static constexpr int kNails = 50;

    void SetUp() override {
        PlayerFixture::SetUp();
        GameLayers::ApplyCollisionMatrix(scene);
        // The view follows the player's virtual camera, as in the game scene.
        camera->farClipPlane = 200;
        camera->sceneObject().AddComponent<engine::CameraBrain>()->defaultBlendTime = 0;
        AddGroundFloor(scene, 40);
        wall = scene.CreateObject("Wall");
        wall->SetLayer(engine::Layers::NameToLayer("Obstacle"));
        wall->SetTag("Obstacle");
        wall->transform().SetPosition({0, 2, GetParam().wallZ});
        wallCollider = wall->AddComponent<engine::BoxCollider>();
        wallCollider->SetSize({6, 4, kThick});
        face = GetParam().wallZ - kThick / 2;
        // A cleared point whose next leg waits: the player stays put and nothing ends the run.
        point = scene.CreateObject("p0")->AddComponent<PathPoint>();
        PathPoint* next = scene.CreateObject("p1")->AddComponent<PathPoint>();
        next->transform().SetPosition({0, 0, -20});
        point->nextPathPoint = next;
        point->moveDelayTime = 1e6f;
    }

    Player* SpawnPlayer(int weapon) {
        DataManager::Instance()->SetUseWeaponID(weapon);
        Player* p = game->GeneratePlayer();
        if (!p) return nullptr;
        game->player = p;
        p->standPathPoint = point;
        Frame();
        // What the controller does once the level and the player exist.
        p->Reinit();
        game->SetState(GameState::None);
        Frame();
        return p;
    }

    void Frame() {
        scene.Frame(kDt);
        ++frames;
    }

    // Fifty wall points, ten across and five up, far enough apart that no nail flies into the
    // shaft of one already stuck. Seen from the eye, a stuck nail covers a short stretch of
    // wall on the side of the gun's image, and a finger put there aims at that nail's head
    // (where the new nail glances off, as designed); so the finger paints from the gun's side
    // of the view outwards and never lands on a shaft.
    std::vector<Vec3> WallPoints(const Player& p) const {
        std::vector<Vec3> points;
        for (int row = 0; row < 5; ++row) {
            for (int col = 0; col < 10; ++col)
                points.push_back({-1.2f + col * (2.4f / 9), 0.8f + row * 0.6f, face});
        }
        const Vec3 g = camera->WorldToScreenPoint(p.gunTf->position());
        auto fromGun = [&](const Vec3& w) {
            const Vec3 s = camera->WorldToScreenPoint(w);
            return (s.x - g.x) * (s.x - g.x) + (s.y - g.y) * (s.y - g.y);
        };
        std::stable_sort(points.begin(), points.end(),
                         [&](const Vec3& a, const Vec3& b) { return fromGun(a) < fromGun(b); });
        return points;
    }

    engine::SceneObject* wall = nullptr;
    engine::BoxCollider* wallCollider = nullptr;
    float face = 0;  // the wall's face towards the player
    PathPoint* point = nullptr;
    int frames = 0;
};

TEST_P(NailWallTouchRunTest, FiftyNailsFiredByTouchAllStickInTheWallUnderTheFinger) {
    const WallRunCase c = GetParam();
    Player* p = SpawnPlayer(c.weapon);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->weapon.currUseWeaponId, c.weapon);
    ASSERT_GT(p->weapon.shootInterval, 0.0f);
    if (c.speed > 0) p->weapon.shootSpeed = c.speed;
    const float speed = p->weapon.shootSpeed;

    // The first tap only starts the run.
    const Vec2 middle = Center();
    int finger = touch->InjectDown(middle);
    Frame();
    touch->InjectUp(finger);
    Frame();
    ASSERT_EQ(game->GetState(), GameState::Gaming);
    ASSERT_EQ(starts, 1);
    ASSERT_TRUE(game->bullets.empty()) << "the starting tap fires nothing";
    Frame();  // the hover stopped with the tap; the view is settled

    // Where the finger goes for each wall point, checked against what the camera sees there.
    ASSERT_NE(p->gunTf, nullptr);
    const std::vector<Vec3> targets = WallPoints(*p);
    std::vector<Vec2> screen;
    for (const Vec3& w : targets) {
        const Vec3 s = camera->WorldToScreenPoint(w);
        ASSERT_GT(s.z, 0.0f);
        ASSERT_TRUE(s.x > 0 && s.x < 1440 && s.y > 0 && s.y < 2560) << "wall point off screen";
        screen.push_back({s.x, s.y});
        const engine::ViewRay r = camera->ScreenPointToRay(screen.back());
        engine::RaycastHit seen;
        ASSERT_TRUE(engine::Physics::Raycast(scene, r.origin, r.direction, seen, 50,
                                             engine::kDefaultRaycastLayers,
                                             engine::QueryTriggerInteraction::Ignore));
        ASSERT_EQ(seen.collider.Get(), static_cast<engine::Collider*>(wallCollider));
        ASSERT_LT(engine::Distance(seen.point, w), 1e-2f);
        // The far wall is out of the aiming rays' reach from the eye.
        ASSERT_EQ(engine::Distance(r.origin, w) > p->aim.touchShootCheckDist, c.wallZ > 7);
    }

    struct Shot {
        engine::Handle<engine::SceneObject> nail;
        size_t target = 0;
        int firedAt = 0;
        int stoppedAt = -1;
    };
    std::vector<Shot> shots;
    // A nail that went through would show up beyond the face in some frame; look every frame.
    auto watch = [&] {
        for (Shot& s : shots) {
            engine::SceneObject* o = s.nail.Get();
            ASSERT_NE(o, nullptr);
            const Bullet* b = o->GetComponent<Bullet>();
            ASSERT_NE(b, nullptr);
            ASSERT_LE(o->transform().position().z, face + 1e-3f)
                << "nail " << s.target << " passed the face";
            if (s.stoppedAt < 0 && !b->isMoving) s.stoppedAt = frames;
        }
    };

    // Each nail is out by the weapon's interval plus at most half a second of frames (the
    // bow's draw, rounding), so the whole salvo is out within this many frames.
    const int framesPerShot = static_cast<int>(std::ceil(p->weapon.shootInterval / kDt)) + 30;
    const int salvoFrames = kNails * framesPerShot;
    const int startFrame = frames;
    finger = touch->InjectDown(screen[0]);
    while (shots.size() < targets.size() && frames - startFrame < salvoFrames) {
        Frame();
        watch();
        if (HasFatalFailure()) return;
        for (size_t i = shots.size(); i < game->bullets.size(); ++i) {
            ASSERT_LT(shots.size(), targets.size()) << "more nails than shots";
            shots.push_back({game->bullets[i], shots.size(), frames, -1});
        }
        if (shots.size() < targets.size()) touch->InjectMove(finger, screen[shots.size()]);
    }
    ASSERT_EQ(shots.size(), targets.size()) << "the salvo stalled";
    touch->InjectUp(finger);
    // A nail crosses the gap in a few physics steps; give the last one ample frames.
    const float gap = face + 1.0f;
    const float step = speed * scene.time().fixedDeltaTime;
    const int flightFrames = 2 * static_cast<int>(std::ceil(gap / step)) + 3;
    // The bow lets go of the string a little after the finger.
    const int stopFrames = static_cast<int>(std::ceil(p->aim.delayStopShootTime / kDt)) + 2;
    for (int i = 0; i < std::max(flightFrames, stopFrames); ++i) {
        Frame();
        watch();
        if (HasFatalFailure()) return;
    }
    EXPECT_FALSE(p->aim.isShooting);
    EXPECT_EQ(p->m_state, ActorState::Idle);

    const engine::Bounds box = wallCollider->bounds();
    for (const Shot& s : shots) {
        SCOPED_TRACE("nail " + std::to_string(s.target));
        engine::SceneObject* o = s.nail.Get();
        const Bullet* b = o->GetComponent<Bullet>();
        EXPECT_FALSE(b->isMoving);
        ASSERT_GE(s.stoppedAt, 0);
        EXPECT_LE(s.stoppedAt - s.firedAt, flightFrames) << "flight took too many frames";
        EXPECT_EQ(o->transform().parent(), &wall->transform()) << "held by the wall";
        EXPECT_EQ(o->layer(), engine::Layers::NameToLayer("NailedNail"));
        // The tip's entry point is on the face, inside the wall's outline...
        const Vec3 tip = o->transform().position() + b->Forward() * b->showDeep;
        EXPECT_NEAR(tip.z, face, 5e-3f);
        EXPECT_GE(tip.x, box.min().x);
        EXPECT_LE(tip.x, box.max().x);
        EXPECT_GE(tip.y, box.min().y);
        EXPECT_LE(tip.y, box.max().y);
        // ...and where the user saw the wall under the finger, give or take the muzzle's
        // small offset from the nail shown in the gun and the weak gravity.
        EXPECT_LT(engine::Distance(tip, targets[s.target]), 0.04f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Weapons, NailWallTouchRunTest,
    ::testing::Values(WallRunCase{"OldStapleGun", 1, 0, 5}, WallRunCase{"BowArrow", 2, 0, 5},
                      WallRunCase{"StapleGun", 3, 0, 5}, WallRunCase{"CrossBow", 4, 0, 5},
                      WallRunCase{"FishGun", 5, 0, 5}, WallRunCase{"LaserGun", 7, 0, 5},
                      WallRunCase{"Spear", 8, 0, 5},
                      // one physics step is several times longer than the wall is thick
                      WallRunCase{"StapleGunAt900", 3, 900, 5},
                      // beyond the aiming rays' reach from the eye but not from the gun: the shot
                      // is corrected for the gun's offset from the eye
                      WallRunCase{"StapleGunFarWall", 3, 0, 8.0f},
                      WallRunCase{"BowArrowFarWall", 2, 0, 8.0f},
                      WallRunCase{"SpearFarWall", 8, 0, 8.0f}),
    [](const ::testing::TestParamInfo<WallRunCase>& info) { return info.param.name; });

}  // namespace
