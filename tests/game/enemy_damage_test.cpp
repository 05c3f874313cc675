// A real soldier's side of every hit: limpness, bone awards, tearing off bones, death,
// armour and iron, and blasts.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/physics/fixed_joint.h"
#include "engine/physics/rigidbody.h"
#include "game/data/data_manager.h"
#include "game/player/projectiles/bullet.h"
#include "tests/game/enemy_fixture.h"

using engine::HumanoidBone;
using engine::Vec3;

namespace {

// Hits enter at three depths: a real Bullet flown at a bone, direct calls to the soldier's hit
// methods, and blasts through IsBombed and HarmByPlayer. Paying and tearing are separate steps:
// NailedAward and ShootHeadAward add to the award list, DisconnectByCollider takes the bone off,
// and the award has to come first because a bone already torn off pays nothing.
// isDeadAwardCompeled records that the death has been settled and blocks later pay. Tables that
// reuse the soldier from SetUp set its flags again for each row.
class EnemyDamageTest : public EnemyFixture {
protected:
    void SetUp() override {
        EnemyFixture::SetUp();
        enemy = Spawn({0, 0, 5});
        ASSERT_NE(enemy, nullptr);
    }
    Enemy* enemy = nullptr;
};

TEST_F(EnemyDamageTest, GuardRegistersWithItsPointAndWaits) {
    PathPoint* point = enemy->lookPathPoint.Get();
    ASSERT_NE(point, nullptr);
    ASSERT_EQ(point->GetAllEnemy().size(), 1u);
    EXPECT_EQ(point->GetAllEnemy()[0].Get(), enemy);
    EXPECT_EQ(enemy->m_state, ActorState::Idle);
    EXPECT_FALSE(point->IsAllEnemyDie());
    EXPECT_EQ(enemy->GetLegCount(), 2);
    EXPECT_EQ(enemy->GetArmCount(), 2);
    ASSERT_NE(enemy->Heart, nullptr);
    ASSERT_NE(enemy->expression, nullptr);
}

TEST_F(EnemyDamageTest, RealNailInTheHeadKillsAndPaysTheHeadShot) {
    engine::Collider* head = Bone(*enemy, HumanoidBone::Head);
    ASSERT_NE(head, nullptr);
    // The aim is the centre of the head's collider, and the start is 4 units in front of it. At 40
    // units a second the nail needs about 0.1 s to arrive; the rest of the one-second run covers
    // the half second between losing the head and dying.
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
    PathPoint* point = enemy->lookPathPoint.Get();
    EXPECT_TRUE(point->IsAllEnemyDie()) << "a dead guard lets the player move on";
    EXPECT_EQ(point->GetAllEnemy().size(), 1u) << "still listed until it is removed";
}

TEST_F(EnemyDamageTest, RealNailInTheBodyHurtsTheBoneAndMakesItLimp) {
    engine::Collider* chest = Bone(*enemy, HumanoidBone::Spine1);
    ASSERT_NE(chest, nullptr);
    const Vec3 aim = chest->bounds().center;
    const Vec3 from = aim + Vec3{0, 0, -4};
    engine::SceneObject* o = engine::Resources::LoadTemplate("Bullet/Bullet_1")->Instantiate(scene);
    o->transform().SetPosition(from);
    o->transform().SetRotation(engine::Quat::LookRotation((aim - from).Normalized()));
    o->GetComponent<Bullet>()->bulletVelocity = (aim - from).Normalized() * 40;
    // Long enough for the flight of about 0.1 s and a few frames after it, and short enough to
    // read the limp state before the soldier can stand up again.
    Run(0.16f);
    EXPECT_NE(enemy->m_state, ActorState::Dead);
    EXPECT_GT(Skeleton(*enemy, HumanoidBone::Spine1)->hurtCount, 0.0f);
    EXPECT_EQ(enemy->PinWeight(), 0.0f) << "a nail in an attached bone makes it limp";
    EXPECT_EQ(enemy->expressionPriority, 2) << "the hurt face";
    EXPECT_TRUE(awards.empty());
}

TEST_F(EnemyDamageTest, TheHitSoundPlaysOnlyWithSoundOn) {
    auto* source = enemy->GetComponent<engine::AudioSource>();
    ASSERT_NE(source, nullptr) << "the template carries the hit sound";
    for (int open : {0, 1}) {
        SCOPED_TRACE(open);
        source->Stop();
        DataManager::Instance()->SetAudioOpen(open);
        enemy->PlayHitSound();
        EXPECT_EQ(source->isPlaying(), open == 1);
    }
}

// Pin-weight requests: a boss never goes limp, an impaled enemy never gets up.
TEST_F(EnemyDamageTest, PinWeightRequestsFollowTheBodyRules) {
    struct Case {
        const char* what;
        bool boss, pricked;
        float start, request, expected;
    };
    for (const Case& c : std::vector<Case>{{"limp", false, false, 1, 0, 0},
                                           {"stand", false, false, 0, 1, 1},
                                           {"boss stays up", true, false, 1, 0, 1},
                                           {"boss may stand", true, false, 0, 1, 1},
                                           {"impaled stays down", false, true, 0, 1, 0},
                                           {"impaled may go limp", false, true, 1, 0, 0}}) {
        SCOPED_TRACE(c.what);
        enemy->isBoss = c.boss;
        enemy->isPricked = c.pricked;
        enemy->puppet->SetPinWeight(c.start);
        // 3 is a marker: standing up sets the timer to 0, and a refused request or a request to go
        // limp must leave it at 3. In the "impaled stays down" row the request is 1 but the result
        // 0, so the timer is expected to stay.
        enemy->currPinWeightMaxTotalTime = 3;
        enemy->SetPinWeight(c.request, 0);
        EXPECT_EQ(enemy->PinWeight(), c.expected);
        const bool applied = c.request == 1 && c.expected == 1;
        EXPECT_EQ(enemy->currPinWeightMaxTotalTime, applied ? 0.0f : 3.0f)
            << "standing up restarts the limp timer";
    }
}

TEST_F(EnemyDamageTest, ADelayedRequestStillAppliesAfterALaterOne) {
    // The second argument is a delay in seconds. The request to stand waits one second, and the
    // one to go limp applies at once without cancelling it: at 0.9 s the soldier lies, at 1.1 s it
    // stands.
    enemy->SetPinWeight(1, 1);
    enemy->SetPinWeight(0, 0);
    Run(0.9f);
    EXPECT_EQ(enemy->PinWeight(), 0.0f);
    Run(0.2f);
    EXPECT_EQ(enemy->PinWeight(), 1.0f);
}

TEST_F(EnemyDamageTest, ASkeweredEnemyPassesStandUpRequestsOn) {
    Enemy* other = Spawn({3, 0, 5});
    ASSERT_NE(other, nullptr);
    struct Case {
        float otherStart, otherAfter;
    };
    // A request passed on raises the other soldier from fully limp: 0 becomes 1, while 0.5 stays
    // at 0.5, as a body partly held up is left alone.
    for (const Case& c : std::vector<Case>{{0, 1}, {0.5f, 0.5f}, {1, 1}}) {
        SCOPED_TRACE(c.otherStart);
        enemy->hungOnEnemy = other;
        enemy->puppet->SetPinWeight(0);
        other->puppet->SetPinWeight(c.otherStart);
        enemy->SetPinWeight(1, 0);
        EXPECT_EQ(enemy->PinWeight(), 0.0f) << "the skewered one stays limp";
        EXPECT_EQ(other->PinWeight(), c.otherAfter);
    }
    // Two enemies skewered to each other do not loop.
    other->hungOnEnemy = enemy;
    // The last row left the other at 1, so it is put back to 0; otherwise a request passed on
    // could not be seen. The first link still stands from the loop, so the two now point at each
    // other.
    other->puppet->SetPinWeight(0);
    enemy->SetPinWeight(1, 0);
    EXPECT_EQ(other->PinWeight(), 0.0f);
}

// What a bone about to be torn off pays.
TEST_F(EnemyDamageTest, BoneAwardsByBoneAndHistory) {
    struct Case {
        const char* what;
        HumanoidBone bone;
        bool wall, summoned, paidBefore, tornOff;
        std::vector<int> awards;
        bool paidAfter;
    };
    // A trunk bone pays 100 for the death, with or without a wall; limb bones pay 50 at a wall and
    // 20 by hurt, the hand included. Once the death is settled nothing more is paid. A summoned
    // soldier pays nothing, yet its death still sets the flag. The head pays nothing here because
    // ShootHeadAward is in charge of it.
    const std::vector<Case> cases = {
        {"death by hurt", HumanoidBone::Pelvis, false, false, false, false, {100}, true},
        {"death at a wall", HumanoidBone::Pelvis, true, false, false, false, {100}, true},
        {"chest counts as the body", HumanoidBone::Spine1, false, false, false, false, {100}, true},
        {"second death", HumanoidBone::Pelvis, false, false, true, false, {}, true},
        {"summoned death", HumanoidBone::Pelvis, false, true, false, false, {}, true},
        {"limb at a wall", HumanoidBone::LThigh, true, false, false, false, {50}, false},
        {"limb by hurt", HumanoidBone::LThigh, false, false, false, false, {20}, false},
        {"hand by hurt", HumanoidBone::RHand, false, false, false, false, {20}, false},
        {"limb after the death award", HumanoidBone::LThigh, true, false, true, false, {}, true},
        {"summoned limb", HumanoidBone::LThigh, true, true, false, false, {}, false},
        {"head", HumanoidBone::Head, true, false, false, false, {}, false},
        {"torn-off limb", HumanoidBone::LCalf, true, false, false, true, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // No Spawn comes between the rows, so awards, flags and the torn-off mark are set by hand;
        // the mark is also cleared at the end, because a later row may use the same bone.
        awards.clear();
        enemy->isSummon = c.summoned;
        enemy->isDeadAwardCompeled = c.paidBefore;
        Skeleton(*enemy, c.bone)->isDisconnect = c.tornOff;
        enemy->NailedAward(*Bone(*enemy, c.bone), Vec3{1, 2, 3}, c.wall);
        EXPECT_EQ(awards, c.awards);
        EXPECT_EQ(enemy->isDeadAwardCompeled, c.paidAfter);
        Skeleton(*enemy, c.bone)->isDisconnect = false;
    }
}

TEST_F(EnemyDamageTest, TheHeadShotPaysOnceAndNeverWhenSummoned) {
    engine::Collider& head = *Bone(*enemy, HumanoidBone::Head);
    enemy->ShootHeadAward(head, Vec3{});
    enemy->ShootHeadAward(head, Vec3{});
    enemy->NailedAward(*Bone(*enemy, HumanoidBone::Pelvis), Vec3{}, false);
    EXPECT_EQ(awards, (std::vector<int>{200})) << "nor does the death pay after it";

    Enemy* summoned = Spawn({3, 0, 5}, [](Enemy& e) { e.isSummon = true; });
    summoned->ShootHeadAward(*Bone(*summoned, HumanoidBone::Head), Vec3{});
    EXPECT_TRUE(awards.empty());
    EXPECT_TRUE(summoned->isDeadAwardCompeled);
}

TEST_F(EnemyDamageTest, ALimbNailedToAWallPaysFiftyAndGoesLater) {
    // Nailed schedules the loss: neither award nor tearing has happened after 0.7 s, and both have
    // after 0.8 s. Taking off the thigh carries the calf along, so one call can mark more than the
    // bone it names.
    enemy->Nailed(*Bone(*enemy, HumanoidBone::LThigh), Vec3{});
    Run(0.7f);
    EXPECT_EQ(enemy->GetLegCount(), 2);
    EXPECT_TRUE(awards.empty());
    Run(0.1f);
    EXPECT_EQ(enemy->GetLegCount(), 1);
    EXPECT_TRUE(Skeleton(*enemy, HumanoidBone::LCalf)->isDisconnect)
        << "the calf went with its thigh";
    EXPECT_EQ(awards, (std::vector<int>{50}));
    EXPECT_NE(enemy->m_state, ActorState::Dead);
}

TEST_F(EnemyDamageTest, ThePelvisNailedToAWallKillsAndPaysTheDeath) {
    enemy->Nailed(*Bone(*enemy, HumanoidBone::Pelvis), Vec3{});
    Run(0.8f);
    EXPECT_EQ(enemy->m_state, ActorState::Dead);
    EXPECT_EQ(awards, (std::vector<int>{100}));
    EXPECT_EQ(enemy->expressionPriority, 4) << "the dead face";
}

// Direct tearing: which bone, how much hurt, and what it costs the enemy.
TEST_F(EnemyDamageTest, BoneHitsTearOffAndKillByTheBone) {
    struct Case {
        HumanoidBone bone;
        float hurt;
        bool dead;
        std::vector<int> awards;
        int legs;
    };
    int n = 0;
    for (const Case& c : std::vector<Case>{{HumanoidBone::Pelvis, 10, true, {100}, 0},
                                           {HumanoidBone::Pelvis, 9, false, {}, 2},
                                           {HumanoidBone::LThigh, 10, false, {20}, 1},
                                           {HumanoidBone::Head, 1, true, {200}, 0}}) {
        SCOPED_TRACE(static_cast<int>(c.bone));
        Enemy* e = Spawn({3.0f * static_cast<float>(++n), 0, 5});
        engine::Collider* bone = Bone(*e, c.bone);
        HumanSkeleton* sk = Skeleton(*e, c.bone);
        ASSERT_TRUE(bone && sk);
        const Vec3 at = bone->sceneObject().transform().position();
        // In these steps the head has no hurt limit: one hit pays and tears it off. Other bones
        // gather hurt and go once it reaches MaxHurt; 10 is enough and 9 is not.
        if (sk->type == HumanSkeleton::Type::Head) {
            e->ShootHeadAward(*bone, at);
            e->DisconnectByCollider(*bone);
        } else {
            sk->hurtCount += c.hurt;
            if (sk->hurtCount >= static_cast<float>(e->MaxHurt)) {
                // Paid before tearing, because afterwards the bone counts as torn off and would
                // pay nothing.
                e->NailedAward(*bone, at, false);
                e->DisconnectByCollider(*bone);
            }
        }
        Run(1.2f);
        EXPECT_EQ(e->m_state == ActorState::Dead, c.dead);
        EXPECT_EQ(awards, c.awards);
        if (!c.dead) {
            EXPECT_EQ(e->GetLegCount(), c.legs);
        }
    }
}

TEST_F(EnemyDamageTest, LosingTheHeadKillsHalfASecondLater) {
    engine::Collider* head = Bone(*enemy, HumanoidBone::Head);
    enemy->DisconnectByCollider(*head);
    EXPECT_NE(enemy->m_state, ActorState::Dead);
    EXPECT_EQ(enemy->expressionPriority, 4);
    EXPECT_EQ(enemy->dieNoChangeColorGameObjName, "Box03") << "the cut neck keeps its red";
    // The due time lies between the checks at 0.44 and 0.54 s. The face is already gone by the
    // first, so code that changes the expression in that gap has no face to work on.
    Run(0.44f);
    EXPECT_NE(enemy->m_state, ActorState::Dead);
    EXPECT_EQ(enemy->expression, nullptr) << "the face went with the head";
    EXPECT_NE(enemy->Heart, nullptr);
    Run(0.1f);
    EXPECT_EQ(enemy->m_state, ActorState::Dead);
    EXPECT_FALSE(enemy->puppet->muscle(enemy->puppet->MuscleIndex(HumanoidBone::Pelvis)).connected);
    EXPECT_TRUE(awards.empty()) << "tearing off pays nothing by itself";
}

TEST_F(EnemyDamageTest, TearingOffTheLastLimbTearsOffThePelvisAtOnce) {
    for (HumanoidBone b :
         {HumanoidBone::LUpperArm, HumanoidBone::RUpperArm, HumanoidBone::LThigh}) {
        enemy->DisconnectByCollider(*Bone(*enemy, b));
        EXPECT_NE(enemy->m_state, ActorState::Dead);
    }
    // A bone already torn off changes nothing.
    enemy->DisconnectByCollider(*Bone(*enemy, HumanoidBone::LThigh));
    EXPECT_NE(enemy->m_state, ActorState::Dead);
    enemy->DisconnectByCollider(*Bone(*enemy, HumanoidBone::RThigh));
    EXPECT_EQ(enemy->m_state, ActorState::Dead);
    EXPECT_FALSE(enemy->puppet->muscle(enemy->puppet->MuscleIndex(HumanoidBone::Pelvis)).connected);
    EXPECT_TRUE(awards.empty());
}

TEST_F(EnemyDamageTest, ASpecialEnemyFallsApartIntoEveryPiece) {
    Enemy* special = Spawn({3, 0, 5}, [](Enemy& e) { e.isSpecial = true; });
    // Losing the pelvis spreads to the whole puppet of a special soldier. The muscles lose their
    // connection but keep their objects, so the pieces remain in the scene.
    special->DisconnectByCollider(*Bone(*special, HumanoidBone::Pelvis));
    EXPECT_EQ(special->m_state, ActorState::Dead);
    for (int i = 0; i < special->puppet->muscleCount(); ++i) {
        EXPECT_FALSE(special->puppet->muscle(i).connected) << i;
        EXPECT_TRUE(special->puppet->muscle(i).object) << "severed, not exploded: " << i;
    }
}

// Iron is decided by the hit bone's name.
TEST_F(EnemyDamageTest, IronByBoneName) {
    struct Case {
        const char* name;
        IronSettings iron;
        bool expected;
    };
    const IronSettings none{}, head{true, false, false, false}, leg{false, true, false, false},
        pelvis{false, false, true, false}, arm{false, false, false, true};
    // Pelvis iron covers Pelvis and Spine1 but not Spine or Neck, and arm iron stops before the
    // hand. "R Head" fails with head iron on, so finding "Head" somewhere in the name is not
    // enough.
    const std::vector<Case> cases = {
        {"Bip001 Pelvis", pelvis, true},  {"Bip001 Spine1", pelvis, true},
        {"Bip001 Spine", pelvis, false},  {"Bip001 Neck", pelvis, false},
        {"Bip001 L UpperArm", arm, true}, {"Bip001 R Forearm", arm, true},
        {"Bip001 L Hand", arm, false},    {"Bip001 L Thigh", leg, true},
        {"Bip001 R Calf", leg, true},     {"Bip001 R Calf", arm, false},
        {"Bip001 Head", head, true},      {"Bip001 Head", pelvis, false},
        {"R Head", head, false},          {"Bip001 Pelvis", none, false},
    };
    engine::SceneObject* probe = scene.CreateObject("probe");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        enemy->ironSettings = c.iron;
        probe->SetName(c.name);
        EXPECT_EQ(enemy->IsHaveIron(*probe), c.expected);
    }
}

TEST_F(EnemyDamageTest, ArmourHoldsUntilItsHurtReachesTheLimit) {
    Enemy* armoured = Spawn({3, 0, 5}, [](Enemy& e) { e.armorSettings.Head = true; });
    engine::SceneObject* helmet = Armour(*armoured, HumanoidBone::Head);
    ASSERT_NE(helmet, nullptr);
    // The guard is an object of its own that bears a bone's name, so a name does not tell guard
    // and bone apart; IsHaveArmor has to, as the last check shows.
    EXPECT_EQ(helmet->name(), "Bip001 Head");
    EXPECT_EQ(helmet->layer(), engine::Layers::NameToLayer("Enemy"));
    EXPECT_TRUE(armoured->IsHaveArmor(*helmet));
    // Armour still holds at 4.5 and no longer at 5; the hurt is kept on the guard's HumanBody,
    // apart from the bone's own count.
    helmet->GetComponent<HumanBody>()->hurtCount = 4.5f;
    EXPECT_TRUE(armoured->IsHaveArmor(*helmet));
    helmet->GetComponent<HumanBody>()->hurtCount = 5;
    EXPECT_FALSE(armoured->IsHaveArmor(*helmet));
    EXPECT_FALSE(armoured->IsHaveArmor(*BoneObject(*armoured, HumanoidBone::Head)))
        << "the bone itself is no armour";
}

// Nails fixed in this enemy's bones, and whether one of them also holds another enemy.
TEST_F(EnemyDamageTest, FixedNailsAndSkeweringThroughThem) {
    Enemy* other = Spawn({1, 0, 5});
    engine::SceneObject* nailObj = scene.CreateObject("nail");
    nailObj->transform().SetPosition(
        BoneObject(*enemy, HumanoidBone::LThigh)->transform().position());
    auto* body = nailObj->AddComponent<engine::Rigidbody>();
    body->SetIsKinematic(true);
    Bullet* nail = nailObj->AddComponent<Bullet>();
    BoneObject(*enemy, HumanoidBone::LThigh)
        ->AddComponent<engine::FixedJoint>()
        ->SetConnectedBody(body);
    // GetFixedNail finds the nail through the joint alone, as the nail's own bone list is still
    // empty.
    EXPECT_EQ(enemy->GetFixedNail(false), (std::vector<Skewer*>{&nail->skewer()}));
    EXPECT_FALSE(enemy->IsFixedJoint()) << "the nail holds nothing of another enemy";
    nail->skewer().bones.emplace_back(Bone(*other, HumanoidBone::Spine));
    EXPECT_TRUE(enemy->IsFixedJoint());
    Skeleton(*other, HumanoidBone::Spine)->isDisconnect = true;
    EXPECT_FALSE(enemy->IsFixedJoint()) << "a torn-off part of the other holds no one";
    // With its own thigh torn off, the argument decides: false leaves out nails in torn-off bones,
    // true includes them.
    Skeleton(*enemy, HumanoidBone::LThigh)->isDisconnect = true;
    EXPECT_TRUE(enemy->GetFixedNail(false).empty());
    EXPECT_EQ(enemy->GetFixedNail(true), (std::vector<Skewer*>{&nail->skewer()}));
}

// Blasts: a push and a second of limpness; every bone but the head is hurt unless armour
// takes the blast for it.
TEST_F(EnemyDamageTest, ABlastOutOfReachDoesNothing) {
    // The arguments are centre, radius, hurt and push. The centre is 3.1 away with a radius of 3,
    // so neither limpness nor hurt may follow, even with a push of 100.
    enemy->IsBombed(enemy->transform().position() + Vec3{0, 0, 3.1f}, 3, 5, 100);
    EXPECT_EQ(enemy->PinWeight(), 1.0f);
    EXPECT_EQ(Skeleton(*enemy, HumanoidBone::Pelvis)->hurtCount, 0.0f);
}

TEST_F(EnemyDamageTest, ABlastKnocksDownForASecondAndHurtsAllButTheHead) {
    enemy->IsBombed(enemy->transform().position() + Vec3{0, 0, 1}, 3, 4, 0);
    EXPECT_EQ(enemy->PinWeight(), 0.0f);
    // The hurt of 4 lands in full on each bone but the head, with no fall-off by distance. It
    // stays under the limit that tears a bone off, so the soldier survives and stands again.
    for (HumanSkeleton* sk :
         enemy->puppet->sceneObject().GetComponentsInChildren<HumanSkeleton>(true))
        EXPECT_EQ(sk->hurtCount, sk->type == HumanSkeleton::Type::Head ? 0.0f : 4.0f)
            << sk->sceneObject().name();
    Run(1.04f);
    EXPECT_EQ(enemy->PinWeight(), 1.0f);
    EXPECT_NE(enemy->m_state, ActorState::Dead);
}

TEST_F(EnemyDamageTest, TheResurrectionBlastKillsOncePayingTheDeathOnly) {
    // 999 is far over the limit, so limbs and trunk are due to go together. The list must still
    // hold a single 100: no limb may add its 20 or 50 on top.
    enemy->HarmByPlayer(enemy->transform().position() + Vec3{0, 0, 1}, 10, 999, 1000);
    EXPECT_NE(enemy->m_state, ActorState::Dead) << "the bones go half a second later";
    Run(0.6f);
    EXPECT_EQ(enemy->m_state, ActorState::Dead);
    EXPECT_EQ(awards, (std::vector<int>{100}));
}

TEST_F(EnemyDamageTest, ArmourBrokenByABlastShieldsItsPartFromThatBlastOnly) {
    Enemy* armoured = Spawn({3, 0, 5}, [](Enemy& e) { e.armorSettings.Arm = true; });
    HumanBody* guard = Armour(*armoured, HumanoidBone::LUpperArm)->GetComponent<HumanBody>();
    HumanSkeleton* arm = Skeleton(*armoured, HumanoidBone::LUpperArm);
    HumanSkeleton* leg = Skeleton(*armoured, HumanoidBone::LThigh);
    const Vec3 at = armoured->transform().position() + Vec3{0, 0, 1};
    // A hurt of 5 is enough to break the guard. The guard takes the whole of it and the arm keeps
    // 0, with nothing carried over, while the unarmoured thigh takes 5.
    armoured->IsBombed(at, 3, 5, 0);
    EXPECT_EQ(guard->hurtCount, 5.0f);
    EXPECT_EQ(arm->hurtCount, 0.0f) << "the breaking guard took the blast";
    EXPECT_EQ(leg->hurtCount, 5.0f);
    EXPECT_FALSE(guard->sceneObject().activeSelf()) << "the broken guard covers nothing";
    ASSERT_FALSE(game->armorCloths.empty());
    // The guard is now inactive, so the second blast adds 3 to the arm and leaves the guard at 5.
    // The guard can still be read because broken armour is switched off and not destroyed.
    armoured->IsBombed(at, 3, 3, 0);
    EXPECT_EQ(arm->hurtCount, 3.0f) << "the next blast reaches the arm";
    EXPECT_EQ(guard->hurtCount, 5.0f);
}

}  // namespace
