// Traps from their shipped templates: each goes off once; the nail traps release the nails
// they keep, carrying the trap's hurt; the grinder and the rolling spikes kill outright,
// stripping armour and paying nothing.
#include <gtest/gtest.h>

#include "engine/physics/fixed_joint.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/outline.h"
#include "game/base/behaviour_extensions.h"
#include "game/base/impacts.h"
#include "game/player/projectiles/bullet.h"
#include "game/player/projectiles/prop_reactions.h"
#include "game/traps/nail_trap.h"
#include "game/traps/organ_grind.h"
#include "game/traps/organ_roll_prick.h"
#include "tests/game/enemy_fixture.h"

namespace {

using engine::HumanoidBone;
using engine::Vec3;

class TrapTest : public EnemyFixture {
protected:
    void SetUp() override {
        EnemyFixture::SetUp();
        // The handler is called for every hit in the scene and sorts them by source. A trap hit
        // whose giver is also its target counts as the trap going off, which keeps it apart from a
        // trap hitting a soldier. Nail hits without hurt are left out, so nailHurts holds only
        // real damage.
        watch = Impacts::Of(scene).Subscribe([this](const Hit& h) {
            if (h.source == HitSource::Trap && h.by == h.target) ++used;
            if (h.source == HitSource::Nail && h.hurt > 0) nailHurts.push_back(h.hurt);
        });
    }
    // A trap from its template at `at`, facing `yaw`; `setup` runs before its first frame.
    template <class T>
    T* Make(const std::string& kind, const Vec3& at, float yaw = 0,
            const std::function<void(T&)>& setup = {}) {
        auto tpl = engine::Resources::LoadTemplate("Organ/" + kind);
        if (!tpl) {
            ADD_FAILURE() << "no template " << kind;
            return nullptr;
        }
        engine::SceneObject* o = tpl->Instantiate(scene);
        o->transform().SetPosition(at);
        o->transform().SetRotation(engine::Quat::Euler(0, yaw, 0));
        T* trap = o->GetComponent<T>();
        if (!trap) {
            ADD_FAILURE() << kind << " has no trap component";
            return nullptr;
        }
        // Settings such as ArrowsNumber have to be in place before the frame below, in which the
        // trap first runs with them.
        if (setup) setup(*trap);
        scene.Frame(0.02f);
        return trap;
    }
    // The enabled flag is what tells a launched nail from one the trap still keeps.
    static std::vector<Bullet*> Nails(engine::SceneObject& root, bool flying) {
        std::vector<Bullet*> out;
        for (Bullet* b : root.GetComponentsInChildren<Bullet>(true))
            if (b->enabled() == flying) out.push_back(b);
        return out;
    }
    // Shoots the trap's switch the way a nail does.
    static void ShootSwitch(Organ& trap) {
        engine::Transform* s =
            TransformExtensions::GetChildByName(&trap.transform(), "TriggerSwitch");
        ASSERT_TRUE(s);
        PropReactions::React(s->sceneObject().tag(), s->sceneObject(), "OpenOrgan");
    }
    // Searches the whole scene, because launched nails are no longer children of their trap. Nails
    // of an earlier case would be counted too, so tests that loop must destroy them.
    std::vector<Bullet*> Launched() const {
        std::vector<Bullet*> out;
        for (Bullet* b : scene.FindObjectsOfType<Bullet>(false))
            if (b->enabled()) out.push_back(b);
        return out;
    }

    engine::Subscription watch;
    int used = 0;
    std::vector<float> nailHurts;
};

TEST_F(TrapTest, ArrowTrapKeepsAsManyAsAskedAndFiresThemOnceWithinASecond) {
    struct Case {
        float number;
        size_t fired;
    };
    // Asking for none gives none, 5 gives 5, and 100 is cut to the 16 nails that the template
    // holds.
    for (const Case c : {Case{0, 0}, Case{5, 5}, Case{100, 16}}) {
        SCOPED_TRACE(c.number);
        auto* trap = Make<OrganArrow>("OrganArrow", {50, 0, 50}, 0,
                                      [&](OrganArrow& t) { t.ArrowsNumber = c.number; });
        ASSERT_TRUE(trap);
        size_t shown = 0;
        for (engine::Transform* a : trap->Arrows->children())
            shown += a->sceneObject().activeSelf() ? 1 : 0;
        EXPECT_EQ(shown, c.fired) << "the nails not kept are hidden";
        ShootSwitch(*trap);
        // The second shot must change nothing: the nail count below and the total at the end both
        // allow for one release per trap.
        ShootSwitch(*trap);
        EXPECT_TRUE(trap->IsTrigger());
        // A little more than the second over which the nails are released.
        Run(1.1f);
        const auto flying = Launched();
        EXPECT_EQ(flying.size(), c.fired);
        for (Bullet* b : flying)
            EXPECT_EQ(b->OrganBulletHurt(), 5);
        // The switch looks used whatever was fired.
        engine::Transform* marker =
            TransformExtensions::GetChildByName(&trap->transform(), "jiantou");
        ASSERT_TRUE(marker);
        EXPECT_FALSE(marker->sceneObject().activeSelf());
        for (auto* o : trap->sceneObject().GetComponentsInChildren<engine::Outline>(true))
            EXPECT_FALSE(o->enabled());
        auto* r = trap->triggerSwitch->sceneObject().GetComponent<engine::MeshRenderer>();
        ASSERT_TRUE(r && r->sharedMaterial(0));
        EXPECT_EQ(r->sharedMaterial(0)->name, "organ_switch_used");
        // Removed before the next case, whose count takes in the whole scene. The frame afterwards
        // lets the destruction take effect.
        for (Bullet* b : flying)
            scene.Destroy(&b->sceneObject());
        scene.Destroy(&trap->sceneObject());
        scene.Frame(0.02f);
    }
    // Three traps were shot twice each, and the one that held no nails counts as well.
    EXPECT_EQ(used, 3) << "each trap went off once";
}

TEST_F(TrapTest, TrapNailsHurtEnemiesWithTheTrapsHurtAndFlyLikeNails) {
    // In line with a column of arrows, which fly along +Z.
    Enemy* e = Spawn({0.2143f, 0, 4});
    // A hurt of 3 differs from the 5 that arrows carry by default, so the value can have come only
    // from this trap. Asking for 100 keeps every nail, so the column in front of the soldier is
    // filled.
    auto* trap = Make<OrganArrow>("OrganArrow", {0, 0, 0}, 0, [](OrganArrow& t) {
        t.arrowHurt = 3;
        t.ArrowsNumber = 100;
    });
    ASSERT_TRUE(e && trap);
    trap->OpenOrgan();
    Run(2.0f);
    // Without this check the loop below would pass on an empty list.
    ASSERT_FALSE(nailHurts.empty()) << "an arrow reached the soldier";
    for (float h : nailHurts)
        EXPECT_EQ(h, 3.0f) << "the trap's hurt, not the weapon's";
}

TEST_F(TrapTest, GroundAndSkyVolleysLeaveTheTrapWithinASecond) {
    // Both templates carry the same component class and are told apart by TypeName.
    for (const char* kind : {"OrganGround", "OrganSky"}) {
        SCOPED_TRACE(kind);
        auto* trap =
            Make<OrganGround>(kind, {60, 0, 60}, 0, [](OrganGround& t) { t.ArrowsNumber = 4; });
        ASSERT_TRUE(trap);
        EXPECT_EQ(trap->TypeName(), std::string(kind));
        trap->OpenOrgan();
        Run(0.5f);
        // Taken halfway through the release, when some of the four nails must still be waiting.
        const size_t half = Launched().size();
        Run(0.6f);
        const auto flying = Launched();
        EXPECT_EQ(flying.size(), 4u);
        EXPECT_LT(half, 4u) << "spread over the second";
        for (Bullet* b : flying) {
            EXPECT_EQ(b->transform().parent(), nullptr) << "detached when launched";
            scene.Destroy(&b->sceneObject());
        }
        scene.Destroy(&trap->sceneObject());
        scene.Frame(0.02f);
    }
}

TEST_F(TrapTest, BallTrapOpensThenFiresAllItsNails) {
    auto* trap = Make<OrganBall>("OrganBall", {70, 0, 70});
    ASSERT_TRUE(trap);
    // Counted before the trap opens, since its nails are all still kept at this point.
    const size_t all = Nails(trap->sceneObject(), false).size();
    ASSERT_GT(all, 0u);
    trap->OpenOrgan();
    // Nothing may fly after 0.2 s, and by 0.6 s in total every nail must be out.
    Run(0.2f);
    EXPECT_TRUE(Launched().empty()) << "still opening";
    Run(0.4f);
    EXPECT_EQ(Launched().size(), all);
    trap->OpenOrgan();
    Run(0.5f);
    EXPECT_EQ(Launched().size(), all) << "nothing more the second time";
}

TEST_F(TrapTest, GrinderJawsKillInTheirPathOnlyOnceLiveStrippingArmourForNothing) {
    Enemy* e = Spawn({0, 0, 10}, [](Enemy& s) { s.armorSettings.Pelvis = true; });
    ASSERT_TRUE(e);
    // A handle and not a plain pointer, because the armour may be destroyed when it comes off. The
    // check after the kill accepts both a vanished and an inactive object.
    engine::Handle<engine::SceneObject> armour(Armour(*e, HumanoidBone::Pelvis));
    ASSERT_TRUE(armour);
    // The jaws close across the soldier.
    auto* grinder = Make<OrganGrind>("OrganGrind", e->transform().position() + Vec3{0, 0, 0});
    ASSERT_TRUE(grinder);
    // A long reach and a direct call make sure that the soldier's survival is due to the waiting
    // time and not to distance.
    grinder->rayDistance = 10;
    grinder->GrindEnemy();
    Run(0.1f);
    EXPECT_NE(e->m_state, ActorState::Dead) << "not live in the first two seconds";
    // The short reach is put back before the jaws go live. With the 0.1 s already run, the 2.0 s
    // below pass the two-second wait, after which isFirst must be set.
    grinder->rayDistance = 0.24f;
    Run(2.0f);
    ASSERT_TRUE(grinder->isFirst);
    grinder->OpenOrgan();
    Run(0.1f);
    EXPECT_EQ(e->m_state, ActorState::Dead);
    EXPECT_TRUE(awards.empty()) << "a trap's kill pays nothing";
    EXPECT_TRUE(!armour || !armour->activeInHierarchy()) << "armour is off";
    Run(0.8f);
    EXPECT_EQ(grinder->rayDistance, 0.24f) << "short again once the jaws arrive";
}

TEST_F(TrapTest, RollerImpalesEachSoldierOnceAndTheGuardRailKillsThemOnce) {
    Enemy* a = Spawn({0, 0, 0});
    Enemy* b = Spawn({5, 0, 0});
    auto* roller = Make<OrganRollPrick>("OrganRollPrick", {0, 3, 20});
    ASSERT_TRUE(a && b && roller);
    EXPECT_TRUE(roller->_rigidBody->isKinematic()) << "held until shot";
    Prick* spike = roller->sceneObject().GetComponentInChildren<Prick>();
    ASSERT_TRUE(spike);
    // The hits are handed straight to the spike, so the test does not depend on the roller's
    // movement. Three hits on two bones of one soldier must leave a single entry in the list.
    spike->ResolveSpikeHit(*Bone(*a, HumanoidBone::LCalf), {});
    spike->ResolveSpikeHit(*Bone(*a, HumanoidBone::LCalf), {});
    spike->ResolveSpikeHit(*Bone(*a, HumanoidBone::RCalf), {});
    EXPECT_EQ(roller->enemies.size(), 1u);
    EXPECT_TRUE(a->IsPricked());
    EXPECT_EQ(a->PinWeight(), 0.0f);
    roller->OpenOrgan();
    EXPECT_FALSE(roller->_rigidBody->isKinematic());
    // Value 1 asks for the stop. The next frame carries it out, kills the soldiers impaled so far
    // and moves the value on to 2.
    roller->SetIsStop(1);
    scene.Frame(0.02f);
    EXPECT_EQ(roller->IsStop(), 2);
    EXPECT_EQ(a->m_state, ActorState::Dead);
    spike->ResolveSpikeHit(*Bone(*b, HumanoidBone::LCalf), {});
    // Asking again must not repeat the kill: the value still reads 2 and the second soldier,
    // impaled only now, outlives this frame.
    roller->SetIsStop(1);
    scene.Frame(0.02f);
    EXPECT_EQ(roller->IsStop(), 2) << "the stop is final";
    EXPECT_NE(b->m_state, ActorState::Dead) << "impaled after the stop";
    // Long enough for the second soldier's own timer, which must end in a kill without an award as
    // well.
    Run(2.2f);
    EXPECT_EQ(b->m_state, ActorState::Dead) << "dies by its own timer";
    EXPECT_TRUE(awards.empty());
}

}  // namespace
