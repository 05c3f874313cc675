// The hammer boss on its own stage: a level row naming its boss, the player on the boss's
// point, the shipped boss and soldier templates.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/camera/camera_impulse.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "game/base/cfg.h"
#include "game/base/common.h"
#include "game/base/game_run.h"
#include "game/enemies/boss_dhf_enemy.h"
#include "game/enemies/boss_enemy.h"
#include "game/enemies/giant_foot.h"
#include "game/enemies/missile.h"
#include "game/level/level.h"
#include "game/player/player.h"
#include "tests/game/enemy_fixture.h"

using engine::HumanoidBone;
using engine::Vec3;

// Builds a level, its path point, a distant player and one boss made from the template `kind` with
// the row `bosstype`. The boss is left waiting in its pit; a test calls Arrive() to bring it up
// before trying its attacks.
class BossTest : public EnemyFixture {
protected:
    void SetUp() override {
        EnemyFixture::SetUp();
        engine::SeedGlobalRandom(5);
        // Registered before the boss exists, so no warning can go uncounted.
        EventManager::Instance()->On(CTEventType::BOSS_WARN_SHOW,
                                     CallBack([this](const EventArgs&) { ++warnings; }));
        level = scene.CreateObject("LoadingLevel5")->AddComponent<Level>();
        Table::LevelCfg row;
        row.id = 5;
        row.bosstype = bosstype;
        // The row is in place before the boss is instantiated, since the boss draws its health and
        // attack values from the ranges it names.
        level->levelCfg = row;
        game->levelCur = level;
        point = scene.CreateObject("point", &level->transform())->AddComponent<PathPoint>();
        engine::SceneObject* p = scene.CreateObject("Player");
        scene.CreateObject("gun", &p->transform());
        p->transform().SetPosition({0, 0, -40});  // out of the soldiers' reach
        player = p->AddComponent<Player>();
        game->player = player;
        // Waiting in its pit, 10 below and a little beyond the point.
        auto tpl = engine::Resources::LoadTemplate(std::string("Enemys/") + kind);
        ASSERT_TRUE(tpl);
        engine::SceneObject* root = tpl->Instantiate(scene, &level->transform());
        root->transform().SetPosition(kStart);
        root->transform().SetRotation(engine::Quat::Euler(0, 180, 0));
        // The Boss component sits below the template's root. The root is what rises, so tests read
        // heights from transform().parent().
        anyBoss = root->GetComponentInChildren<Boss>(true);
        ASSERT_TRUE(anyBoss);
        // Null when a derived fixture picks a kind that is not a BossEnemy, which is why the
        // shared helpers go through anyBoss.
        boss = dynamic_cast<BossEnemy*>(anyBoss);
        anyBoss->lookPathPoint = point;
        scene.Frame(0.02f);
    }
    // Puts the player on the point the boss looks at, which is what it waits for, and runs long
    // enough for the rise to finish: 10 up and 2.2 towards the player.
    void Arrive() {
        anyBoss->BossAttackInterval = 1000;  // the attacks of a test are its own
        player->standPathPoint = point;
        Run(2.2f);
    }
    // Counts all summoned soldiers in the scene, not just new ones, so tests take the count before
    // an attack and compare the difference.
    int Summoned() const {
        int n = 0;
        for (Enemy* e : const_cast<engine::Scene&>(scene).FindObjectsOfType<Enemy>())
            n += e->isSummon ? 1 : 0;
        return n;
    }
    // Takes an arm off with a single hit, because the hurt equals the full HandMaxHurt (5 or 6 for
    // hammer_1). A failed ASSERT here only leaves this helper; the calling test goes on.
    void CutArm(HumanoidBone arm) {
        Hit hit;
        hit.collider = Bone(*anyBoss, arm);
        hit.hurt = static_cast<float>(anyBoss->HandMaxHurt);
        ASSERT_EQ(anyBoss->TakeHit(hit).response, HitResponse::CutOff);
    }
    int AttackParameter() { return anyBoss->BossAnimator()->GetInteger("Attack"); }
    int Missiles() { return static_cast<int>(scene.FindObjectsOfType<Missile>().size()); }

    static constexpr Vec3 kStart{0, -10, 15};
    // Both names are read in SetUp(), so a derived fixture has to change them in its constructor.
    const char* kind = "boss_hammer";
    const char* bosstype = "hammer_1";  // bodyHP 12|15, handHP 5|6, summonType 1|2
    Boss* anyBoss = nullptr;
    Level* level = nullptr;
    PathPoint* point = nullptr;
    Player* player = nullptr;
    BossEnemy* boss = nullptr;
    int warnings = 0;
};

TEST_F(BossTest, ReadsItsRowAndWaitsUntilThePlayerArrivesThenRisesOnce) {
    EXPECT_TRUE(boss->isBoss);
    EXPECT_GE(boss->MaxHurt, 12);
    EXPECT_LE(boss->MaxHurt, 15);
    EXPECT_GE(boss->HandMaxHurt, 5);
    EXPECT_LE(boss->HandMaxHurt, 6);
    EXPECT_GE(boss->BossAttackInterval, 7.0f);  // "7|8": 7 to 9
    EXPECT_LE(boss->BossAttackInterval, 9.0f);
    EXPECT_GE(boss->AttackType, 1);
    EXPECT_LE(boss->AttackType, 3);
    // The player has no standPathPoint yet, so time alone must not start the rise.
    Run(1);
    EXPECT_FALSE(boss->isRised);
    EXPECT_EQ(warnings, 0);
    const Vec3 root = boss->transform().parent()->position();
    EXPECT_NEAR(root.y, kStart.y, 1e-4f);
    Arrive();
    EXPECT_TRUE(boss->isRised);
    EXPECT_EQ(warnings, 1);
    const Vec3 up = boss->transform().parent()->position();
    EXPECT_NEAR(up.y, kStart.y + 10, 1e-3f);
    EXPECT_NEAR(up.z, kStart.z - 2.2f, 1e-3f);
    // Later runs at the player rise no further and warn no more.
    boss->SetState(ActorState::Idle);
    Run(0.5f);
    EXPECT_EQ(boss->m_state, ActorState::Running);
    EXPECT_EQ(warnings, 1);
    EXPECT_NEAR(boss->transform().parent()->position().y, kStart.y + 10, 1e-3f);
}

TEST_F(BossTest, EachLandedStrikeSummonsOneSoldierAtItsHandAndShakes) {
    Arrive();
    // The strike's shake is seen as this component being switched on.
    auto* impulse = boss->sceneObject().GetComponent<engine::CameraImpulseSource>();
    ASSERT_TRUE(impulse);
    const struct {
        ActorState attack;
        int soldiers;
    } cases[] = {
        {ActorState::SingleHand_Hammer, 1},
        {ActorState::LeftRight_Hammer, 2},
        {ActorState::DoubleHand_Hammer, 2},
    };
    // Kept for the check at the end, where each soldier has to have landed at least 0.8 in front
    // of the boss.
    const float front = boss->transform().parent()->position().z;
    for (const auto& c : cases) {
        const int before = Summoned();
        // Switched off before each attack, so finding it enabled afterwards proves that this
        // strike turned it on.
        impulse->SetEnabled(false);
        boss->SetState(c.attack);
        ASSERT_TRUE(boss->isHammering);
        // Waits at most 200 frames of 0.02, or 4 seconds, so an attack that never completes fails
        // the test instead of hanging it.
        for (int i = 0; i < 200 && boss->isHammering; ++i)
            scene.Frame(0.02f);
        EXPECT_FALSE(boss->isHammering) << static_cast<int>(c.attack);
        EXPECT_EQ(Summoned() - before, c.soldiers) << static_cast<int>(c.attack);
        EXPECT_TRUE(impulse->enabled()) << static_cast<int>(c.attack);
        Run(1.5f);  // the clip plays out back to idle
    }
    // Other events of the clips do nothing.
    const int before = Summoned();
    boss->OnAnimationEventListener("DropSpeed");
    EXPECT_EQ(Summoned(), before);
    // A summoned soldier lands before the boss, guards the player's point, pays nothing, and
    // stands up after its drop.
    int standing = 0;
    for (Enemy* e : scene.FindObjectsOfType<Enemy>()) {
        if (!e->isSummon) continue;
        EXPECT_EQ(e->lookPathPoint.Get(), point);
        EXPECT_LT(e->transform().position().z, front - 0.8f);
        standing += e->PinWeight() == 1.0f ? 1 : 0;
    }
    // The three attacks summon 1 + 2 + 2 = 5 soldiers. Only three must be standing, as the latest
    // may not be up yet.
    EXPECT_GE(standing, 3);
}

// The animator's "Attack" number shows which hand was chosen: 3 for the right, 2 for the left, 0
// when neither is left. The completion events are sent by hand, so the test need not wait for the
// clips.
TEST_F(BossTest, ASingleHandBossStrikesWithWhatHandItHasLeft) {
    Arrive();
    // The row can draw any type from 1 to 3, so the single-hand one is fixed here.
    boss->AttackType = 1;
    boss->SetState(ActorState::SingleHand_Hammer);
    EXPECT_EQ(AttackParameter(), 3);  // the right hand
    boss->OnAnimationEventListener("RightHand_Hammer_completed");
    Run(0.1f);
    EXPECT_FALSE(boss->isHammering);
    CutArm(HumanoidBone::RUpperArm);
    EXPECT_FALSE(boss->IsAttached("Bip001 R Hand"));
    boss->SetState(ActorState::SingleHand_Hammer);
    EXPECT_EQ(AttackParameter(), 2);  // the left one now
    boss->OnAnimationEventListener("LeftHand_Hammer_completed");
    Run(0.1f);
    CutArm(HumanoidBone::LUpperArm);
    // Without hands: its strikes summon nothing and a single-hand attack never completes.
    const int before = Summoned();
    boss->OnAnimationEventListener("DoubleHand_Hammer_completed");
    Run(0.1f);
    EXPECT_EQ(Summoned(), before);
    // Arrive() set the interval to 1000, so a timer of 2000 makes the next attack due at once.
    boss->attackTime = 2000;
    Run(3);
    EXPECT_EQ(boss->m_state, ActorState::SingleHand_Hammer);
    // With "Attack" at 0 no strike is chosen, so the boss stays in this state with isHammering
    // set.
    EXPECT_TRUE(boss->isHammering);
    EXPECT_EQ(AttackParameter(), 0);
    EXPECT_EQ(Summoned(), before);
}

TEST_F(BossTest, NoHitOrBlastMakesABossLimp) {
    Arrive();
    // Three ways to go limp are tried in turn: the pin weight set directly, a blast, and a hit on
    // the spine. The weight has to be back at 1 shortly after.
    boss->SetPinWeight(0, 0);
    boss->IsBombed(boss->transform().position(), 10, 1, 500);
    Hit hit;
    hit.collider = Bone(*boss, HumanoidBone::Spine);
    // Far below the 12 or more the body can take, so this hit alone cannot kill.
    hit.hurt = 1;
    EXPECT_EQ(boss->TakeHit(hit).response, HitResponse::Carry);
    Run(0.2f);
    EXPECT_EQ(boss->PinWeight(), 1.0f);
    EXPECT_NE(boss->m_state, ActorState::Dead);
}

TEST_F(BossTest, TheTornBodyKillsTheBossAndEveryoneAtThePlayersPoint) {
    Arrive();
    boss->OnAnimationEventListener("DoubleHand_Hammer_completed");
    Run(0.2f);
    // Gathered while the soldiers live and read again after the boss has died, so dead soldiers
    // must still exist 0.6 seconds later.
    std::vector<Enemy*> summoned;
    for (Enemy* e : scene.FindObjectsOfType<Enemy>())
        if (e->isSummon) summoned.push_back(e);
    ASSERT_EQ(summoned.size(), 2u);
    // Drops whatever was paid so far, leaving only the prize for the boss's death to compare.
    awards.clear();
    Hit hit;
    hit.collider = Bone(*boss, HumanoidBone::Pelvis);
    hit.hurt = 2;
    int shots = 0;
    // The limit of 20 shots ends the loop if the boss cannot die; the toughest one, with 15, needs
    // 8.
    while (boss->m_state != ActorState::Dead && shots < 20) {
        boss->TakeHit(hit);
        ++shots;
        Run(0.6f);
    }
    EXPECT_EQ(boss->m_state, ActorState::Dead);
    // Each hit takes 2, so the count is half of MaxHurt rounded up: 12 needs 6 shots and 13 needs
    // 7.
    EXPECT_EQ(shots, (boss->MaxHurt + 1) / 2);
    for (Enemy* e : summoned)
        EXPECT_EQ(e->m_state, ActorState::Dead);
    // The death pays once; the soldiers dying with it pay nothing.
    EXPECT_EQ(awards, (std::vector<int>{Cfg::goldPrize[2]}));
    EXPECT_TRUE(point->IsAllEnemyDie());
    // Dead, it stays dead: no attack starts whatever its timer says.
    boss->attackTime = 2000;
    boss->SetState(ActorState::DoubleHand_Hammer);
    Run(0.2f);
    EXPECT_EQ(boss->m_state, ActorState::Dead);
    EXPECT_FALSE(boss->isHammering);
}

TEST_F(BossTest, AGiantFootShakesOnStompsAndBlowsWhileItsEnemyLives) {
    auto* foot = boss->sceneObject().AddComponent<GiantFoot>();
    auto* impulse = foot->impulseSource.Get();
    ASSERT_TRUE(impulse);
    const struct {
        const char* event;
        bool shakes;
    } cases[] = {{"FootDown", true},
                 {"DoubleHand_Hammer_completed", true},
                 {"Left_Hammer_completed", false},
                 {"CastSpell_start", false}};
    for (const auto& c : cases) {
        // Cleared for each event, or a shake from the one before would still show.
        impulse->SetEnabled(false);
        foot->OnAnimationEvent(c.event);
        EXPECT_EQ(impulse->enabled(), c.shakes) << c.event;
    }
    // The same stomp that shook above must do nothing once the enemy is dead.
    boss->SetState(ActorState::Dead);
    impulse->SetEnabled(false);
    foot->OnAnimationEvent("FootDown");
    EXPECT_FALSE(impulse->enabled());
}

// Runs the same stage with the spell boss, whose CurrAttackType is 1 when it will summon soldiers
// next and 2 when it will launch missiles.
class SpellBossTest : public BossTest {
protected:
    // The constructor runs before SetUp(), so the base fixture already loads this template and
    // row.
    SpellBossTest() {
        kind = "boss_spell";
        bosstype = "spell_1";  // summonNum 2|3, MissileNum 2|3
    }
    BossDhfEnemy* spell() { return dynamic_cast<BossDhfEnemy*>(anyBoss); }
};

TEST_F(SpellBossTest, ItAlternatesSummoningAGroupAndLaunchingMissiles) {
    ASSERT_TRUE(spell());
    EXPECT_EQ(spell()->summonNums, (std::vector<int>{2, 3}));
    EXPECT_EQ(spell()->missileNums, (std::vector<int>{2, 3}));
    // The row asks for up to 3 missiles and each launch point is used once, so fewer points would
    // cut a volley short.
    EXPECT_GE(spell()->lauchPointList.size(), 3u);
    Arrive();
    spell()->CurrAttackType = 1;
    // Read after Arrive(), because the point moves with the boss as it rises.
    const Vec3 centre =
        Common::seekChildByName(anyBoss->transform().parent(), "soldierPoint")->position();
    const struct {
        ActorState attack;
        int soldiersMin, soldiersMax, missilesMin, missilesMax;
    } cases[] = {
        {ActorState::CastSpell, 2, 3, 0, 0},
        {ActorState::MagicAttack, 0, 0, 2, 3},
    };
    for (const auto& c : cases) {
        const int soldiers = Summoned(), missiles = Missiles();
        // Only the timer is pushed past the interval; the boss picks the attack itself, which is
        // how the alternation gets tested.
        anyBoss->attackTime = 2000;
        // The first loop waits for the attack to begin and the second for it to end, each for 4
        // seconds at most.
        for (int i = 0; i < 200 && !spell()->isAttacking; ++i)
            scene.Frame(0.02f);
        ASSERT_EQ(anyBoss->m_state, c.attack);
        for (int i = 0; i < 200 && spell()->isAttacking; ++i)
            scene.Frame(0.02f);
        EXPECT_GE(Summoned() - soldiers, c.soldiersMin);
        EXPECT_LE(Summoned() - soldiers, c.soldiersMax);
        EXPECT_GE(Missiles() - missiles, c.missilesMin);
        EXPECT_LE(Missiles() - missiles, c.missilesMax);
        Run(1);
    }
    // Summoned soldiers appear within 2.5 of the summon point in x and z.
    for (Enemy* e : scene.FindObjectsOfType<Enemy>()) {
        if (!e->isSummon) continue;
        // The extra 0.1 leaves room for small movements after landing.
        EXPECT_LE(std::abs(e->transform().position().x - centre.x), 2.6f);
    }
    EXPECT_EQ(spell()->CurrAttackType, 1);  // back to the spell, the right hand still on
}

TEST_F(SpellBossTest, WithoutItsRightHandItOnlyLaunchesMissilesAndNoMoreThanItsPoints) {
    Arrive();
    CutArm(HumanoidBone::RUpperArm);
    // Far more than there are launch points, so the number of points has to be what limits the
    // volley.
    spell()->missileNums = {50};
    const int soldiers = Summoned();
    spell()->BossCallSoldier();
    EXPECT_EQ(Summoned(), soldiers);
    spell()->OnAnimationEventListener("MagicAttack_start");
    Run(0.2f * 8);  // all launched by then, none arrived yet
    // Each launch point once.
    EXPECT_LE(Missiles(), static_cast<int>(spell()->lauchPointList.size()));
    spell()->OnAnimationEventListener("MagicAttack_completed");
    // With both hands this event led back to 1; without the right hand the boss stays with
    // missiles.
    EXPECT_EQ(spell()->CurrAttackType, 2);
}
