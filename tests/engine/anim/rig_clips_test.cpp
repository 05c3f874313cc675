// The committed clips and controllers, played on the default rig: each motion is checked by
// where the bones go in the world.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/anim/animator_library.h"
#include "engine/anim/humanoid_rig.h"
#include "engine/anim/humanoid_rig_part.h"
#include "engine/core/asset_paths.h"
#include "engine/core/build_paths.h"
#include "engine/core/log.h"

using namespace engine;
using B = HumanoidBone;

namespace {

// Listens on the animated object and keeps the arguments of its animation events in the order they
// arrive, so a test can compare the whole sequence.
class Heard : public Component {
    ENGINE_COMPONENT(Heard)
public:
    std::vector<std::string> events;
    std::vector<double> times;
    // Messages of other names are not recorded, but the answer is true for them too.
    bool OnMessage(std::string_view name, std::string_view argument) override {
        if (name == "OnAnimationEvent") {
            events.emplace_back(argument);
            times.push_back(scene().time().time);
        }
        return true;
    }
};

// Plays the asset files on a default rig. Two animators can share that rig: one runs the real
// controller frame by frame, and a disabled one serves At, which poses a single clip at a chosen
// moment.
class RigClips : public ::testing::Test {
protected:
    void SetUp() override {
        oldRoot_ = AssetRoot();
        SetAssetRoot(std::filesystem::path(engine::BuildSourceDir()) / "assets");
        // Cleared after the root changes, so nothing loaded under another root is reused.
        AnimLibrary::Clear();
    }
    void TearDown() override {
        // The asset root and the library are global, so both are put back for the tests that
        // follow.
        SetAssetRoot(oldRoot_);
        AnimLibrary::Clear();
    }
    // Has to come before At, which looks its states up in this animator's controller.
    Animator* Use(const char* controller) {
        animator = rig->AddComponent<Animator>();
        EXPECT_TRUE(animator->SetController(controller));
        return animator;
    }
    // The pose of a state's clip at a normalized time, played alone (the controller's own
    // transitions would otherwise move on from it).
    void At(const char* state, float normalizedTime) {
        const AnimatorController* c = animator->runtimeController();
        const int index = c->FindState(0, state);
        // A failed lookup gives a negative index, which must be stopped before the cast to size_t
        // below.
        ASSERT_GE(index, 0) << state;
        const std::string clip = c->layers[0].states[static_cast<size_t>(index)].clip->name;
        // A controller with one state and no transitions, playing the clip that the real state
        // uses. It keeps the same root bone, so root motion is treated alike.
        nlohmann::json probeController = {
            {"rootBone", "Bip001 Pelvis"},
            {"layers", {{{"states", {{{"name", state}, {"clip", clip}}}}}}}};
        AnimClipLoader loader = [](const std::string& name, std::string&) {
            return AnimLibrary::LoadClip(name);
        };
        std::string error;
        auto loaded = ParseAnimatorController(probeController, "probe", loader, error);
        ASSERT_TRUE(loaded) << error;
        if (!probe) {
            // Made on the first call and reused, since a further animator per sample would pile up
            // on the rig.
            probe = rig->AddComponent<Animator>();
            probe->SetEnabled(false);  // stepped here only, never by the frame
        }
        probe->SetController(loaded);
        probe->Play(state, 0, normalizedTime);
        // A step of zero writes the pose without moving on from the requested time.
        probe->Evaluate(0);
    }
    Vec3 P(B bone) const { return HumanoidRig::FindBone(rig->transform(), bone)->position(); }
    // The calf bone's origin is the knee, so the ankle lies one calf length down its local Y and
    // swings with the shin.
    Vec3 Ankle(bool left) const {
        return HumanoidRig::FindBone(rig->transform(), left ? B::LCalf : B::RCalf)
            ->TransformPoint({0, -m.calf, 0});
    }
    // The middle of the hand, half a hand length below the wrist.
    Vec3 Fist(bool left) const {
        return HumanoidRig::FindBone(rig->transform(), left ? B::LHand : B::RHand)
            ->TransformPoint({0, -0.5f * m.hand, 0});
    }
    // The lowest corner of a foot.
    float Sole(bool left) const {
        const Transform* calf = HumanoidRig::FindBone(rig->transform(), left ? B::LCalf : B::RCalf);
        // The shoe is the last part on the calf.
        const RigPart* foot = calf->sceneObject().GetComponents<RigPart>().back();
        float lowest = 1e9f;
        // The three bits of i choose the signs of x, y and z, so 5 is +x, -y, +z. All eight
        // corners are tried because a tilted foot can touch down with its heel or its toe.
        for (int i = 0; i < 8; ++i) {
            const Vec3 h = foot->size * 0.5f;
            const Vec3 corner{i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z};
            lowest = std::min(lowest, calf->TransformPoint(foot->offset + corner).y);
        }
        return lowest;
    }
    // The way the face looks.
    Vec3 Facing() const {
        // A unit vector: y near 1 means face up, y near -1 face down, and z near 1 looking ahead.
        return HumanoidRig::FindBone(rig->transform(), B::Head)
            ->TransformDirection(Vec3::Forward());
    }
    void Run(float seconds, float dt = 0.02f) {
        // Rounded, not cut off: 2.4 / 0.02 may come out just below 120 in floating point, and
        // truncating would lose a frame.
        for (int i = 0; i < static_cast<int>(std::lround(seconds / dt)); ++i)
            scene.Frame(dt);
    }

    Scene scene;
    SceneObject* rig = HumanoidRig::Build(scene);
    // Measured from the default proportions, the same as the rig built above; Ankle and Fist
    // depend on that match.
    HumanoidMeasures m = MeasureHumanoid({});
    Animator* animator = nullptr;
    Animator* probe = nullptr;

private:
    std::filesystem::path oldRoot_;
};

TEST_F(RigClips, ControllersLoadAndDriveEveryBoneOfTheRig) {
    // Installed before anything is loaded, so that loading and binding messages are both caught.
    LogCapture log;
    for (const char* c : {"Anim/Soldier", "Anim/HammerBoss", "Anim/SpellBoss"}) {
        SceneObject* character = HumanoidRig::Build(scene);
        auto* a = character->AddComponent<Animator>();
        ASSERT_TRUE(a->SetController(c));
        a->Evaluate(0.1f);  // binds: a missing bone would be logged
        for (HumanoidBone b : AllHumanoidBones())
            EXPECT_GE(a->runtimeController()->FindBone(HumanoidBoneName(b)), 0) << c;
    }
    // These two controllers are for weapons and not for the humanoid, so they are loaded without
    // being bound to a rig.
    EXPECT_TRUE(AnimLibrary::LoadController("Anim/HandWeapon"));
    EXPECT_TRUE(AnimLibrary::LoadController("Anim/Bow"));
    // gtest evaluates the streamed part only when the check fails, so Lines()[0] is read only if
    // there is a line.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0];
}

TEST_F(RigClips, SoldierHasTheStatesAndParametersTheCharactersUse) {
    Use("Anim/Soldier");
    for (const char* s : {"Idle", "Run", "Hop", "Crawl", "Jump", "Drop", "Die", "Win", "Attack",
                          "GetUpProne", "GetUpSupine", "GetUp", "GetUp2"})
        EXPECT_GE(animator->runtimeController()->FindState(0, s), 0) << s;
    EXPECT_TRUE(animator->HasParameter("Forward"));
    for (const char* t : {"die", "win", "drop", "jump", "attack"})
        EXPECT_TRUE(animator->HasParameter(t)) << t;
}

TEST_F(RigClips, ForwardPicksTheLocomotion) {
    Use("Anim/Soldier");
    const struct {
        float forward;
        const char* state;
    } cases[] = {{0.5f, "Run"}, {1.0f, "Hop"}, {1.5f, "Crawl"}, {0, "Idle"}};
    // Run one after another on the same animator, so the cases also cover switching straight
    // between gaits. The final 0 checks the way back to Idle.
    for (const auto& c : cases) {
        animator->SetFloat("Forward", c.forward);
        Run(0.5f);
        EXPECT_TRUE(animator->IsName(0, c.state)) << c.forward;
    }
}

TEST_F(RigClips, IdleBreathesWithTheFeetPlanted) {
    Use("Anim/Soldier");
    At("Idle", 0);
    const Vec3 left = Ankle(true), right = Ankle(false), chest = P(B::Neck);
    float footDrift = 0, chestMove = 0;
    for (int i = 1; i <= 24; ++i) {
        // 24 samples over the pass, each compared with the pose at its start. The neck must move
        // by 5 mm to 5 cm: the lower limit rules out a frozen clip, the upper one too much sway.
        At("Idle", static_cast<float>(i) / 24);
        footDrift =
            std::max({footDrift, Distance(Ankle(true), left), Distance(Ankle(false), right)});
        chestMove = std::max(chestMove, Distance(P(B::Neck), chest));
    }
    EXPECT_LT(footDrift, 0.005f);
    EXPECT_GT(chestMove, 0.005f);
    EXPECT_LT(chestMove, 0.05f);
}

TEST_F(RigClips, RunSwingsTheFeetForwardAndBackInTurn) {
    Use("Anim/Soldier");
    // Measured from the pelvis, so any movement of the body as a whole cancels out. Positive means
    // in front.
    auto ahead = [&](bool left) { return Ankle(left).z - P(B::Pelvis).z; };
    At("Run", 0.25f);
    EXPECT_GT(ahead(false), 0.15f);
    EXPECT_LT(ahead(true), -0.1f);
    At("Run", 0.75f);
    EXPECT_GT(ahead(true), 0.15f);
    EXPECT_LT(ahead(false), -0.1f);
    // The arms swing against the legs.
    At("Run", 0.25f);
    EXPECT_GT(Fist(true).z, Fist(false).z + 0.1f);
    // A foot is always on the ground, but for a short flight after each push-off.
    for (int i = 0; i < 12; ++i) {
        At("Run", static_cast<float>(i) / 12);
        // The lower of the two soles is the supporting foot. It may be up to 5 cm in the air
        // during the flight, and at most 1 cm below the ground.
        EXPECT_LT(std::min(Sole(true), Sole(false)), 0.05f) << i;
        EXPECT_GT(std::min(Sole(true), Sole(false)), -0.01f) << i;  // within a centimetre
    }
}

TEST_F(RigClips, GetUpFromProneRaisesThePelvisFromTheFloorToStandingHeight) {
    Use("Anim/Soldier");
    At("GetUpProne", 0);
    EXPECT_LT(P(B::Pelvis).y, 0.3f);
    EXPECT_GT(P(B::Head).z - P(B::Pelvis).z, 0.5f);  // lying with the head forward
    EXPECT_LT(Facing().y, -0.7f);                    // face down
    // previous ends up as the pelvis height at the clip's end, and lowest covers the start pose as
    // well.
    float previous = P(B::Pelvis).y, lowest = previous;
    for (int i = 1; i <= 10; ++i) {
        At("GetUpProne", static_cast<float>(i) / 10);
        lowest = std::min(lowest, P(B::Pelvis).y);
        previous = P(B::Pelvis).y;
    }
    EXPECT_GT(lowest, 0.05f);  // never sinks into the floor
    EXPECT_NEAR(previous, m.hipHeight, 0.02f);
    EXPECT_GT(P(B::Head).y - P(B::Pelvis).y, 0.5f);
    EXPECT_GT(Facing().z, 0.9f);
}

TEST_F(RigClips, GetUpFromSupineStartsFaceUpAndEndsStanding) {
    Use("Anim/Soldier");
    At("GetUpSupine", 0);
    EXPECT_LT(P(B::Pelvis).y, 0.3f);
    // The head lies behind the pelvis here, the reverse of the prone start.
    EXPECT_LT(P(B::Head).z, P(B::Pelvis).z - 0.5f);
    EXPECT_GT(Facing().y, 0.7f);
    At("GetUpSupine", 0.5f);
    EXPECT_GT(P(B::Head).y, 0.6f);  // sitting up by half way
    At("GetUpSupine", 1);
    EXPECT_NEAR(P(B::Pelvis).y, m.hipHeight, 0.02f);
    EXPECT_GT(Facing().z, 0.9f);
}

TEST_F(RigClips, CrawlGetUpsEndInTheCrawlAndTheCrawlTravels) {
    Use("Anim/Soldier");
    At("Crawl", 0);
    const Vec3 crawlHead = P(B::Head);
    for (const char* s : {"GetUp", "GetUp2"}) {
        At(s, 1);
        // The last frame has to meet the first frame of Crawl to within 2 cm, or the body would
        // jump when the crawl takes over.
        EXPECT_LT(Distance(P(B::Head), crawlHead), 0.02f) << s;
        EXPECT_LT(P(B::Pelvis).y, 0.4f) << s;
    }
    At("GetUp2", 0);
    EXPECT_GT(Facing().y, 0.7f);  // starts face up
    // From here the real animator is played through frames, since root motion is applied over time
    // and At gives single poses. Forward 1.5 keeps the controller in Crawl while it runs.
    animator->applyRootMotion = true;
    animator->SetFloat("Forward", 1.5f);
    animator->Play("Crawl");
    const float start = rig->transform().position().z;
    Run(2.4f);
    EXPECT_NEAR(rig->transform().position().z - start, 0.9f, 0.05f);  // 0.45 per 1.2 s pass
}

TEST_F(RigClips, JumpCrouchesThenLeavesTheGround) {
    Use("Anim/Soldier");
    At("Jump", 0.25f);
    EXPECT_LT(P(B::Pelvis).y, m.hipHeight - 0.1f);
    At("Jump", 0.7f);
    // The lower ankle is tested, so both feet have to be off the ground.
    EXPECT_GT(std::min(Ankle(true).y, Ankle(false).y), 0.2f);
    At("Drop", 0.3f);
    EXPECT_GT(Fist(true).y, P(B::Neck).y);  // arms up while falling
    EXPECT_GT(Fist(false).y, P(B::Neck).y);
}

TEST_F(RigClips, DieEndsLyingOnTheBack) {
    Use("Anim/Soldier");
    At("Die", 1);
    EXPECT_LT(P(B::Head).y, 0.4f);
    EXPECT_LT(P(B::Pelvis).y, 0.3f);
    EXPECT_GT(Facing().y, 0.6f);
}

TEST_F(RigClips, WinRaisesBothArmsAndAttackPunchesForward) {
    Use("Anim/Soldier");
    for (float t : {0.0f, 0.3f, 0.6f}) {
        At("Win", t);
        EXPECT_GT(Fist(true).y, P(B::Head).y) << t;
        EXPECT_GT(Fist(false).y, P(B::Head).y) << t;
    }
    At("Attack", 0);
    // The punch is measured against the same fist at the start of the clip, so the arm's resting
    // place does not matter.
    const float rest = Fist(false).z;
    At("Attack", 0.5f);
    EXPECT_GT(Fist(false).z - rest, 0.3f);
    EXPECT_GT(Fist(false).y, 0.9f);  // at chest height
}

TEST_F(RigClips, HammerStrikesLandInFrontAtTheirEvents) {
    Use("Anim/HammerBoss");
    auto* heard = rig->AddComponent<Heard>();
    // left and right tell which fists come down. The events are listed in the order they should
    // fire, and the fourth attack has one for each hand.
    const struct {
        int attack;
        const char* state;
        std::vector<std::string> events;
        bool left, right;
    } cases[] = {
        {1, "DoubleHand_Hammer", {"DoubleHand_Hammer_completed"}, true, true},
        {2, "LeftHand_Hammer", {"LeftHand_Hammer_completed"}, true, false},
        {3, "RightHand_Hammer", {"RightHand_Hammer_completed"}, false, true},
        {4, "LeftRight_Hammer", {"Right_Hammer_completed", "Left_Hammer_completed"}, true, true},
    };
    for (const auto& c : cases) {
        heard->events.clear();
        animator->SetInteger("Attack", c.attack);
        Run(0.1f);
        ASSERT_TRUE(animator->IsName(0, c.state));
        // The fist is down in front when each event fires.
        const auto* clip =
            animator->runtimeController()
                ->layers[0]
                .states[static_cast<size_t>(animator->runtimeController()->FindState(0, c.state))]
                .clip.get();
        // Poses the clip at the exact time of each event, converted from seconds to a fraction of
        // its length.
        for (const AnimEvent& e : clip->events) {
            At(c.state, e.time / clip->length);
            // Picks the fist to test. In LeftRight_Hammer the argument decides, so
            // "Right_Hammer_completed" gives the right hand and "Left_Hammer_completed" the left;
            // a one-handed attack uses its own side.
            const bool left = e.argument.find("Left") == 0 || (c.left && !c.right);
            if (c.left && c.right && c.attack == 1) {
                EXPECT_LT(Fist(true).y, 0.2f);
                EXPECT_LT(Fist(false).y, 0.2f);
                EXPECT_GT(Fist(true).z, 0.2f);
            } else {
                EXPECT_LT(Fist(left).y, 0.2f) << e.argument;
                EXPECT_GT(Fist(left).z, 0.2f) << e.argument;
            }
        }
        // Starts the attack afresh and drops what the first short run may have recorded, so the
        // list compared below belongs to one full attack.
        animator->Play("Idle");
        heard->events.clear();
        animator->SetInteger("Attack", c.attack);
        Run(0.05f);
        animator->SetInteger("Attack", 0);  // what the boss does on its completion event
        // The length of the clip plus half a second, to leave time for the return to Idle. An
        // attack that started over could show up as extra events or a state other than Idle.
        Run(clip->length + 0.5f);
        EXPECT_EQ(heard->events, c.events) << c.state;
        EXPECT_TRUE(animator->IsName(0, "Idle")) << c.state;
    }
}

TEST_F(RigClips, SpellsRaiseTheHandsThenThrustThemForward) {
    Use("Anim/SpellBoss");
    auto* heard = rig->AddComponent<Heard>();
    animator->SetInteger("Attack", 1);
    Run(0.9f);
    EXPECT_TRUE(animator->IsName(0, "CastSpell"));
    EXPECT_GT(Fist(true).y, P(B::Head).y);
    EXPECT_GT(Fist(false).y, P(B::Head).y);
    // Cleared while the cast is still playing, so that it is not started again once it ends.
    animator->SetInteger("Attack", 0);
    Run(2.0f);
    // The list is not emptied between the two runs, so it covers the cast from its start through
    // 2.9 s.
    EXPECT_EQ(heard->events, (std::vector<std::string>{"CastSpell_start", "CastSpell_completed"}));
    heard->events.clear();
    animator->SetInteger("Attack", 2);
    Run(0.7f);
    EXPECT_TRUE(animator->IsName(0, "MagicAttack"));
    EXPECT_GT(Fist(true).z, 0.45f);
    // The upper arm bone starts at the shoulder, so this asks for a thrust at shoulder height.
    EXPECT_NEAR(Fist(true).y, P(B::RUpperArm).y, 0.15f);
    animator->SetInteger("Attack", 0);
    Run(1.6f);
    EXPECT_EQ(heard->events,
              (std::vector<std::string>{"MagicAttack_start", "MagicAttack_completed"}));
}

// Reuses the asset root handling and Run, but animates a separate object. The inherited rig gets
// no animator in these tests.
class HandWeapon : public RigClips {
protected:
    SceneObject* gun = scene.CreateObject("Weapon_3");
};

TEST_F(HandWeapon, ShootKicksTheModelUpAndBackToWhereItSits) {
    // Placed off the origin before the animator is added. The kick has to act relative to this
    // place, as a clip that wrote plain positions would pull the gun away from it.
    gun->transform().SetLocalPosition({0.2f, -0.1f, 0.5f});
    auto* a = gun->AddComponent<Animator>();
    ASSERT_TRUE(a->SetController("Anim/HandWeapon"));
    Run(0.1f);
    a->SetTrigger("shoot");
    // Three frames, early enough to catch the kick before it settles.
    Run(0.06f);
    EXPECT_GT(gun->transform().forward().y, 0.1f);                // the muzzle kicks up
    EXPECT_LT(gun->transform().localPosition().z, 0.5f - 0.02f);  // and back
    Run(0.5f);
    EXPECT_NEAR(Angle(gun->transform().localRotation(), Quat::Identity()), 0, 0.01f);
    EXPECT_NEAR(Distance(gun->transform().localPosition(), {0.2f, -0.1f, 0.5f}), 0, 1e-5f);
}

TEST_F(HandWeapon, BowShotRaisesOneShootFinishPerShotEvenWhenRetriggeredEarly) {
    auto* heard = gun->AddComponent<Heard>();
    auto* a = gun->AddComponent<Animator>();
    ASSERT_TRUE(a->SetController("Anim/Bow"));
    a->SetTrigger("shoot");
    Run(0.3f);
    EXPECT_TRUE(heard->events.empty());  // still drawing
    a->SetTrigger("shoot");              // the next interval came early
    Run(0.3f);
    // One event at 0.6 s shows that the second trigger did not restart the draw, because a draw
    // begun again at 0.3 s would still be unfinished.
    ASSERT_EQ(heard->events.size(), 1u);
    EXPECT_EQ(heard->events[0], "shoot_finish");
    Run(1.0f);
    // The early trigger was kept and played as a second shot. The run after this one shows that no
    // third follows.
    EXPECT_EQ(heard->events.size(), 2u);
    Run(1.0f);
    EXPECT_EQ(heard->events.size(), 2u);
}

}  // namespace
