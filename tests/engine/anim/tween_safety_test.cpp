/*
 * Checks how tweens and sequences end when something they rely on goes away: the target, the
 * owner, a bound shared object or the whole scene. The fixture steps a scene in 0.1 s frames and
 * counts callbacks. A typical test lets a tween play part of its way, removes the object, then
 * runs past the planned end and expects a dead handle and silent counters. The last tests cover
 * the engine's bookkeeping: capacity growth, its log lines, and slots reused behind old handles.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/anim/tween_engine.h"
#include "engine/core/log.h"

using namespace engine;

namespace {

// A component whose field a value tween writes into.
class Fader : public Component {
    ENGINE_COMPONENT(Fader)
public:
    float alpha = 1;
};

// Destroys an object from inside the frame, before the tweens tick.
class Destroyer : public Component {
    ENGINE_COMPONENT(Destroyer)
public:
    SceneObject* victim = nullptr;
    bool immediate = false;
    void Update() override {
        // An unset or already used victim makes this a no-op, so the component can stay in the
        // scene for many frames.
        if (!victim) return;
        if (immediate)
            scene().DestroyImmediate(victim);
        else
            scene().Destroy(victim);
        // Cleared after the one request, otherwise the next frame would pass a pointer to an
        // object that may already be freed.
        victim = nullptr;
    }
};

// The counters are shared by the callbacks that Watched attaches, so a test that loops over cases
// has to zero them itself.
class TweenSafety : public ::testing::Test {
protected:
    void Run(int frames) {
        // Time is counted in frames of 0.1 s: Run(3) takes a 1 s tween to about 0.3 s, and Run(20)
        // takes it well past its end.
        for (int i = 0; i < frames; ++i)
            scene.Frame(0.1f);
    }
    Scene scene;
    // Initialised from scene, so it must stay declared after it.
    TweenEngine& tweens = TweenEngine::Of(scene);
    int completes = 0, kills = 0, updates = 0;
    // Hands back the handle from the chained setters, so a tween can be wrapped where it is
    // created and configured further, as in Watched(...).SetLoops(-1).
    TweenHandle Watched(TweenHandle t) {
        return t.OnComplete([this] { ++completes; }).OnKill([this] { ++kills; }).OnUpdate([this] {
            ++updates;
        });
    }
};

TEST_F(TweenSafety, DestroyingTheTargetKillsItsTweensQuietly) {
    struct Case {
        const char* name;
        bool immediate;
        bool destroyParent;
    };
    // In the third case the box is never destroyed directly. It goes because its parent does, and
    // its tweens must end just the same.
    for (const Case c : {Case{"Destroy", false, false}, Case{"DestroyImmediate", true, false},
                         Case{"parent destroyed", false, true}}) {
        SCOPED_TRACE(c.name);
        completes = kills = updates = 0;
        SceneObject* parent = scene.CreateObject("parent");
        // Taken while the parent is alive, since the raw pointer can't tell later whether the
        // third case has destroyed it.
        const Handle<SceneObject> parentHandle(parent);
        SceneObject* box = scene.CreateObject("box", &parent->transform());
        // The box carries two tweens, one standalone and one inside a sequence, because the two
        // are ended along different paths: the sequence has to stop along with its child.
        TweenHandle move = Watched(tweens.Move(box->transform(), {5, 0, 0}, 1));
        SequenceHandle seq =
            tweens.NewSequence().Append(tweens.Scale(box->transform(), 2, 1)).OnComplete([this] {
                ++completes;
            });
        Run(3);
        // Sampled before the killer exists. Its Update runs ahead of the tween tick, so even the
        // frame that destroys the box must add no update.
        const int updatesBefore = updates;
        auto* killer = scene.CreateObject("killer")->AddComponent<Destroyer>();
        killer->victim = c.destroyParent ? parent : box;
        killer->immediate = c.immediate;
        Run(20);  // past both ends
        EXPECT_FALSE(move.IsActive());
        EXPECT_FALSE(seq.IsActive());
        EXPECT_EQ(completes, 0);
        // Losing the target is not a kill as far as callbacks go: OnKill stays silent too, not
        // just OnComplete.
        EXPECT_EQ(kills, 0);
        EXPECT_EQ(updates, updatesBefore);
        move.Kill(true);  // handles to them stay harmless
        seq.Complete();
        EXPECT_EQ(completes, 0);
        scene.Destroy(&killer->sceneObject());
        scene.Destroy(parentHandle.Get());  // null once it is gone
        // Destroy is deferred, so one more frame runs before the next case creates its objects.
        Run(1);
    }
}

TEST_F(TweenSafety, ATargetDestroyedBetweenFramesIsNeverTouched) {
    SceneObject* box = scene.CreateObject("box");
    // Loops without end, so an inactive handle below can't be explained by the tween having
    // finished.
    TweenHandle t = Watched(tweens.MoveX(box->transform(), 3, 1)).SetLoops(-1);
    Run(2);
    scene.Destroy(box);
    scene.FlushDestroyed();  // freed now: the next tick must not read the transform
    Run(3);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(kills, 0);
}

TEST_F(TweenSafety, DestroyingTheOwnerStopsTheTween) {
    SceneObject* box = scene.CreateObject("box");
    Fader* fader = scene.CreateObject("ui")->AddComponent<Fader>();
    // The target and the owner sit on different objects. The box survives, so only the loss of the
    // owner can stop this move.
    TweenHandle move = Watched(tweens.MoveX(box->transform(), 10, 1).SetOwner(fader));
    // The setter writes into the component: after it is freed, writing would be a bug.
    TweenHandle fade =
        tweens.To([fader] { return fader->alpha; }, [fader](float a) { fader->alpha = a; }, 0.0f, 1)
            .SetOwner(fader);
    Run(3);
    // Read at about 0.3 s, with the box partway to 10, as the reference for where it must stay.
    const float x = box->transform().position().x;
    // Destroys the component alone; its object "ui" is not the one passed.
    scene.Destroy(fader);
    // Takes the time to about 1.3 s, so a tween that had not been stopped would have reached 10
    // and completed.
    Run(10);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(fade.IsActive());
    EXPECT_EQ(box->transform().position().x, x) << "stopped where it was";
    EXPECT_EQ(completes, 0);
}

TEST_F(TweenSafety, AComponentTargetEndsTheTweenWithIt) {
    Fader* fader = scene.CreateObject("ui")->AddComponent<Fader>();
    TweenHandle fade = Watched(
        tweens.To([fader] { return fader->alpha; }, [fader](float a) { fader->alpha = a; }, 0.0f, 1)
            .SetTarget(fader));
    // Taken while the component lives and kept for the second half, where it names a target that
    // no longer exists.
    const Handle<Object> gone(fader);
    Run(2);
    // This time the object is destroyed, and the component that serves as the target goes with it.
    scene.Destroy(&fader->sceneObject());
    Run(10);
    EXPECT_FALSE(fade.IsActive());
    EXPECT_EQ(completes, 0);
    // Naming a target that is already gone: the tween never plays.
    int sets = 0;
    TweenHandle late =
        tweens.To([] { return 0.0f; }, [&](float) { ++sets; }, 1.0f, 1).SetTarget(gone);
    Run(2);
    EXPECT_FALSE(late.IsActive());
    // The setter must not run even once, not even to apply a start value.
    EXPECT_EQ(sets, 0);
}

// The setters write through a raw pointer on purpose: once the last owner lets the value go,
// any further write is a use after free the sanitizer build reports.
TEST_F(TweenSafety, ABoundSharedObjectLetGoEndsItsTweenQuietly) {
    struct Case {
        const char* name;
        bool nested;
        bool releasedBeforeStart;
    };
    for (const Case c : {Case{"standalone", false, false}, Case{"inside a sequence", true, false},
                         Case{"let go before it started", false, true}}) {
        SCOPED_TRACE(c.name);
        completes = kills = updates = 0;
        auto value = std::make_shared<float>(0.0f);
        float* raw = value.get();
        int callbacks = 0;
        TweenHandle t =
            Watched(tweens.To([raw] { return *raw; }, [raw](float v) { *raw = v; }, 10.0f, 1)
                        .BindTo(value));
        // A strong reference in the tween would keep the float alive after the reset below, and
        // the tween would play to its end.
        EXPECT_EQ(value.use_count(), 1) << "bound weakly";
        // Stays empty unless the case is nested. An empty handle reports inactive, so the check on
        // it further down holds for the other cases as well.
        SequenceHandle seq;
        if (c.nested)
            seq =
                tweens.NewSequence().Append(t).AppendCallback([&] { ++callbacks; }).OnComplete([&] {
                    ++callbacks;
                });
        if (!c.releasedBeforeStart) {
            // About 0.4 s into a 1 s tween, so the value has moved but the tween is still running
            // when its owner lets go.
            Run(4);
            EXPECT_GT(*raw, 0.0f) << "plays while owned";
        }
        // The last strong reference goes here, which frees the float that raw points to. In the
        // third case no frame has run yet.
        value.reset();
        Run(20);  // past the end
        EXPECT_FALSE(t.IsActive());
        EXPECT_FALSE(seq.IsActive());
        // None of the counts can be negative, so a sum of zero means that each of them is zero.
        EXPECT_EQ(completes + kills + callbacks, 0);
    }
    // Bound to nothing at all: nothing to animate, so it never plays.
    int sets = 0;
    TweenHandle none = tweens.To([] { return 0.0f; }, [&](float) { ++sets; }, 1.0f, 1)
                           .BindTo(std::weak_ptr<const void>{});
    Run(3);
    EXPECT_FALSE(none.IsActive());
    EXPECT_EQ(sets, 0);
}

TEST_F(TweenSafety, DestroyingANestedTweensTargetKillsTheSequenceQuietly) {
    SceneObject* a = scene.CreateObject("a");
    SceneObject* b = scene.CreateObject("b");
    int callbacks = 0;
    // The move of a takes [0, 1] and the move of b takes [1, 2], with the callback at 2.
    SequenceHandle seq = tweens.NewSequence()
                             .Append(tweens.MoveX(a->transform(), 1, 1))
                             .Append(tweens.MoveX(b->transform(), 1, 1))
                             .AppendCallback([&] { ++callbacks; })
                             .OnComplete([&] { ++callbacks; });
    // At 0.5 s only the first move is playing; the one whose target is about to go has not begun.
    Run(5);
    scene.Destroy(b);
    Run(20);
    // One lost target ends the whole sequence, although a is still there and its own move was
    // unfinished.
    EXPECT_FALSE(seq.IsActive());
    EXPECT_EQ(callbacks, 0);
}

TEST_F(TweenSafety, HandlesOutliveTheirScene) {
    // Declared outside the block so that both handles are still around after the scene and its
    // engine are destroyed.
    TweenHandle t;
    SequenceHandle s;
    {
        Scene other;
        Transform& tf = other.CreateObject("o")->transform();
        t = TweenEngine::Of(other).MoveX(tf, 1, 1);
        s = TweenEngine::Of(other).NewSequence();
        EXPECT_TRUE(t.IsActive());
    }
    EXPECT_FALSE(t.IsActive());
    // From here on each call goes through a handle whose engine is gone. Each must do nothing, and
    // chained setters must still return something to chain on.
    t.Kill(true);
    t.SetDelay(1).OnComplete([] {});
    s.Append(t).AppendInterval(1);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenSafety, TheSceneEndingWithLiveTweensIsClean) {
    auto other = std::make_unique<Scene>();
    Transform& tf = other->CreateObject("o")->transform();
    int kills = 0;
    // Endless, so it is sure to be live when the scene is torn down.
    TweenEngine::Of(*other).MoveX(tf, 1, 1).SetLoops(-1).OnKill([&] { ++kills; });
    other->Frame(0.1f);
    other.reset();
    // Teardown drops tweens without calling OnKill, so a callback can't run while the scene is
    // half destroyed.
    EXPECT_EQ(kills, 0);
}

TEST_F(TweenSafety, CapacityGrowsWithOneLogLinePerGrowth) {
    LogCapture log;
    // Room for 4 tweens and 1 sequence, small enough to overflow with a few calls.
    tweens.SetCapacity(4, 1);
    Transform& tf = scene.CreateObject("o")->transform();
    for (int i = 0; i < 4; ++i)
        tweens.MoveX(tf, 1, 1);
    EXPECT_TRUE(log.Lines().empty());
    // The fifth tween finds 4 slots taken, and the capacity doubles to 8 with one log line.
    tweens.MoveX(tf, 1, 1);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0], "Tween capacity 4 reached; raised to 8");
    // Brings the count to exactly 8. Filling the last slot is not an overflow, so no line is
    // added.
    for (int i = 0; i < 3; ++i)
        tweens.MoveX(tf, 1, 1);
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(tweens.tweenCapacity(), 8);

    tweens.NewSequence();
    EXPECT_EQ(log.Lines().size(), 1u);
    // Sequences have a limit of their own: the first one fits in the single slot, the second
    // raises it to 2 and leaves the tween capacity alone.
    tweens.NewSequence();
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[1], "Sequence capacity 1 reached; raised to 2");
    EXPECT_EQ(tweens.ActiveTweens(), 8);
    EXPECT_EQ(tweens.ActiveSequences(), 2);

    // Finished tweens free their room again.
    Run(20);
    EXPECT_EQ(tweens.ActiveTweens(), 0);
    EXPECT_EQ(tweens.ActiveSequences(), 0);
}

TEST_F(TweenSafety, RecyclingOffAndSafeModeOnAreFixed) {
    LogCapture log;
    // These are the values the engine works with anyway, so asking for them logs nothing. The
    // opposite values below log one line each.
    tweens.Configure({.recycleTweens = false, .safeMode = true});
    EXPECT_TRUE(log.Lines().empty());
    tweens.Configure({.recycleTweens = true, .safeMode = false});
    EXPECT_EQ(log.Lines().size(), 2u);
    // A freed slot is reused, but the old handle never reaches the new tween.
    Transform& tf = scene.CreateObject("o")->transform();
    TweenHandle old = tweens.MoveX(tf, 1, 1);
    old.Kill();
    TweenHandle fresh = tweens.MoveX(tf, 2, 1);
    // Both handles name the same slot, so the slot number alone can't tell the two tweens apart.
    EXPECT_EQ(old.ref().slot, fresh.ref().slot);
    EXPECT_FALSE(old.IsActive());
    // Killing through the stale handle must not reach the new tween that now occupies its slot.
    old.Kill();
    EXPECT_TRUE(fresh.IsActive());
}

}  // namespace
