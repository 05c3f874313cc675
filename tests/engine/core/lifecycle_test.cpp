/*
 * Pins down the order and timing of component callbacks by having a logging component append each
 * call to a global list. Tests clear the list at the point of interest, run frames or change the
 * active state, then compare the whole list, so an extra call fails as surely as a lacking one.
 * Other tests count fixed updates against the 0.02 s step, restart that step, and add components
 * or systems in the middle of a frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/scene.h"

using namespace engine;

namespace {

// Global, so it outlives the scenes: a Logger still writes to it while its scene is torn down.
std::vector<std::string> g_calls;

class Logger : public Component {
    ENGINE_COMPONENT(Logger)
public:
    // Read at the moment of each call. On an active object Awake and OnEnable run inside
    // AddComponent, before a caller can change it.
    std::string tag = "L";
    void Awake() override { g_calls.push_back(tag + ".Awake"); }
    void OnEnable() override { g_calls.push_back(tag + ".OnEnable"); }
    void Start() override { g_calls.push_back(tag + ".Start"); }
    void FixedUpdate() override { g_calls.push_back(tag + ".FixedUpdate"); }
    void Update() override { g_calls.push_back(tag + ".Update"); }
    void LateUpdate() override { g_calls.push_back(tag + ".LateUpdate"); }
    void OnDisable() override { g_calls.push_back(tag + ".OnDisable"); }
    void OnDestroy() override { g_calls.push_back(tag + ".OnDestroy"); }
};

class LifecycleTest : public ::testing::Test {
protected:
    // Each test gets a new scene but shares the global list, so what earlier tests logged has to
    // go first.
    void SetUp() override { g_calls.clear(); }
    Scene scene;
};

TEST_F(LifecycleTest, FullOrderOverOneFrameAndDestroy) {
    SceneObject* o = scene.CreateObject("o");
    o->AddComponent<Logger>();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"L.Awake", "L.OnEnable"}));
    g_calls.clear();

    scene.Frame(0.02f);  // exactly one fixed step
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"L.Start", "L.FixedUpdate", "L.Update", "L.LateUpdate"}));
    g_calls.clear();

    scene.Destroy(o);
    EXPECT_TRUE(g_calls.empty()) << "destruction waits for the end of the frame";
    // Zero time adds no fixed step, so what is left in the log comes from the flush alone.
    scene.Frame(0.0f);
    // A doomed component no longer updates; it hears OnDisable and OnDestroy at the flush.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"L.OnDisable", "L.OnDestroy"}));
}

TEST_F(LifecycleTest, FixedStepUsesAccumulatorAndTimeScale) {
    scene.CreateObject("o")->AddComponent<Logger>();
    auto fixedCount = [] {
        return std::count(g_calls.begin(), g_calls.end(), std::string("L.FixedUpdate"));
    };
    for (int i = 0; i < 60; ++i)
        scene.Frame(1.0f / 60);  // one second at 60 fps
    // One second holds 1 / 0.02 = 50 steps although there are 60 frames, so some frames run none.
    EXPECT_EQ(fixedCount(), 50);
    g_calls.clear();
    // Half speed feeds 0.5 s of game time into the steps over the same 60 frames, hence 25.
    scene.time().timeScale = 0.5f;
    for (int i = 0; i < 60; ++i)
        scene.Frame(1.0f / 60);
    EXPECT_EQ(fixedCount(), 25);
    g_calls.clear();
    scene.time().timeScale = 0;
    scene.Frame(1.0f / 60);
    EXPECT_EQ(fixedCount(), 0);
    // Unscaled time ignores both the half speed and the pause: 60 + 60 + 1 = 121 frames.
    EXPECT_NEAR(scene.time().unscaledTime, 121.0 / 60, 1e-4);
}

// Restarting the fixed steps puts them on the same frames after the call, whatever was owed
// and whether the call came before the frame's fixed steps (a Start) or after them (an
// Update): the fixed updates of the next 12 frames come on the same frames.
class RestartsFixedSteps : public Component {
    ENGINE_COMPONENT(RestartsFixedSteps)
public:
    bool inStart = false;
    bool restart = false;
    void Start() override {
        if (inStart) Restart();
    }
    void Update() override {
        // Restart clears the flag, so this happens in one frame and later frames are counted
        // undisturbed.
        if (!inStart && restart) Restart();
    }
    void Restart() {
        scene().RestartFixedSteps();
        restart = false;
    }
};

// Runs some frames to build up a remainder, restarts the fixed steps during one frame, and returns
// how many fixed updates each of the next 12 frames made. It uses a scene of its own, so calls do
// not influence one another except through the log, which is cleared before each counted frame.
std::vector<size_t> FixedStepsAfterRestart(int framesBefore, bool inStart) {
    Scene scene;
    scene.CreateObject("o")->AddComponent<Logger>();
    for (int i = 0; i < framesBefore; ++i)
        scene.Frame(1.0f / 60);
    auto* r = scene.CreateObject("r")->AddComponent<RestartsFixedSteps>();
    r->inStart = inStart;
    r->restart = true;
    scene.Frame(1.0f / 60);  // the frame of the restart
    std::vector<size_t> stepsPerFrame;
    for (int i = 0; i < 12; ++i) {
        g_calls.clear();
        scene.Frame(1.0f / 60);
        stepsPerFrame.push_back(static_cast<size_t>(
            std::count(g_calls.begin(), g_calls.end(), std::string("L.FixedUpdate"))));
    }
    EXPECT_NEAR(scene.time().sinceFixedStep, 12 / 60.0 - 10 * 0.02, 1e-6)
        << "what is left towards the next step, counted from the restart";
    return stepsPerFrame;
}

TEST_F(LifecycleTest, RestartedFixedStepsFallOnTheSameFramesAfterwards) {
    const std::vector<size_t> first = FixedStepsAfterRestart(0, true);
    // Counting from zero, the first frame holds 0.0167 s, short of a step. The second reaches
    // 0.0333 s, runs one step and leaves 0.0133 s; the remainder then shrinks by 0.0033 s a frame
    // and is used up by the sixth. The seventh therefore runs none and the pattern repeats: 10
    // steps in 12 frames.
    EXPECT_EQ(first, (std::vector<size_t>{0, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1}));
    for (int before : {1, 2, 3, 4, 5, 7})
        for (bool inStart : {true, false})
            EXPECT_EQ(FixedStepsAfterRestart(before, inStart), first)
                << before << " frames before, restarted in " << (inStart ? "Start" : "Update");
}

TEST_F(LifecycleTest, InactiveObjectDefersAwakeUntilActivated) {
    SceneObject* parent = scene.CreateObject("parent");
    parent->SetActive(false);
    SceneObject* child = scene.CreateObject("child", &parent->transform());
    // The parent is inactive, so Awake has not run yet and will already log the new tag.
    child->AddComponent<Logger>()->tag = "C";
    EXPECT_TRUE(g_calls.empty());
    scene.Frame(0.01f);
    EXPECT_TRUE(g_calls.empty()) << "no Start or Update while inactive";
    parent->SetActive(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"C.Awake", "C.OnEnable"}));
    g_calls.clear();
    parent->SetActive(false);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"C.OnDisable"}));
}

TEST_F(LifecycleTest, DisabledComponentStartsWhenFirstEnabled) {
    SceneObject* o = scene.CreateObject("o");
    auto* l = o->AddComponent<Logger>();
    l->SetEnabled(false);
    // Drops the Awake, OnEnable and OnDisable logged while setting up; Awake must not come again
    // on enabling.
    g_calls.clear();
    scene.Frame(0.01f);
    EXPECT_TRUE(g_calls.empty());
    l->SetEnabled(true);
    scene.Frame(0.001f);  // short of a fixed step
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"L.OnEnable", "L.Start", "L.Update", "L.LateUpdate"}));
}

class SpawnInUpdate : public Component {
    ENGINE_COMPONENT(SpawnInUpdate)
public:
    void Update() override {
        // Without this guard a further Logger would be added in each frame and the second frame's
        // log would not match.
        if (done) return;
        done = true;
        sceneObject().AddComponent<Logger>()->tag = "New";
    }
    bool done = false;
};

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsNextFrame) {
    scene.CreateObject("o")->AddComponent<SpawnInUpdate>();
    scene.Frame(0.001f);
    // The tag is set after AddComponent returns, so Awake and OnEnable still log the default.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"L.Awake", "L.OnEnable"}));
    g_calls.clear();
    scene.Frame(0.001f);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"New.Start", "New.Update", "New.LateUpdate"}));
}

}  // namespace

namespace {

TEST_F(LifecycleTest, TearingDownTheSceneDisablesAndDestroysEverything) {
    {
        Scene local;
        auto* parent = local.CreateObject("p");
        local.CreateObject("c", &parent->transform())->AddComponent<Logger>()->tag = "C";
        // Drops Awake and OnEnable, so the list holds just what the scene's destructor causes at
        // the closing brace.
        g_calls.clear();
    }
    EXPECT_EQ(g_calls, (std::vector<std::string>{"C.OnDisable", "C.OnDestroy"}));
}

class CountingSystem : public SceneSystem {
public:
    int updates = 0;
    void Update(Scene&, float) override { ++updates; }
};

class AddsASystem : public Component {
    ENGINE_COMPONENT(AddsASystem)
public:
    // Runs again in the second frame, where it must find the existing system; a fresh one would
    // lose the count.
    void Update() override { scene().GetOrAddSystem<CountingSystem>(); }
};

TEST_F(LifecycleTest, ASystemAddedDuringAFrameStartsWithTheNext) {
    scene.CreateObject("o")->AddComponent<AddsASystem>();
    scene.Frame(0.001f);  // the component adds it during this frame's Update
    ASSERT_NE(scene.GetSystem<CountingSystem>(), nullptr);
    EXPECT_EQ(scene.GetSystem<CountingSystem>()->updates, 0);
    scene.Frame(0.001f);
    EXPECT_EQ(scene.GetSystem<CountingSystem>()->updates, 1);
}

}  // namespace
