/*
 * Checks how running tweens are controlled: callback order, killing, completing, pausing, and
 * finding tweens by target or owner. Tests act through a handle or through the engine's bulk
 * calls, then compare the position and the recorded callback names. Several tests change tweens
 * from inside their own callbacks, where the engine has to keep the running callback alive and
 * fire nothing twice.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/tween_engine.h"
#include "engine/core/log.h"

using namespace engine;

namespace {

class TweenControlTest : public ::testing::Test {
protected:
    void Run(float seconds) {
        // Adding 0.5 before the cast rounds to the nearest frame count: 1.5 s gives 6.5, cut to 6.
        for (int i = 0; i < static_cast<int>(seconds / 0.25f + 0.5f); ++i)
            scene.Frame(0.25f);
    }
    // A linear MoveX to 10 over 1 s that records its callbacks.
    TweenHandle Recorded(Transform& t) {
        return tweens.MoveX(t, 10, 1)
            .SetEase(Ease::Linear)
            .OnStart([this] { calls.push_back("start"); })
            .OnStepComplete([this] { calls.push_back("step"); })
            .OnComplete([this] { calls.push_back("complete"); })
            .OnKill([this] { calls.push_back("kill"); });
    }
    Scene scene;
    TweenEngine& tweens = TweenEngine::Of(scene);
    SceneObject* box = scene.CreateObject("box");
    Transform& tf = box->transform();
    // Every Recorded tween appends to this one list, so a test that records several must clear it
    // between them.
    std::vector<std::string> calls;
};

using Calls = std::vector<std::string>;

// Has no behaviour; it only gives SetOwner a component to point at.
class Owner : public Component {
    ENGINE_COMPONENT(Owner)
};

TEST_F(TweenControlTest, CallbackOrderOverANaturalEnd) {
    int updates = 0;
    Recorded(tf).OnUpdate([&] { ++updates; });
    Run(1.5f);
    EXPECT_EQ(calls, (Calls{"start", "step", "complete", "kill"}));
    // One update for each of the four frames of the 1 s tween, the last one included, and none for
    // the two frames after it.
    EXPECT_EQ(updates, 4);
}

TEST_F(TweenControlTest, KillCompleteAndKillTrue) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas in the table cannot capture anything.
        void (*act)(TweenHandle&);
        float x;
        Calls calls;
    };
    const Case cases[] = {
        {"Kill", [](TweenHandle& t) { t.Kill(); }, 5, {"start", "kill"}},
        {"Kill(true)",
         [](TweenHandle& t) { t.Kill(true); },
         10,
         {"start", "step", "complete", "kill"}},
        {"Complete",
         [](TweenHandle& t) { t.Complete(); },
         10,
         {"start", "step", "complete", "kill"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        // Puts the box back at 0, so that half a second again means x = 5.
        tf.SetPosition({});
        TweenHandle t = Recorded(tf);
        Run(0.5f);
        c.act(t);
        EXPECT_FALSE(t.IsActive());
        EXPECT_NEAR(tf.position().x, c.x, 1e-5f);
        // Shows that nothing goes on writing the position after the tween has ended.
        Run(1);
        EXPECT_NEAR(tf.position().x, c.x, 1e-5f);
        EXPECT_EQ(calls, c.calls);
        t.Kill(true);  // a dead handle does nothing
        EXPECT_EQ(calls, c.calls);
    }
}

TEST_F(TweenControlTest, CompleteBeforeItStartedStillReadsTheStart) {
    tf.SetPosition({4, 0, 0});
    TweenHandle t = tweens.MoveX(tf, 2, 1).SetRelative().SetDelay(5);
    // The 5 s delay has not passed, so the start was not read yet. Complete must read it first: 4
    // + 2 = 6, where a start taken as 0 would give 2.
    t.Complete();
    EXPECT_NEAR(tf.position().x, 6, 1e-5f);
}

TEST_F(TweenControlTest, KilledFromInsideItsOwnCallbacks) {
    // From OnUpdate: no further updates, OnKill once, nothing completes.
    TweenHandle t;
    int updates = 0;
    // The lambda captures the handle by reference and the handle is assigned before any frame
    // runs, so the callback finds a valid one.
    t = Recorded(tf).OnUpdate([&] {
        if (++updates == 2) t.Kill();
    });
    Run(2);
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(calls, (Calls{"start", "kill"}));
    // The kill comes on the second update, at 0.5 s, and the value stays where that frame left it.
    EXPECT_NEAR(tf.position().x, 5, 1e-5f);

    // From OnComplete, completing itself again: no second OnComplete.
    calls.clear();
    TweenHandle u;
    // This replaces the OnComplete set by Recorded, so it has to record the name itself.
    u = Recorded(tf).OnComplete([&] {
        calls.push_back("complete");
        u.Kill(true);
    });
    Run(2);
    EXPECT_EQ(calls, (Calls{"start", "step", "complete", "kill"}));

    // From OnStart: it never renders.
    calls.clear();
    // The previous tween left x at 10, so without this reset the check for 0 below would fail.
    tf.SetPosition({});
    TweenHandle v;
    v = Recorded(tf).OnStart([&] { v.Kill(); });
    Run(1);
    EXPECT_EQ(tf.position().x, 0.0f);
}

TEST_F(TweenControlTest, CallbacksMayCreateManyTweensWhileTheyRun) {
    // Growing the storage from inside a callback must not disturb the running callback
    // (ASan catches it if it does).
    std::vector<Transform*> others;
    for (int i = 0; i < 50; ++i)
        others.push_back(&scene.CreateObject("o")->transform());
    // Long enough to live on the heap, so a callback destroyed while it runs would touch freed
    // memory.
    std::string captured(200, 'x');
    int made = 0;
    LogCapture log;  // the storage grows past its capacity
    tweens.MoveX(tf, 1, 1)
        .OnUpdate([&, captured] {
            for (int i = 0; i < 400; ++i)
                tweens.MoveY(*others[i % others.size()], 1, 1);
            made += 400;
            EXPECT_EQ(captured.size(), 200u);
        })
        .OnUpdate([&, captured] {  // replacing a callback is fine too
            for (int i = 0; i < 400; ++i)
                tweens.MoveY(*others[i % others.size()], 1, 1);
            made += 400;
            EXPECT_EQ(captured.size(), 200u);
        });
    Run(0.5f);
    // Only the second OnUpdate is in place, so two frames make 2 * 400 tweens.
    EXPECT_EQ(made, 800);
    // The MoveX goes on making tweens until 1 s. Its last batch ends at 2 s, well before the 2.5 s
    // reached here.
    Run(2);
    EXPECT_EQ(tweens.ActiveTweens(), 0);
}

TEST_F(TweenControlTest, CallbackReplacingItselfWhileRunning) {
    int first = 0, second = 0;
    TweenHandle t;
    std::string big(100, 'y');
    t = tweens.MoveX(tf, 1, 1).OnUpdate([&, big] {
        ++first;
        t.OnUpdate([&] { ++second; });  // drops the running lambda
        // Reads the capture after the replacement, which requires the old lambda to live until it
        // returns.
        EXPECT_EQ(big.size(), 100u);
    });
    Run(1);
    // The first frame runs the original callback and the other three run its replacement.
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 3);
}

TEST_F(TweenControlTest, PausePlayAndState) {
    TweenHandle t = tweens.MoveX(tf, 10, 1).SetEase(Ease::Linear);
    EXPECT_TRUE(t.IsActive());
    EXPECT_TRUE(t.IsPlaying());
    Run(0.25f);
    t.Pause();
    EXPECT_FALSE(t.IsPlaying());
    Run(1);
    EXPECT_NEAR(tf.position().x, 2.5f, 1e-5f);
    EXPECT_NEAR(t.Elapsed(), 0.25f, 1e-6f);
    t.Play();
    // The paused second does not count: 0.25 s before it and 0.75 s now make up the full duration.
    Run(0.75f);
    EXPECT_EQ(tf.position().x, 10.0f);
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(t.IsPlaying());
    // A handle to a finished tween reads 0, not the last time reached.
    EXPECT_EQ(t.Elapsed(), 0.0f);
    EXPECT_FALSE(TweenHandle().IsActive());
}

TEST_F(TweenControlTest, KillByTargetAndByOwner) {
    SceneObject* other = scene.CreateObject("other");
    Owner* owner = other->AddComponent<Owner>();
    float value = 0;
    TweenHandle a = tweens.MoveX(tf, 1, 1);
    // Target and owner are independent: this one scales the box but is owned by a component on the
    // other object.
    TweenHandle b = tweens.Scale(tf, 2, 1).SetOwner(owner);
    TweenHandle c = tweens.MoveX(other->transform(), 1, 1);
    // A value tween has no transform of its own, so SetTarget is what lets calls on the box find
    // it.
    TweenHandle d =
        tweens.To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 1).SetTarget(box);
    SequenceHandle s = tweens.NewSequence().AppendInterval(1).SetTarget(box);
    EXPECT_TRUE(tweens.IsTweening(box));

    // Must come before the kill by target, which would otherwise take b as well and count 4. The
    // owner's object is the target of c, but that does not make c owned.
    EXPECT_EQ(tweens.KillTweensOwnedBy(owner), 1);
    EXPECT_FALSE(b.IsActive());
    EXPECT_EQ(tweens.KillTweensOf(tf, true), 3);  // a, d and the sequence
    EXPECT_FALSE(a.IsActive());
    EXPECT_FALSE(d.IsActive());
    EXPECT_FALSE(s.IsActive());
    EXPECT_EQ(tf.position().x, 1.0f) << "completed";
    EXPECT_EQ(value, 1.0f);
    EXPECT_TRUE(c.IsActive());
    EXPECT_FALSE(tweens.IsTweening(box));
    // Only c is left, as it moves the other object.
    EXPECT_EQ(tweens.KillAll(), 1);
    EXPECT_EQ(tweens.ActiveTweens(), 0);
}

TEST_F(TweenControlTest, PauseAndPlayByTarget) {
    tweens.MoveX(tf, 1, 1).SetEase(Ease::Linear);
    // The bulk calls return how many tweens they affected.
    EXPECT_EQ(tweens.PauseTweensOf(box), 1);
    Run(1);
    EXPECT_EQ(tf.position().x, 0.0f);
    EXPECT_EQ(tweens.PlayTweensOf(box), 1);
    Run(0.5f);
    EXPECT_NEAR(tf.position().x, 0.5f, 1e-5f);
}

}  // namespace
