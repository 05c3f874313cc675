/*
 * Loads controllers and clips from real JSON files in a temporary asset folder and checks both the
 * movement and the log. The fixture points the asset root at that folder, writes the files a test
 * needs under Anim, and builds an actor with a child called Bone whose x position shows whether
 * the clip plays. The table of bad files checks that a broken controller or clip leaves the
 * animator idle and logs a single line that names the file and field. AnimLibrary is shared
 * between tests, so it is cleared before and after each one.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/anim/animator.h"
#include "engine/anim/animator_library.h"
#include "engine/core/asset_paths.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "tests/engine/platform/temp_dir.h"

using namespace engine;
using nlohmann::json;

namespace {

// Bone moves from x = 0 to 4 in one second, so x is four times the clip time: 0.25 s gives 1.
const json kWalkClip = {
    {"length", 1},
    {"loop", true},
    {"tracks", {{{"bone", "Bone"}, {"position", {{0, 0, 0, 0}, {1, 4, 0, 0}}}}}}};

json OneState(const char* clip) {
    return {{"layers", {{{"states", {{{"name", "Walk"}, {"clip", clip}}}}}}}};
}

class AnimatorFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The old root has to be saved before it is replaced, since TearDown puts it back for the
        // tests that follow.
        oldRoot_ = AssetRoot();
        SetAssetRoot(dir_.path());
        std::filesystem::create_directories(dir_ / "Anim");
        // The tests reuse names such as "Anim/Walker" for different contents, so anything still
        // held from an earlier test would hide the new files.
        AnimLibrary::Clear();
    }
    void TearDown() override {
        SetAssetRoot(oldRoot_);
        AnimLibrary::Clear();
    }
    void Write(const std::string& name, const std::string& text) {
        // The stream is a temporary and closes at the end of the statement, so the text is on disk
        // before anything tries to load it.
        std::ofstream(dir_ / ("Anim/" + name + ".json")) << text;
    }
    // Text and JSON are separate overloads so that broken text can be written as it stands,
    // without passing through a JSON value first.
    void Write(const std::string& name, const json& j) { Write(name, j.dump()); }
    SceneObject* MakeActor(const char* name = "Actor") {
        SceneObject* actor = scene.CreateObject(name);
        scene.CreateObject("Bone", &actor->transform());
        return actor;
    }
    static float BoneX(SceneObject* actor) {
        // Expects the child made by MakeActor; on an object without a Bone the lookup has nothing
        // to return.
        return actor->transform().Find("Bone")->localPosition().x;
    }

    Scene scene;

private:
    engine::testing::TempDir dir_;
    std::filesystem::path oldRoot_;
};

TEST_F(AnimatorFiles, ControllerAndClipsLoadByResourceName) {
    Write("walk", kWalkClip);
    Write("Walker", OneState("Anim/walk"));
    SceneObject* actor = MakeActor();
    auto* animator = actor->AddComponent<Animator>();
    ASSERT_TRUE(animator->SetController("Anim/Walker"));
    // Asking the library again yields the very same object the animator runs, so the controller is
    // shared rather than read a second time.
    EXPECT_EQ(AnimLibrary::LoadController("Anim/Walker").get(), animator->runtimeController());
    scene.Frame(0.25f);
    EXPECT_NEAR(BoneX(actor), 1, 1e-5f);
}

TEST_F(AnimatorFiles, CopiesLoadTheControllerNamedInTheirField) {
    Write("walk", kWalkClip);
    Write("Walker", OneState("Anim/walk"));
    SceneObject* actor = MakeActor();
    actor->AddComponent<Animator>()->SetController("Anim/Walker");
    // Nobody calls SetController on the copy. It has to find its controller through the name in
    // its own field, and it moves its own Bone, not the one of the original.
    SceneObject* copy = scene.Instantiate(*actor);
    auto* animator = copy->GetComponent<Animator>();
    ASSERT_TRUE(animator->hasController());
    EXPECT_EQ(animator->controller, "Anim/Walker");
    scene.Frame(0.25f);
    EXPECT_NEAR(BoneX(copy), 1, 1e-5f);
}

struct BadFiles {
    const char* name;
    std::string controller;  // empty: no controller file
    std::string clip;        // written as Anim/clip when not empty
    // Only the beginning of the expected line, so a row can leave out details such as the byte
    // position of a JSON error.
    const char* line;
};

// AnimatorFiles already derives from Test, so the parameter comes in through WithParamInterface;
// TestWithParam would add a second Test base.
class AnimatorBadFiles : public AnimatorFiles, public ::testing::WithParamInterface<BadFiles> {};

TEST_P(AnimatorBadFiles, LogOneLineAndDoNothing) {
    const BadFiles& c = GetParam();
    if (!c.controller.empty()) Write("Bad", c.controller);
    if (!c.clip.empty()) Write("clip", c.clip);
    // Capturing starts before the first animator is set up, so the count below includes everything
    // that loading and playing write.
    LogCapture log;
    SceneObject* a = MakeActor("A");
    SceneObject* b = MakeActor("B");
    auto* first = a->AddComponent<Animator>();
    EXPECT_FALSE(first->SetController("Anim/Bad"));
    // The second animator asks for the same broken controller, yet one line is expected in total,
    // so the failure must be remembered and not reported again.
    b->AddComponent<Animator>()->SetController("Anim/Bad");
    // Without a controller these calls have no parameter or state to act on. They must pass
    // quietly, as must the frames after them, because any message would raise the line count.
    first->SetTrigger("go");
    first->SetFloat("Forward", 1);
    first->Play("Walk");
    for (int i = 0; i < 5; ++i)
        scene.Frame(0.1f);
    EXPECT_FALSE(first->hasController());
    EXPECT_EQ(BoneX(a), 0);
    EXPECT_FALSE(first->IsName(0, "Walk"));
    ASSERT_EQ(log.Lines().size(), 1u);
    // rfind with position 0 looks for the text at the very start only, which makes this a prefix
    // test.
    EXPECT_EQ(log.Lines()[0].rfind(c.line, 0), 0u) << log.Lines()[0];
}

// Built from kWalkClip, which must stay above it: globals in one file are initialized from top to
// bottom.
const std::string kGoodClip = kWalkClip.dump();

// Wraps one layer into a whole controller file. A lone json variable in braces may be taken as a
// copy of the value instead of a list holding it, so callers with one ready-made parameter pass
// json::array({kTrigger}).
std::string Controller(const json& layer, const json& parameters = json::array()) {
    return json{{"parameters", parameters}, {"layers", {layer}}}.dump();
}
// Its clip name matches the file that the bad-file test writes, so a row with an empty clip text
// makes this reference point to nothing.
const json kWalkState = {{"name", "Walk"}, {"clip", "Anim/clip"}};
const json kTrigger = {{"name", "go"}, {"type", "Trigger"}};

// Each row is meant to fail in one place, so the rest of its content has to be valid. Rows about
// entry, transitions or parameters therefore bring kGoodClip, and the transition to "Nope" sets
// hasExitTime so that the missing target is the one thing wrong. An error inside a clip is
// reported through the controller: first its file, then the state's clip field, then the clip file
// and its own field.
INSTANTIATE_TEST_SUITE_P(
    Table, AnimatorBadFiles,
    ::testing::Values(
        BadFiles{"missingController", "", "", "Anim: Anim/Bad.json: file not found"},
        BadFiles{"notJson", "{\"layers\": [", "", "Anim: Anim/Bad.json: not valid JSON (byte "},
        BadFiles{"noLayers", "{}", "", "Anim: Anim/Bad.json: layers: missing"},
        BadFiles{"emptyStates", Controller({{"states", json::array()}}), "",
                 "Anim: Anim/Bad.json: layers[0].states: is empty"},
        BadFiles{"missingClip", Controller({{"states", {kWalkState}}}), "",
                 "Anim: Anim/Bad.json: layers[0].states[0].clip: Anim/clip.json: file not found"},
        BadFiles{"brokenClip", Controller({{"states", {kWalkState}}}), "{\"loop\": true}",
                 "Anim: Anim/Bad.json: layers[0].states[0].clip: Anim/clip.json: length: missing"},
        BadFiles{"clipNotJson", Controller({{"states", {kWalkState}}}), "[1, 2",
                 "Anim: Anim/Bad.json: layers[0].states[0].clip: Anim/clip.json: not valid JSON"},
        BadFiles{"badEntry", Controller({{"states", {kWalkState}}, {"entry", "Nope"}}), kGoodClip,
                 "Anim: Anim/Bad.json: layers[0].entry: no state \"Nope\""},
        BadFiles{
            "transitionToNowhere",
            Controller({{"states", {kWalkState}},
                        {"transitions",
                         {{{"from", "Walk"}, {"to", "Nope"}, {"hasExitTime", true}}}}}),
            kGoodClip,
            "Anim: Anim/Bad.json: layers[0].transitions[0].to: no state \"Nope\" in this layer"},
        BadFiles{"unknownParameter",
                 Controller({{"states", {kWalkState}},
                             {"transitions",
                              {{{"from", "Any State"},
                                {"to", "Walk"},
                                {"conditions", {{{"parameter", "x"}}}}}}}}),
                 kGoodClip,
                 "Anim: Anim/Bad.json: layers[0].transitions[0].conditions[0].parameter: no "
                 "parameter \"x\""},
        BadFiles{
            "modeDoesNotFit",
            Controller({{"states", {kWalkState}},
                        {"transitions",
                         {{{"from", "Any State"},
                           {"to", "Walk"},
                           {"conditions",
                            {{{"parameter", "go"}, {"mode", "Greater"}, {"threshold", 1}}}}}}}},
                       json::array({kTrigger})),
            kGoodClip,
            "Anim: Anim/Bad.json: layers[0].transitions[0].conditions[0].mode: Greater does "
            "not apply to the Trigger \"go\""},
        BadFiles{"anyStateWithoutConditions",
                 Controller({{"states", {kWalkState}},
                             {"transitions", {{{"from", "Any State"}, {"to", "Walk"}}}}}),
                 kGoodClip,
                 "Anim: Anim/Bad.json: layers[0].transitions[0]: an Any State transition needs "
                 "conditions"},
        BadFiles{"transitionWithNothingToWaitFor",
                 Controller({{"states", {kWalkState}},
                             {"transitions", {{{"from", "Walk"}, {"to", "Walk"}}}}}),
                 kGoodClip,
                 "Anim: Anim/Bad.json: layers[0].transitions[0]: needs conditions or hasExitTime"},
        BadFiles{"badParameterType",
                 Controller({{"states", {kWalkState}}}, {{{"name", "v"}, {"type", "Vector"}}}),
                 kGoodClip,
                 "Anim: Anim/Bad.json: parameters[0].type: \"Vector\" is not Float, Int, Bool or "
                 "Trigger"},
        BadFiles{"twoParametersOneName",
                 Controller({{"states", {kWalkState}}}, {kTrigger, kTrigger}), kGoodClip,
                 "Anim: Anim/Bad.json: parameters[1].name: \"go\" is listed twice"},
        BadFiles{
            "speedParameterNotFloat",
            Controller({{"states",
                         {{{"name", "Walk"}, {"clip", "Anim/clip"}, {"speedParameter", "go"}}}}},
                       json::array({kTrigger})),
            kGoodClip,
            "Anim: Anim/Bad.json: layers[0].states[0].speedParameter: \"go\" is not a Float "
            "parameter"},
        BadFiles{
            "negativeFade",
            Controller(
                {{"states", {kWalkState}},
                 {"transitions",
                  {{{"from", "Walk"}, {"to", "Walk"}, {"hasExitTime", true}, {"duration", -1}}}}}),
            kGoodClip,
            "Anim: Anim/Bad.json: layers[0].transitions[0].duration: value -1.000000 is outside"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnimatorFiles, MissingBonesAreNamedOnceAndTheOthersStillMove) {
    json clip = kWalkClip;
    // The clip gets a second track for a bone the actor does not have, while the track for Bone
    // stays valid.
    clip["tracks"].push_back({{"bone", "Tail"}, {"position", {{0, 1, 1, 1}}}});
    Write("walk", clip);
    Write("Walker", OneState("Anim/walk"));
    LogCapture log;
    SceneObject* actor = MakeActor();
    actor->AddComponent<Animator>()->SetController("Anim/Walker");
    for (int i = 0; i < 3; ++i)
        scene.Frame(0.25f);
    // Three frames of 0.25 s reach 0.75, still inside the first pass, so x is 4 * 0.75 = 3.
    EXPECT_NEAR(BoneX(actor), 3, 1e-5f);
    // Three frames were played, but the missing bone may be reported once and not per frame.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0],
              "Animator on \"Actor\" (Anim/Walker): no bone \"Tail\" below the object");
}

}  // namespace
