// Oil drums: set off by a nail or a hard enough knock, once; the blast reaches the enemies of
// the player's point and those after it, and the drums in its reach.
#include <gtest/gtest.h>

#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "game/base/impacts.h"
#include "game/player/projectiles/prop_reactions.h"
#include "game/traps/oil_drum.h"
#include "tests/game/enemy_fixture.h"

namespace {

using engine::HumanoidBone;
using engine::Vec3;

class OilDrumTest : public EnemyFixture {
protected:
    // Counts explosions, not victims: a blast hit is counted only when `by` and `target` are the
    // same, which the tests below rely on to see one count for each drum that goes off. Blast hits
    // whose target differs from their `by` leave the count alone.
    void SetUp() override {
        EnemyFixture::SetUp();
        watch = Impacts::Of(scene).Subscribe([this](const Hit& h) {
            if (h.source == HitSource::Blast && h.by == h.target) ++blasts;
        });
    }
    // The box is 1.2 tall, so a drum given y = 0.6 has its underside at height 0.
    OilDrum* Drum(const Vec3& at) {
        engine::SceneObject* o = scene.CreateObject("OilDrum");
        o->SetLayer(engine::Layers::NameToLayer("Prop"));
        o->SetTag("OilDrum");
        o->transform().SetPosition(at);
        o->AddComponent<engine::BoxCollider>()->SetSize({0.7f, 1.2f, 0.7f});
        o->AddComponent<engine::Rigidbody>()->SetMass(20);
        return o->AddComponent<OilDrum>();
    }
    // A loose box on `layer` flying at the drum from 1.5 units away at `speed`.
    void Throw(OilDrum& drum, const char* layer, float speed) {
        engine::SceneObject* o = scene.CreateObject("Thrown");
        o->SetLayer(engine::Layers::NameToLayer(layer));
        // Half widths of 0.35 and 0.15 leave a gap of 1.5 - 0.5 = 1 unit, which a box at speed 8
        // closes in 0.125 s. With gravity off it keeps the drum's height on the way.
        o->transform().SetPosition(drum.transform().position() + Vec3{1.5f, 0, 0});
        o->AddComponent<engine::BoxCollider>()->SetSize({0.3f, 0.3f, 0.3f});
        auto* body = o->AddComponent<engine::Rigidbody>();
        body->SetUseGravity(false);
        body->SetVelocity({-speed, 0, 0});
    }
    // The count adds up over blasts: the tests read 5 after one blast and 10 after two.
    static float PelvisHurt(Enemy& e) { return Skeleton(e, HumanoidBone::Pelvis)->hurtCount; }

    engine::Subscription watch;
    int blasts = 0;
};

// The two enemies bracket the limit: one stands 5.0 units from the drum and is hurt, the other
// 10.1 - 5.0 = 5.1 units away and is not.
TEST_F(OilDrumTest, ReachEndsAtTheBlastRadius) {
    Enemy* near = Spawn({0, 0, 0});
    Enemy* far = Spawn({10.1f, 0, 0});
    OilDrum* drum = Drum(near->transform().position() + Vec3{5.0f, 0, 0});
    ASSERT_NEAR((far->transform().position() - drum->transform().position()).Magnitude(), 5.1f,
                1e-3f);
    // Taken before the blast because the raw pointer must not be used once the drum is destroyed,
    // while the handle then reads false.
    engine::Handle<OilDrum> kept(drum);
    drum->Explosion();
    EXPECT_EQ(PelvisHurt(*near), 5.0f);
    EXPECT_EQ(PelvisHurt(*far), 0.0f) << "5.1 units is out of reach";
    EXPECT_EQ(near->PinWeight(), 0.0f) << "the blast throws it";
    scene.Frame(0.02f);
    EXPECT_FALSE(kept) << "the drum is gone";
    EXPECT_EQ(blasts, 1);
}

TEST_F(OilDrumTest, ANailSetsItOffOnceThroughItsTag) {
    Enemy* e = Spawn({0, 0, 0});
    OilDrum* drum = Drum(e->transform().position() + Vec3{2, 0, 0});
    engine::SceneObject& obj = drum->sceneObject();
    // All three triggers come before the next frame, while the drum object still exists. Were each
    // one to count, the pelvis would read 15 instead of 5.
    PropReactions::React("OilDrum", obj, "Explosion");
    PropReactions::React("OilDrum", obj, "Explosion");
    drum->Explosion();
    EXPECT_EQ(PelvisHurt(*e), 5.0f) << "one blast only";
    scene.Frame(0.02f);
    EXPECT_EQ(blasts, 1);
}

// Only `a` is set off by hand. `b` lies 3 units from it and follows, while `out` is 29 units from
// `a` and 32 from `b`, so neither blast gets there.
TEST_F(OilDrumTest, TwoDrumsInReachBothGoOffOnce) {
    Enemy* e = Spawn({0, 0, 0});
    OilDrum* a = Drum(e->transform().position() + Vec3{1, 0.6f, 0});
    OilDrum* b = Drum(e->transform().position() + Vec3{-2, 0.6f, 0});
    OilDrum* out = Drum(e->transform().position() + Vec3{30, 0.6f, 0});
    engine::Handle<OilDrum> second(b), third(out);
    a->Explosion();
    Run(0.5f);
    EXPECT_FALSE(second) << "the second drum went off in turn";
    EXPECT_TRUE(third) << "a drum far away stays";
    EXPECT_EQ(blasts, 2);
    EXPECT_EQ(PelvisHurt(*e), 10.0f) << "each drum's blast reached the soldier once";
}

TEST_F(OilDrumTest, AHardKnockSetsItOffALightOneDoesNot) {
    struct Case {
        const char* layer;
        float speed;
        bool goesOff;
    };
    const Case cases[] = {
        {"GravityNail", 8, true},     {"Obstacle", 8, true}, {"Enemy", 8, true},
        {"GravityNail", 0.5f, false}, {"Ground", 8, false},  {"Prop", 8, false},
    };
    float x = 0;
    for (const Case& c : cases) {
        // `x` grows before it is used, so the drums stand at 40, 80 and so on up to 240, too far
        // apart for one case's blast to disturb another's drum.
        OilDrum* drum = Drum({x += 40, 0.6f, 40});
        // Without gravity the drum stays at the height the thrown box flies at, so the contact
        // between them is what decides the case.
        drum->GetComponent<engine::Rigidbody>()->SetUseGravity(false);
        engine::Handle<OilDrum> kept(drum);
        Throw(*drum, c.layer, c.speed);
        Run(0.6f);
        EXPECT_EQ(!kept, c.goesOff) << c.layer << " at " << c.speed;
    }
}

// Each enemy's own point is linked into the route left, here, next. Collecting from `here` follows
// the links forward, giving `ahead` before `beyond` and never reaching `behind`.
TEST_F(OilDrumTest, EnemiesOfPointsLeftBehindAreSpared) {
    Enemy* behind = Spawn({0, 0, 0});
    Enemy* ahead = Spawn({0, 0, 3});
    Enemy* beyond = Spawn({1, 0, 3});
    PathPoint* left = behind->lookPathPoint.Get();
    PathPoint* here = ahead->lookPathPoint.Get();
    PathPoint* next = beyond->lookPathPoint.Get();
    left->nextPathPoint = here;
    here->nextPathPoint = next;
    const auto from = OilDrum::Candidates(here, scene);
    EXPECT_EQ(from, (std::vector<Enemy*>{ahead, beyond}));
    // The links now run here, next, here; the count staying at 2 shows that no point is collected
    // twice.
    next->nextPathPoint = here;  // a looping route still ends
    EXPECT_EQ(OilDrum::Candidates(here, scene).size(), 2u);
    EXPECT_EQ(OilDrum::Candidates(nullptr, scene).size(), 3u) << "no player: every enemy";
}

// The enemy is 1 unit away, well within reach, so its state alone keeps the count at zero.
TEST_F(OilDrumTest, ADeadEnemyInReachIsNotPushedAgain) {
    Enemy* e = Spawn({0, 0, 0});
    e->SetState(ActorState::Dead);
    Drum(e->transform().position() + Vec3{1, 0, 0})->Explosion();
    EXPECT_EQ(PelvisHurt(*e), 0.0f);
}

}  // namespace
