/*
 * Drives an Animator through small JSON controllers and checks which state it is in and where the
 * bone stands. Most clips hold or ramp one x value, so a blend weight can be read off the bone's
 * position. A test fills the clip map, lets the fixture parse the controller and attach the
 * animator, then alternates parameter changes with fixed frames. The expected numbers depend on
 * transitions being decided before time advances: a trigger set between frames already moves its
 * fade in the next one, while an exit time reached in one frame is acted on in the following one.
 */
#include <gtest/gtest.h>

#include <map>

#include "engine/anim/anim_clip_json.h"
#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

using namespace engine;
using nlohmann::json;

namespace {

constexpr float kTransitionStep = 0.125f;  // exact in binary, so times add up exactly

// A clip holding "Bone" at x (and turned x degrees about Y), or moving it from x0 to x1.
json Hold(float x, float length = 1, bool loop = true) {
    // nlohmann reads a brace list as an object only if each element is a pair starting with a
    // string, hence the extra braces around one-element arrays of tracks and keys. A key starts
    // with its time, so {0, x, 0, 0} puts x at time 0.
    return {{"length", length},
            {"loop", loop},
            {"tracks",
             {{{"bone", "Bone"}, {"position", {{0, x, 0, 0}}}, {"rotation", {{0, 0, x, 0}}}}}}};
}
json Ramp(float x0, float x1, float length, bool loop) {
    // Two keys with linear motion between them, which the expected values rely on: Ramp(0, 4, 1,
    // false) stands at 3 after 0.75 s.
    return {{"length", length},
            {"loop", loop},
            {"tracks", {{{"bone", "Bone"}, {"position", {{0, x0, 0, 0}, {length, x1, 0, 0}}}}}}};
}

class AnimatorTest : public ::testing::Test {
protected:
    // Clips are looked up in the map while the controller is being parsed, so a test must fill the
    // map before this call.
    void Use(const json& controller) {
        std::string error;
        AnimClipLoader loader = [this](const std::string& name, std::string& err) {
            auto it = clips.find(name);
            // An unknown name yields a null clip and leaves err untouched.
            if (it == clips.end()) return std::shared_ptr<const AnimClip>();
            return ParseAnimClip(it->second, name, err);
        };
        auto c = ParseAnimatorController(controller, "Anim/Test", loader, error);
        ASSERT_TRUE(c) << error;
        animator = actor->AddComponent<Animator>();
        animator->SetController(c);
    }
    void Run(int frames, float dt = kTransitionStep) {
        for (int i = 0; i < frames; ++i)
            scene.Frame(dt);
    }
    // Local position, so the actor's own place has no part in it and the value is the blended
    // track itself.
    float X() const { return bone->transform().localPosition().x; }

    // Declared ahead of the objects below, because members are initialised in order and those are
    // created from it.
    Scene scene;
    SceneObject* actor = scene.CreateObject("Actor");
    SceneObject* bone = scene.CreateObject("Bone", &actor->transform());
    Animator* animator = nullptr;
    std::map<std::string, json> clips;
};

// One layer that starts in A, with states A, B and C playing clips a, b and c. Empty lists are
// passed as json::array(), since a default json value is null and not an empty array.
json TwoStates(json transitions, json parameters = json::array()) {
    return {{"parameters", parameters},
            {"layers",
             {{{"entry", "A"},
               {"states",
                {{{"name", "A"}, {"clip", "a"}},
                 {{"name", "B"}, {"clip", "b"}},
                 {{"name", "C"}, {"clip", "c"}}}},
               {"transitions", transitions}}}}};
}

TEST_F(AnimatorTest, TriggerCrossFadesOverTheDuration) {
    clips = {{"a", Hold(0)}, {"b", Hold(10)}, {"c", Hold(-10)}};
    Use(TwoStates({{{"from", "Any State"},
                    {"to", "B"},
                    {"duration", 0.5},
                    {"conditions", {{{"parameter", "go"}}}}}},
                  {{{"name", "go"}, {"type", "Trigger"}}}));
    Run(2);
    EXPECT_FLOAT_EQ(X(), 0);
    EXPECT_TRUE(animator->IsName(0, "A"));

    animator->SetTrigger("go");
    // The 0.5 s fade takes four frames of 0.125 s, so B's weight runs 0.25, 0.5, 0.75, 1 and x
    // follows from 0 to 10. B already counts as the current state in the first of them.
    const float expected[] = {2.5f, 5, 7.5f, 10};
    for (float x : expected) {
        Run(1);
        EXPECT_NEAR(X(), x, 1e-4f);
        EXPECT_TRUE(animator->IsName(0, "B"));
    }
    EXPECT_FALSE(animator->IsInTransition(0));
    // Half way, the rotation was half way too (0 -> 10 degrees about Y).
    EXPECT_NEAR(Angle(bone->transform().localRotation(), Quat::Euler(0, 10, 0)), 0, 0.01f);
}

TEST_F(AnimatorTest, TriggerIsConsumedByTheTransitionItFires) {
    clips = {{"a", Hold(0)}, {"b", Hold(10)}, {"c", Hold(-10)}};
    Use(TwoStates(
        {{{"from", "A"}, {"to", "B"}, {"duration", 0}, {"conditions", {{{"parameter", "go"}}}}},
         {{"from", "B"}, {"to", "C"}, {"duration", 0}, {"conditions", {{{"parameter", "go"}}}}}},
        {{{"name", "go"}, {"type", "Trigger"}}}));
    animator->SetTrigger("go");
    // Both transitions have no duration and wait for the same trigger, so three frames would be
    // enough to reach C if the trigger stayed set after leaving A.
    Run(3);
    EXPECT_TRUE(animator->IsName(0, "B"));  // one trigger, one transition

    animator->SetTrigger("go");
    // The reset comes before a frame runs, so no check ever sees the trigger; otherwise B would
    // leave for C.
    animator->ResetTrigger("go");
    Run(2);
    EXPECT_TRUE(animator->IsName(0, "B"));
}

TEST_F(AnimatorTest, InterruptedFadeContinuesFromTheBlendedPose) {
    clips = {{"a", Hold(0)}, {"b", Hold(10)}, {"c", Hold(-10)}};
    Use(TwoStates(
        {{{"from", "Any State"},
          {"to", "B"},
          {"duration", 0.5},
          {"conditions", {{{"parameter", "toB"}}}}},
         {{"from", "Any State"},
          {"to", "C"},
          {"duration", 0.5},
          {"conditions", {{{"parameter", "toC"}}}}}},
        {{{"name", "toB"}, {"type", "Trigger"}}, {{"name", "toC"}, {"type", "Trigger"}}}));
    Run(1);
    animator->SetTrigger("toB");
    Run(2);
    EXPECT_NEAR(X(), 5, 1e-4f);
    animator->SetTrigger("toC");
    Run(2);
    // The second fade starts from the mixed pose at 5, not from B's 10: 5 - 15 * 0.5 = -2.5, where
    // a fade out of B alone would read 0.
    EXPECT_NEAR(X(), 5 + (-10 - 5) * 0.5f, 1e-4f);
    Run(2);
    EXPECT_NEAR(X(), -10, 1e-4f);
    EXPECT_TRUE(animator->IsName(0, "C"));
}

TEST_F(AnimatorTest, ExitTimeLeavesAOneShotStateOnceReached) {
    clips = {{"a", Ramp(0, 4, 1, false)}, {"b", Hold(10)}, {"c", Hold(-10)}};
    Use(TwoStates({{{"from", "A"},
                    {"to", "B"},
                    {"hasExitTime", true},
                    {"exitTime", 0.75},
                    {"duration", 0}}}));
    Run(6);  // 0.75 s
    EXPECT_TRUE(animator->IsName(0, "A"));
    // The ramp stands at 4 * 0.75 = 3 with the exit time just reached. The seventh frame takes the
    // transition, and as it has no duration x is 10 at once.
    EXPECT_NEAR(X(), 3, 1e-4f);
    Run(1);
    EXPECT_TRUE(animator->IsName(0, "B"));
    EXPECT_FLOAT_EQ(X(), 10);
}

TEST_F(AnimatorTest, ExitTimeOnALoopWaitsForTheNextPassWhenConditionsWereFalse) {
    clips = {{"a", Hold(0)}, {"b", Hold(10)}, {"c", Hold(-10)}};
    Use(TwoStates({{{"from", "A"},
                    {"to", "B"},
                    {"hasExitTime", true},
                    {"exitTime", 0.5},
                    {"duration", 0},
                    {"conditions", {{{"parameter", "leave"}, {"mode", "If"}}}}}},
                  {{{"name", "leave"}, {"type", "Bool"}}}));
    Run(6);  // passed 0.5 while "leave" was false
    // The condition turns true at 0.75 s, after this pass went by 0.5. That crossing is spent, so
    // the state has to wait for the one at 1.5 s.
    animator->SetBool("leave", true);
    Run(6);  // 1.5 s: the crossing is seen on the next check
    EXPECT_TRUE(animator->IsName(0, "A"));
    Run(1);
    EXPECT_TRUE(animator->IsName(0, "B"));
}

// One row of the table: the three parameter values to set and the state expected one frame later.
// The name becomes the test's suffix, so it has to be unique and without spaces or punctuation.
struct ConditionCase {
    const char* name;
    float forward;
    int attack;
    bool flag;
    const char* expected;
};

class AnimatorConditions : public AnimatorTest,
                           public ::testing::WithParamInterface<ConditionCase> {};

TEST_P(AnimatorConditions, PickTheFirstTransitionWhoseConditionsHold) {
    for (const char* c : {"idle", "slow", "fast", "low", "hammer", "up", "down", "other", "on"})
        clips[c] = Hold(1);
    json states = json::array();
    // The controller below names no entry, so the layer starts in the first state listed. Idle has
    // to stay first because the transitions all leave from it.
    for (const char* s : {"Idle", "Slow", "Fast", "Low", "Hammer", "Up", "Down", "Other", "On"}) {
        std::string clip = s;
        // Clip names are the state names with a small first letter, so "Slow" plays "slow".
        clip[0] = static_cast<char>(std::tolower(clip[0]));
        states.push_back({{"name", s}, {"clip", clip}});
    }
    auto to = [](const char* state, json conditions) {
        return json{{"from", "Idle"}, {"to", state}, {"duration", 0}, {"conditions", conditions}};
    };
    auto cond = [](const char* p, const char* mode, float threshold) {
        return json{{"parameter", p}, {"mode", mode}, {"threshold", threshold}};
    };
    // The order decides between overlapping rows. Attack 2 and Attack -1 are also NotEqual to 0,
    // so Hammer and Down have to come before Other. Attack 3 fails Equals 2, Greater 3 and Less 0,
    // and so falls through to Other.
    json transitions = {
        to("Fast", {cond("Forward", "Greater", 1.25f)}),
        to("Slow", {cond("Forward", "Greater", 0.25f), cond("Forward", "Less", 0.75f)}),
        to("Low", {cond("Forward", "Less", -1)}),
        to("Hammer", {cond("Attack", "Equals", 2)}),
        to("Up", {cond("Attack", "Greater", 3)}),
        to("Down", {cond("Attack", "Less", 0)}),
        to("Other", {cond("Attack", "NotEqual", 0)}),
        to("On", {{{"parameter", "Flag"}, {"mode", "If"}}}),
    };
    Use({{"parameters",
          {{{"name", "Forward"}, {"type", "Float"}, {"default", 0}},
           {{"name", "Attack"}, {"type", "Int"}, {"default", 0}},
           {{"name", "Flag"}, {"type", "Bool"}, {"default", false}}}},
         {"layers", {{{"states", states}, {"transitions", transitions}}}}});
    const ConditionCase& c = GetParam();
    animator->SetFloat("Forward", c.forward);
    animator->SetInteger("Attack", c.attack);
    animator->SetBool("Flag", c.flag);
    // One frame is enough: the transitions have no duration, and the states they lead to have no
    // way out.
    Run(1);
    EXPECT_TRUE(animator->IsName(0, c.expected)) << "in " << animator->GetCurrentStateInfo(0).name;
}

// Rows that sit on a threshold fix the comparison as strict: Forward 0.25 is not Greater than
// 0.25. Forward 1.0 passes Greater 0.25 but fails Less 0.75, which shows that the conditions of
// one transition must all hold.
INSTANTIATE_TEST_SUITE_P(
    Table, AnimatorConditions,
    ::testing::Values(ConditionCase{"nothing", 0, 0, false, "Idle"},
                      ConditionCase{"floatInBand", 0.5f, 0, false, "Slow"},
                      ConditionCase{"floatOnThresholdIsNotGreater", 0.25f, 0, false, "Idle"},
                      ConditionCase{"floatBetweenBands", 1.0f, 0, false, "Idle"},
                      ConditionCase{"floatAbove", 1.5f, 0, false, "Fast"},
                      ConditionCase{"floatLess", -2, 0, false, "Low"},
                      ConditionCase{"intEquals", 0, 2, false, "Hammer"},
                      ConditionCase{"intGreater", 0, 5, false, "Up"},
                      ConditionCase{"intOnThresholdIsNotGreater", 0, 3, false, "Other"},
                      ConditionCase{"intLess", 0, -1, false, "Down"},
                      ConditionCase{"intNotEqual", 0, 1, false, "Other"},
                      ConditionCase{"bool", 0, 0, true, "On"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnimatorTest, StateInfoNamesTheStateAndCountsLoops) {
    clips = {{"a", Hold(0, 2)}, {"b", Hold(10)}, {"c", Hold(-10)}};
    Use(TwoStates(json::array()));
    Run(10);  // 1.25 s of a 2 s loop
    const AnimStateInfo info = animator->GetCurrentStateInfo(0);
    EXPECT_TRUE(info.IsName("A"));
    EXPECT_FALSE(info.IsName("B"));
    // 1.25 s of a 2 s clip is 0.625. The value is not wrapped on a loop: at 3 s it reads 1.5, one
    // whole pass and half of the next.
    EXPECT_FLOAT_EQ(info.normalizedTime, 0.625f);
    EXPECT_FLOAT_EQ(info.length, 2);
    EXPECT_TRUE(info.loop);
    Run(14);  // 3 s
    EXPECT_FLOAT_EQ(animator->normalizedTime(), 1.5f);
    EXPECT_FALSE(animator->IsName(3, "A"));  // no such layer: not in any state
}

TEST_F(AnimatorTest, PlayJumpsAndCrossFadeBlendsByName) {
    clips = {{"a", Hold(0)}, {"b", Ramp(0, 8, 1, false)}, {"c", Hold(-10)}};
    Use(TwoStates(json::array()));
    Run(1);
    animator->Play("B", 0, 0.5f);
    EXPECT_TRUE(animator->IsName(0, "B"));
    Run(2);
    EXPECT_NEAR(X(), 6, 1e-4f);  // 0.5 + 0.25 of the 8-unit ramp

    animator->CrossFade("C", 0.25f);
    // One frame is half of the 0.25 s fade. B has meanwhile gone from 0.75 to 0.875 of its ramp,
    // so x mixes 7 and -10 evenly to -1.5.
    Run(1);
    EXPECT_TRUE(animator->IsInTransition(0));
    EXPECT_NEAR(X(), Lerp(7, -10, 0.5f), 1e-4f);  // B kept playing while it faded out
}

TEST_F(AnimatorTest, UnknownStatesAndParametersAreLoggedOnceAndIgnored) {
    clips = {{"a", Hold(0)}, {"b", Hold(10)}, {"c", Hold(-10)}};
    Use(TwoStates(json::array(), {{{"name", "Forward"}, {"type", "Float"}}}));
    // Capturing starts after the controller is loaded, so the line count covers just the calls
    // below.
    LogCapture log;
    animator->Play("Nowhere");
    animator->CrossFade("Nowhere", 0.2f);
    animator->SetTrigger("missing");
    animator->SetTrigger("missing");
    animator->SetInteger("Forward", 3);  // a Float, not an Int
    EXPECT_EQ(animator->GetInteger("Forward"), 0);
    Run(1);
    EXPECT_TRUE(animator->IsName(0, "A"));
    // Six bad calls leave three lines: Play and CrossFade share the one for the unknown state, the
    // two SetTrigger calls share another, and SetInteger and GetInteger share the type mismatch.
    ASSERT_EQ(log.Lines().size(), 3u);
    EXPECT_EQ(log.Count("no state \"Nowhere\" in layer 0"), 1);
    EXPECT_EQ(log.Count("no parameter \"missing\""), 1);
    EXPECT_EQ(log.Count("\"Forward\" is a Float, not a Int"), 1);
    EXPECT_FLOAT_EQ(animator->GetFloat("Forward"), 0);
}

TEST_F(AnimatorTest, SpeedZeroFreezesPoseTimeAndFades) {
    clips = {{"a", Ramp(0, 8, 1, true)}, {"b", Hold(10)}, {"c", Hold(-10)}};
    Use(TwoStates({{{"from", "Any State"},
                    {"to", "B"},
                    {"duration", 0.5},
                    {"conditions", {{{"parameter", "go"}}}}}},
                  {{{"name", "go"}, {"type", "Trigger"}}}));
    Run(2);
    const float x = X();
    const float t = animator->normalizedTime();
    animator->speed = 0;
    Run(4);
    EXPECT_FLOAT_EQ(X(), x);
    EXPECT_FLOAT_EQ(animator->normalizedTime(), t);
    animator->SetTrigger("go");
    Run(4);
    EXPECT_NEAR(X(), x, 1e-5f);  // the fade started but does not move either
    animator->speed = 2;
    Run(1);
    // At speed 2 a frame counts as 0.25 s. A moves from x 2 to 4, and the 0.5 s fade, which runs
    // on the same scaled time, is half done: (4 + 10) / 2 = 7.
    EXPECT_NEAR(X(), Lerp(x + 2, 10, 0.5f), 1e-4f);
}

TEST_F(AnimatorTest, SpeedParameterScalesTheState) {
    clips = {{"a", Ramp(0, 8, 1, true)}, {"b", Hold(10)}, {"c", Hold(-10)}};
    Use({{"parameters", {{{"name", "Rate"}, {"type", "Float"}, {"default", 1}}}},
         {"layers",
          {{{"states",
             {{{"name", "A"}, {"clip", "a"}, {"speed", 2}, {"speedParameter", "Rate"}}}}}}}});
    // The parameter multiplies the state's own speed: 2 * 0.5 = 1, so two frames cover a quarter
    // of the 1 s clip and x is 8 * 0.25 = 2.
    animator->SetFloat("Rate", 0.5f);
    Run(2);
    EXPECT_NEAR(animator->normalizedTime(), 0.25f, 1e-6f);
    EXPECT_NEAR(X(), 2, 1e-4f);
}

TEST_F(AnimatorTest, OverrideLayerBlendsOnlyTheMaskedBonesByItsWeight) {
    // A second bone with the same keys but outside the mask, to show that layer 1 leaves it alone.
    SceneObject* other = scene.CreateObject("Other", &actor->transform());
    auto both = [](float x) {
        return json{{"length", 1},
                    {"loop", true},
                    {"tracks",
                     {{{"bone", "Bone"}, {"position", {{0, x, 0, 0}}}},
                      {{"bone", "Other"}, {"position", {{0, x, 0, 0}}}}}}};
    };
    clips = {{"base", both(1)}, {"over", both(3)}};
    Use({{"layers",
          {{{"states", {{{"name", "Base"}, {"clip", "base"}}}}},
           {{"weight", 0.5},
            {"mask", {"Bone"}},
            {"states", {{{"name", "Over"}, {"clip", "over"}}}}}}}});
    Run(1);
    // Half weight goes half way from the base value to the override: 1 + (3 - 1) * 0.5 = 2.
    EXPECT_FLOAT_EQ(X(), 2);
    EXPECT_FLOAT_EQ(other->transform().localPosition().x, 1);
    animator->SetLayerWeight(1, 1);
    Run(1);
    EXPECT_FLOAT_EQ(X(), 3);
    animator->SetLayerWeight(1, 0);
    Run(1);
    EXPECT_FLOAT_EQ(X(), 1);
    EXPECT_EQ(animator->layerCount(), 2);
}

TEST_F(AnimatorTest, DisabledAnimatorLeavesBonesAlone) {
    clips = {{"a", Ramp(0, 8, 1, true)}, {"b", Hold(10)}, {"c", Hold(-10)}};
    Use(TwoStates(json::array()));
    Run(1);
    const float x = X();
    // Disabling stops the clip's time as well. Had the three frames counted, the ramp would stand
    // at 5 after the last Run, not at x + 1 = 2.
    animator->SetEnabled(false);
    Run(3);
    EXPECT_FLOAT_EQ(X(), x);
    animator->SetEnabled(true);
    Run(1);
    EXPECT_NEAR(X(), x + 1, 1e-4f);
}

}  // namespace
