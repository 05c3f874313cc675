// A real soldier template on its route point: nails and direct hits hurt its bones, kill it
// and pay the awards; a dead guard frees the point and is removed later.
#include <gtest/gtest.h>

#include "engine/assets/resources.h"
#include "engine/core/asset_paths.h"
#include "engine/core/layers.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collider.h"
#include "engine/platform/settings_service.h"
#include "engine/puppet/puppet.h"
#include "game/data/data_manager.h"
#include "game/data/game_layers.h"
#include "game/enemies/enemy.h"
#include "game/enemies/enemy_impact.h"
#include "game/game_flow/event_manager.h"
#include "game/game_flow/game.h"
#include "game/game_flow/game_components.h"
#include "game/level/path_point.h"
#include "game/player/projectiles/bullet.h"

using engine::HumanoidBone;
using engine::Vec3;

namespace {

class EnemyDamageTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameLayers::Register();
        RegisterGameComponents();
        engine::SetAssetRoot(std::filesystem::path(PF_SOURCE_DIR) / "assets");
        engine::InstallSettings(engine::SettingsStore::OpenInMemory());
        engine::Resources::ReleaseAll();
        SceneSingletonRegistry::ResetAll();
        EnemyImpact::Install();
        scene.MakeCurrent();
        game = scene.CreateObject("Game")->AddComponent<Game>();
        EventManager::Instance()->On(CTEventType::HINT_NUMBER, CallBack([this](const EventArgs& a) {
                                         awards.push_back(std::any_cast<int>(a.at(1)));
                                     }));
        engine::SceneObject* floor = scene.CreateObject("Floor");
        floor->SetLayer(engine::Layers::NameToLayer("Ground"));
        floor->transform().SetPosition({0, -0.5f, 0});
        floor->AddComponent<engine::BoxCollider>()->SetSize({100, 1, 100});
        Spawn({0, 0, 5});
        game->SetState(GameState::Gaming);
    }
    // A fresh guard with its own route point.
    void Spawn(const Vec3& at) {
        point = scene.CreateObject("p0")->AddComponent<PathPoint>();
        point->transform().SetPosition({at.x, 0, 0});
        auto tpl = engine::Resources::LoadTemplate("Enemys/enemy_1");
        ASSERT_TRUE(tpl);
        engine::SceneObject* root = tpl->Instantiate(scene);
        root->transform().SetPosition(at);
        enemy = root->GetComponentInChildren<Enemy>(true);
        ASSERT_NE(enemy, nullptr);
        enemy->lookPathPoint = point;
        scene.Frame(0.02f);
        ASSERT_TRUE(enemy->puppet && enemy->puppet->isBuilt());
        awards.clear();
    }
    void TearDown() override {
        engine::Resources::ReleaseAll();
        engine::InstallSettings(nullptr);
    }
    engine::Collider* Bone(HumanoidBone b) {
        engine::SceneObject* o = enemy->puppet->BoneObject(b);
        return o ? o->GetComponent<engine::Collider>() : nullptr;
    }
    void Run(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += 0.02f)
            scene.Frame(0.02f);
    }

    engine::Scene scene;
    Game* game = nullptr;
    PathPoint* point = nullptr;
    Enemy* enemy = nullptr;
    std::vector<int> awards;
};

TEST_F(EnemyDamageTest, GuardRegistersWithItsPointAndWaits) {
    ASSERT_EQ(point->GetAllEnemy().size(), 1u);
    EXPECT_EQ(point->GetAllEnemy()[0].Get(), enemy);
    EXPECT_EQ(enemy->m_state, ActorState::Idle);
    EXPECT_FALSE(point->IsAllEnemyDie());
    EXPECT_EQ(enemy->GetLegCount(), 2);
    EXPECT_EQ(enemy->GetArmCount(), 2);
    ASSERT_NE(enemy->Heart, nullptr);
}

TEST_F(EnemyDamageTest, RealNailInTheHeadKillsAndPaysTheHeadShot) {
    engine::Collider* head = Bone(HumanoidBone::Head);
    ASSERT_NE(head, nullptr);
    const Vec3 aim = head->bounds().center;
    const Vec3 from = aim + Vec3{0, 0, -4};
    auto tpl = engine::Resources::LoadTemplate("Bullet/Bullet_1");
    ASSERT_TRUE(tpl);
    engine::SceneObject* o = tpl->Instantiate(scene);
    o->transform().SetPosition(from);
    o->transform().SetRotation(engine::Quat::LookRotation((aim - from).Normalized()));
    o->GetComponent<Bullet>()->bulletVelocity = (aim - from).Normalized() * 40;
    Run(1.0f);
    EXPECT_EQ(enemy->m_state, ActorState::Dead);
    EXPECT_EQ(awards, (std::vector<int>{200})) << "the head shot pays once, the death no more";
    EXPECT_TRUE(point->IsAllEnemyDie()) << "a dead guard lets the player move on";
    EXPECT_EQ(point->GetAllEnemy().size(), 1u) << "still listed until it is removed";
}

TEST_F(EnemyDamageTest, RealNailInTheBodySticksAndMakesItLimp) {
    engine::Collider* chest = Bone(HumanoidBone::Spine1);
    ASSERT_NE(chest, nullptr);
    const Vec3 aim = chest->bounds().center;
    const Vec3 from = aim + Vec3{0, 0, -4};
    engine::SceneObject* o = engine::Resources::LoadTemplate("Bullet/Bullet_1")->Instantiate(scene);
    o->transform().SetPosition(from);
    o->transform().SetRotation(engine::Quat::LookRotation((aim - from).Normalized()));
    Bullet* nail = o->GetComponent<Bullet>();
    nail->bulletVelocity = (aim - from).Normalized() * 40;
    Run(0.3f);
    EXPECT_NE(enemy->m_state, ActorState::Dead);
    EXPECT_FALSE(nail->isMoving);
    EXPECT_EQ(o->layer(), engine::Layers::NameToLayer("NoCollison"));
    EXPECT_GT(enemy->BoneHurt(*chest), 0.0f);
    EXPECT_EQ(enemy->PinWeight(), 0.0f) << "a nail in an attached bone makes it limp";
    EXPECT_TRUE(awards.empty());
}

// Direct hits: which bone, how much hurt, and what it costs the enemy.
TEST_F(EnemyDamageTest, BoneHitsTearOffAndKillByTheBone) {
    struct Case {
        HumanoidBone bone;
        float hurt;
        bool dead;
        std::vector<int> awards;
    };
    int n = 0;
    for (const Case& c : std::vector<Case>{{HumanoidBone::Pelvis, 10, true, {100}},
                                           {HumanoidBone::Pelvis, 9, false, {}},
                                           {HumanoidBone::LThigh, 10, false, {20}},
                                           {HumanoidBone::Head, 1, true, {200}}}) {
        SCOPED_TRACE(static_cast<int>(c.bone));
        Spawn({3.0f * static_cast<float>(++n), 0, 5});
        engine::Collider* bone = Bone(c.bone);
        ASSERT_NE(bone, nullptr);
        enemy->ShotByNail(*bone, bone->sceneObject().transform().position(), c.hurt);
        Run(1.2f);
        EXPECT_EQ(enemy->m_state == ActorState::Dead, c.dead);
        EXPECT_EQ(awards, c.awards);
        if (c.bone == HumanoidBone::LThigh) {
            EXPECT_EQ(enemy->GetLegCount(), 1);
        }
    }
}

TEST_F(EnemyDamageTest, ARemovedGuardLeavesTheRouteAfterItsDelay) {
    enemy->dieRemoveDelayTime = 1.0f;
    engine::Handle<engine::SceneObject> root(&enemy->transform().parent()->sceneObject());
    enemy->SetState(ActorState::Dead);
    Run(0.5f);
    EXPECT_EQ(point->GetAllEnemy().size(), 1u);
    Run(0.7f);
    EXPECT_TRUE(point->GetAllEnemy().empty());
    EXPECT_FALSE(root) << "the whole root goes, ragdoll included";
}

TEST_F(EnemyDamageTest, FallingBelowThePointKillsAndPaysOnce) {
    point->transform().SetPosition({0, 5, 0});
    Run(0.1f);
    EXPECT_EQ(enemy->m_state, ActorState::Dead);
    EXPECT_EQ(awards, (std::vector<int>{100}));
}

}  // namespace
