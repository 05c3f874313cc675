// A real soldier's life: faces, the movement it can still make, falling out of the level,
// getting up after lying limp, being impaled, and the death sequence.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/physics/fixed_joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/puppet/behaviour_puppet.h"
#include "game/player/player.h"
#include "game/player/projectiles/bullet.h"
#include "tests/game/enemy_fixture.h"

using engine::HumanoidBone;
using engine::Vec3;

namespace {

// A soldier spawned anew in SetUp is put through states by SetState, by flags such as isPricked or
// by what a Player does, and frames are then run to see what its update makes of it. Two readings
// recur: Forward, the animator's move value, and the pin weight, 1 for standing and 0 for limp.
// Delays are bracketed by a check shortly before and one shortly after the due time. Further
// soldiers are spawned where a flag is set through Spawn or a case needs a fresh body.
class EnemyCoreTest : public EnemyFixture {
protected:
    // The fixture's own SetUp comes first because Spawn needs the scene. A failed fatal check in
    // SetUp keeps the test body from running, so the tests may use enemy without checking it.
    void SetUp() override {
        EnemyFixture::SetUp();
        enemy = Spawn({0, 0, 5});
        ASSERT_NE(enemy, nullptr);
    }
    // 0 is standing, 0.5 running, 1 hopping on one leg and 1.5 crawling.
    float Forward() { return enemy->GetComponent<engine::Animator>()->GetFloat("Forward"); }
    Enemy* enemy = nullptr;
};

TEST_F(EnemyCoreTest, AFaceShowsOnlyOverALowerPriority) {
    EXPECT_EQ(enemy->expressionPriority, 1);
    EXPECT_EQ(MaterialOf(&enemy->expression->sceneObject()), "face_normal");
    struct Step {
        int index;
        int priority;
        const char* face;
    };
    // Rows build on each other, so their order matters. Face 1 raises the priority from 1 to 2;
    // face 2 then changes nothing, as an equal priority does not win; 7 and -1 lie outside the
    // faces 0 to 6 and are ignored. After face 4, face 3 is refused in the same way, and after
    // face 6, face 5.
    for (const Step& s : std::vector<Step>{{0, 1, "face_normal"},
                                           {1, 2, "face_hurt"},
                                           {2, 2, "face_hurt"},
                                           {7, 2, "face_hurt"},
                                           {-1, 2, "face_hurt"},
                                           {4, 3, "face_shock"},
                                           {3, 3, "face_shock"},
                                           {6, 4, "face_dead"},
                                           {5, 4, "face_dead"}}) {
        SCOPED_TRACE(s.index);
        enemy->ChgExpression(s.index);
        EXPECT_EQ(enemy->expressionPriority, s.priority);
        EXPECT_EQ(MaterialOf(&enemy->expression->sceneObject()), s.face);
    }
}

TEST_F(EnemyCoreTest, MovementFollowsTheLimbsLeft) {
    enemy->SetState(ActorState::Running);
    EXPECT_EQ(Forward(), 0.5f);
    enemy->DisconnectByCollider(*Bone(*enemy, HumanoidBone::LThigh));
    EXPECT_EQ(Forward(), 1.0f) << "hopping on one leg";
    EXPECT_EQ(enemy->expressionPriority, 3) << "a face of pain";
    EXPECT_GT(enemy->speed, 0.0f);
    // With both legs gone the arms still carry it, so it lives; losing those as well would kill
    // it. Its speed drops to 0 and root motion takes over, which keeps the crawl from being moved
    // twice.
    enemy->DisconnectByCollider(*Bone(*enemy, HumanoidBone::RThigh));
    EXPECT_NE(enemy->m_state, ActorState::Dead);
    EXPECT_EQ(Forward(), 1.5f) << "crawling on the arms";
    EXPECT_EQ(enemy->speed, 0.0f) << "the crawl moves by its animation only";
    EXPECT_TRUE(enemy->GetComponent<engine::Animator>()->applyRootMotion);
    EXPECT_EQ(enemy->puppet->mode, engine::PuppetMode::Kinematic);
    auto* balance = enemy->puppet->GetComponent<engine::BehaviourPuppet>();
    ASSERT_NE(balance, nullptr);
    EXPECT_EQ(balance->getUpProneState, "GetUp");
    EXPECT_EQ(balance->getUpSupineState, "GetUp2");
}

TEST_F(EnemyCoreTest, IdleAndRunningSetTheMoveSpeed) {
    enemy->SetState(ActorState::Running);
    EXPECT_EQ(Forward(), 0.5f);
    enemy->SetState(ActorState::Idle);
    EXPECT_EQ(Forward(), 0.0f);
    enemy->SetState(ActorState::Gliding);
    EXPECT_EQ(enemy->m_state, ActorState::Idle) << "an enemy never glides";
}

// Falling out of the level pays 100 once, not for a summoned enemy nor while the player is
// dead; each way it dies.
TEST_F(EnemyCoreTest, FallingOutOfTheLevelKillsAndPays) {
    Player* player = nullptr;
    {
        engine::SceneObject* o = scene.CreateObject("Player");
        o->transform().SetPosition({0, -50, -20});
        player = o->AddComponent<Player>();
        game->player = player;
    }
    struct Case {
        const char* what;
        bool summoned, playerDead;
        Vec3 pointShift;
        std::vector<int> awards;
    };
    int n = 0;
    for (const Case& c : std::vector<Case>{{"far below", false, false, {0, 5, 0}, {100}},
                                           {"strayed away", false, false, {40, 0, 0}, {100}},
                                           {"summoned", true, false, {0, 5, 0}, {}},
                                           {"player dead", false, true, {0, 5, 0}, {}},
                                           {"just 2 below", false, false, {0, 1.5f, 0}, {}}}) {
        SCOPED_TRACE(c.what);
        Enemy* e = Spawn({4.0f * static_cast<float>(++n), 0, 5},
                         [&](Enemy& en) { en.isSummon = c.summoned; });
        player->m_state = c.playerDead ? ActorState::Dead : ActorState::Idle;
        engine::Transform& point = e->lookPathPoint->transform();
        // The distance is made by moving the path point and not the soldier: raising the point by
        // 5 equals the soldier having dropped 5 below it. A rise of 1.5 is tolerated, 40 sideways
        // is not.
        point.SetPosition(point.position() + c.pointShift);
        Run(0.3f);
        EXPECT_EQ(awards, c.awards);
        const bool fallen = !c.awards.empty() || c.summoned || c.playerDead;
        EXPECT_EQ(e->m_state == ActorState::Dead, fallen);
        if (fallen) {
            // Reviving the player removes the reason the award was withheld, so if a dead soldier
            // were still checked, the "player dead" row would now gain a 100.
            player->m_state = ActorState::Idle;
            Run(0.1f);
            EXPECT_EQ(awards, c.awards) << "a dead enemy is not checked again";
        }
        e->SetState(ActorState::Dead);
    }
}

TEST_F(EnemyCoreTest, ItRunsAtThePlayerOnItsPointAndStopsWhenThePlayerDies) {
    engine::SceneObject* o = scene.CreateObject("Player");
    o->transform().SetPosition({0, 0, -5});
    Player* player = o->AddComponent<Player>();
    game->player = player;
    scene.Frame(0.02f);
    EXPECT_EQ(enemy->m_state, ActorState::Idle) << "the player is elsewhere";
    // The player now stands on the point this soldier guards and is moving; one frame is enough
    // for the soldier to take the player's object as its target and run.
    player->standPathPoint = enemy->lookPathPoint;
    player->m_state = ActorState::Running;
    scene.Frame(0.02f);
    EXPECT_EQ(enemy->m_state, ActorState::Running);
    EXPECT_EQ(enemy->target.Get(), o);
    EXPECT_EQ(Forward(), 0.5f);
    player->m_state = ActorState::Dead;
    scene.Frame(0.02f);
    EXPECT_EQ(enemy->m_state, ActorState::Idle);
    EXPECT_EQ(Forward(), 0.0f);
}

TEST_F(EnemyCoreTest, ASpecialEnemyGetsUpFaster) {
    struct Case {
        bool special;
        const char* state;
        float speed;
    };
    int n = 0;
    // The faster speed needs both the flag and a get-up state: a special soldier in Idle stays at
    // 1.0, and so does an ordinary one getting up.
    for (const Case& c : std::vector<Case>{{true, "GetUpSupine", 1.4f},
                                           {true, "GetUpProne", 1.4f},
                                           {true, "Idle", 1.0f},
                                           {false, "GetUpSupine", 1.0f}}) {
        SCOPED_TRACE(c.state);
        Enemy* e = Spawn({3.0f * static_cast<float>(++n), 0, 5},
                         [&](Enemy& en) { en.isSpecial = c.special; });
        auto* anim = e->GetComponent<engine::Animator>();
        anim->Play(c.state);
        scene.Frame(0.02f);
        EXPECT_FLOAT_EQ(anim->speed, c.speed);
    }
}

TEST_F(EnemyCoreTest, ALimpEnemyGetsUpAfterFiveSeconds) {
    enemy->SetPinWeight(0, 0);
    Run(4.9f);
    EXPECT_EQ(enemy->PinWeight(), 0.0f);
    Run(0.2f);
    EXPECT_EQ(enemy->PinWeight(), 1.0f);
}

TEST_F(EnemyCoreTest, StandingUpRestartsTheLimpTimer) {
    enemy->SetPinWeight(0, 0);
    Run(4.0f);
    enemy->SetPinWeight(1, 0);
    enemy->SetPinWeight(0, 0);
    // By the end of this run 8 s have passed since the first fall but just 4 since the second;
    // without the restart the soldier would have risen during it. The next 1.2 s bring the second
    // count to 5.2.
    Run(4.0f);
    EXPECT_EQ(enemy->PinWeight(), 0.0f);
    Run(1.2f);
    EXPECT_EQ(enemy->PinWeight(), 1.0f);
}

TEST_F(EnemyCoreTest, AnImpaledEnemyLosesItsArmourAndDiesAfterTwoSeconds) {
    Enemy* armoured = Spawn({3, 0, 5}, [](Enemy& e) { e.armorSettings.Head = true; });
    armoured->isPricked = true;
    Run(1.9f);
    EXPECT_NE(armoured->m_state, ActorState::Dead);
    EXPECT_TRUE(game->armorCloths.empty());
    Run(0.2f);
    EXPECT_EQ(armoured->m_state, ActorState::Dead);
    EXPECT_FALSE(game->armorCloths.empty()) << "the helmet came off first";
    EXPECT_TRUE(awards.empty());
}

TEST_F(EnemyCoreTest, ASkeweredEnemyGetsUpOnceTheOtherDies) {
    Enemy* other = Spawn({3, 0, 5});
    enemy->hungOnEnemy = other;
    enemy->puppet->SetPinWeight(0);
    other->SetState(ActorState::Dead);
    scene.Frame(0.02f);
    EXPECT_FALSE(enemy->hungOnEnemy);
    EXPECT_EQ(enemy->PinWeight(), 1.0f);
}

TEST_F(EnemyCoreTest, TheDeadBodyGreysExceptTheFaceAndTheCutNeck) {
    engine::SceneObject* neck = Part(*enemy, "Box03");
    engine::SceneObject* chest = Part(*enemy, "Spine1Mesh");
    ASSERT_TRUE(neck && chest);
    const engine::Color faceBefore = enemy->expression->sceneObject()
                                         .GetComponent<engine::MeshRenderer>()
                                         ->drawMaterials()[0]
                                         ->color();
    const engine::Color neckBefore =
        neck->GetComponent<engine::MeshRenderer>()->drawMaterials()[0]->color();
    // Has to be set before SetState, since the greying goes by this name when it passes over the
    // neck; the face is spared without being named.
    enemy->dieNoChangeColorGameObjName = "Box03";
    enemy->SetState(ActorState::Dead);
    Run(0.36f);
    auto colour = [](engine::SceneObject* o) {
        return o->GetComponent<engine::MeshRenderer>()->drawMaterials()[0]->color();
    };
    EXPECT_EQ(colour(chest), enemy->dieColor);
    EXPECT_EQ(colour(neck), neckBefore);
    EXPECT_EQ(colour(&enemy->expression->sceneObject()), faceBefore);
    // The greyed body then shrinks through the scale of its root, the soldier's parent, and the
    // chest's renderer is switched off; the objects still exist at this point, as both checks read
    // them.
    Run(3.0f);
    EXPECT_NEAR(enemy->transform().parent()->localScale().x, 0.01f, 1e-4f) << "shrunk";
    EXPECT_FALSE(chest->GetComponent<engine::MeshRenderer>()->enabled());
}

TEST_F(EnemyCoreTest, DeathLetsGoOfTheNailsInTheBody) {
    engine::SceneObject* thigh = BoneObject(*enemy, HumanoidBone::LThigh);
    engine::SceneObject* nailObj = scene.CreateObject("nail");
    nailObj->transform().SetPosition(thigh->transform().position());
    auto* body = nailObj->AddComponent<engine::Rigidbody>();
    body->SetIsKinematic(true);
    Bullet* nail = nailObj->AddComponent<Bullet>();
    scene.Frame(0.02f);  // the nail starts with nothing carried
    // Builds by hand the state after a nail has struck: at rest, listing the thigh among its
    // bones, and held by a joint from the thigh to its kinematic body, which would pin the thigh
    // in place until released.
    nail->isMoving = false;
    nail->skewer().bones.emplace_back(Bone(*enemy, HumanoidBone::LThigh));
    thigh->AddComponent<engine::FixedJoint>()->SetConnectedBody(body);
    enemy->SetState(ActorState::Dead);
    Run(0.06f);
    EXPECT_NE(thigh->GetComponent<engine::FixedJoint>(), nullptr);
    Run(0.1f);
    EXPECT_EQ(thigh->GetComponent<engine::FixedJoint>(), nullptr) << "released 0.1 s after death";
}

TEST_F(EnemyCoreTest, ARemovedGuardLeavesTheRouteAfterItsDelay) {
    PathPoint* point = enemy->lookPathPoint.Get();
    enemy->dieRemoveDelayTime = 1.0f;
    // Taken before death, because by the last checks the soldier is destroyed and neither its root
    // nor its point could be reached through it.
    engine::Handle<engine::SceneObject> root(&enemy->transform().parent()->sceneObject());
    enemy->SetState(ActorState::Dead);
    Run(0.5f);
    EXPECT_EQ(point->GetAllEnemy().size(), 1u);
    Run(0.7f);
    EXPECT_TRUE(point->GetAllEnemy().empty());
    EXPECT_FALSE(root) << "the whole root goes, ragdoll included";
}

}  // namespace
