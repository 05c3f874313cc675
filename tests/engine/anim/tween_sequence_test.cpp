/*
 * Checks the timeline of sequences: where appended, joined, inserted and prepended parts land, how
 * loops, easing and nesting bend time, and what kill, complete and bad building calls do. Most
 * tests build a sequence, advance the scene to chosen moments with RunTo, and compare transform
 * positions with hand-computed ones. Callbacks append their names to one shared list, so both
 * their number and their order can be checked.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/tween_engine.h"
#include "engine/core/log.h"

using namespace engine;

namespace {

using Calls = std::vector<std::string>;

class TweenSequence : public ::testing::Test {
protected:
    // Quarter-second frames: every sampled time is exact.
    void RunTo(float t) {
        // The target is an absolute time since the test began, not a duration. The small margin
        // keeps a rounding error in t from adding a whole extra frame. Frames run directly through
        // the scene are not counted in now.
        while (now + 1e-6f < t) {
            scene.Frame(0.25f);
            now += 0.25f;
        }
    }
    // The text is copied into the closure, because the callback runs long after this call has
    // returned.
    std::function<void()> Note(std::string what) {
        return [this, what] { calls.push_back(what); };
    }
    // With linear easing the position equals the elapsed fraction, so expected values can be
    // worked out by hand.
    TweenHandle Linear(TweenHandle t) { return t.SetEase(Ease::Linear); }

    Scene scene;
    // This and the two transforms below are references set up from scene, so scene has to be
    // declared first.
    TweenEngine& tweens = TweenEngine::Of(scene);
    Transform& a = scene.CreateObject("a")->transform();
    Transform& b = scene.CreateObject("b")->transform();
    Calls calls;
    float now = 0;
};

// Insert times count from the start as it is when the call is made. Before the prepend x is [0,
// 1], y and scale [1, 2], z [0.5, 1], with callbacks at 1.25 and 2.5. The prepended 0.5 s then
// shifts every one of them.
TEST_F(TweenSequence, AppendJoinInsertIntervalsAndCallbacksKeepTheirPlaces) {
    // After the prepend: x [0.5,1.5], z [1.0,1.5], y and scale [1.5,2.5], callbacks at 1.75
    // and 3.0, length 3.0.
    tweens.NewSequence()
        .Append(Linear(tweens.MoveX(a, 1, 1)).OnComplete(Note("x")))
        .Append(Linear(tweens.MoveY(a, 1, 1)).OnComplete(Note("y")))
        .Join(Linear(tweens.Scale(a, 2, 1)).OnComplete(Note("scale")))
        .AppendInterval(0.5f)
        .AppendCallback(Note("end callback"))
        .Insert(0.5f, Linear(tweens.LocalMoveZ(b, 1, 0.5f)).OnComplete(Note("z")))
        .InsertCallback(1.25f, Note("mid callback"))
        .PrependInterval(0.5f)
        .OnComplete(Note("sequence"));
    RunTo(0.5f);
    EXPECT_EQ(a.position().x, 0.0f);
    RunTo(1.0f);
    EXPECT_NEAR(a.position().x, 0.5f, 1e-6f);
    EXPECT_EQ(b.position().z, 0.0f);
    EXPECT_TRUE(calls.empty());
    RunTo(1.5f);
    // x and z end in the same frame. x, which was added first and starts earlier, is reported
    // first.
    EXPECT_EQ(calls, (Calls{"x", "z"}));
    EXPECT_EQ(a.position().y, 0.0f);
    RunTo(1.75f);
    EXPECT_EQ(calls, (Calls{"x", "z", "mid callback"}));
    // At 1.75 s y is 0.25 s into [1.5, 2.5]. The joined scale is just as far, and goes from 1 to
    // 2, hence 1.25.
    EXPECT_NEAR(a.position().y, 0.25f, 1e-6f);
    EXPECT_NEAR(a.localScale().x, 1.25f, 1e-6f);
    RunTo(2.75f);
    EXPECT_EQ(calls, (Calls{"x", "z", "mid callback", "y", "scale"}));
    RunTo(3.0f);
    EXPECT_EQ(calls, (Calls{"x", "z", "mid callback", "y", "scale", "end callback", "sequence"}));
    RunTo(5);
    EXPECT_EQ(calls.size(), 7u) << "nothing fires twice";
}

// The callbacks are added out of time order on purpose: they must fire by their time, not by when
// they were inserted.
TEST_F(TweenSequence, CallbacksSteppedOverInOneFrameFireOnceInOrder) {
    tweens.NewSequence()
        .InsertCallback(0.1f, Note("0.1"))
        .InsertCallback(0.3f, Note("0.3"))
        .InsertCallback(0.2f, Note("0.2"))
        .InsertCallback(0.0f, Note("0"));
    // One frame of about 0.333 s passes all four times, including the callback that sits exactly
    // at 0.
    scene.Frame(1.0f / 3);
    EXPECT_EQ(calls, (Calls{"0", "0.1", "0.2", "0.3"}));
}

TEST_F(TweenSequence, RestartLoopsRewindAndFireCallbacksEachLoop) {
    int mid = 0, steps = 0;
    tweens.NewSequence()
        .Append(Linear(tweens.MoveX(a, 1, 1)))
        .InsertCallback(0.5f, [&] { ++mid; })
        .SetLoops(2, LoopType::Restart)
        .OnStepComplete([&] { ++steps; })
        .OnComplete(Note("done"));
    RunTo(0.75f);
    EXPECT_EQ(mid, 1);
    RunTo(1.25f);
    // 0.25 s into the second loop: x was put back to 0 before the loop began, so it doesn't go on
    // from 1.
    EXPECT_NEAR(a.position().x, 0.25f, 1e-6f);
    EXPECT_EQ(steps, 1);
    RunTo(1.5f);
    EXPECT_EQ(mid, 2);
    RunTo(2.0f);
    EXPECT_EQ(a.position().x, 1.0f);
    // The final loop reports its step as well as the completion, so two loops give two steps.
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(calls, (Calls{"done"}));
}

TEST_F(TweenSequence, YoyoLoopsPlayTheTimelineBackwards) {
    tweens.NewSequence()
        .Append(Linear(tweens.MoveX(a, 1, 1)))
        .Append(Linear(tweens.MoveY(a, 1, 1)))
        .SetLoops(2, LoopType::Yoyo);
    // The first pass takes 2 s, then time runs backwards: 2.5 s is position 1.5 on the timeline,
    // with x finished and y halfway.
    RunTo(2.5f);
    EXPECT_EQ(a.position().x, 1.0f);
    EXPECT_NEAR(a.position().y, 0.5f, 1e-6f);
    // Position 0.5 on the timeline: y is fully undone before x starts to go back.
    RunTo(3.5f);
    EXPECT_NEAR(a.position().x, 0.5f, 1e-6f);
    EXPECT_EQ(a.position().y, 0.0f);
    RunTo(4.0f);
    EXPECT_EQ(a.position().x, 0.0f);
}

TEST_F(TweenSequence, AnEndlessHoverReturnsExactlyToItsStartEachLoop) {
    // Up, down past the start, back: the usual idle hover, looping forever.
    a.SetPosition({2, 5, 0});
    SequenceHandle hover = tweens.NewSequence()
                               .Append(Linear(tweens.MoveY(a, 5.5f, 0.5f)))
                               .Append(Linear(tweens.MoveY(a, 4.5f, 1.0f)))
                               .Append(Linear(tweens.MoveY(a, 5.0f, 0.5f)))
                               .SetLoops(-1);
    // A loop lasts 0.5 + 1 + 0.5 = 2 s, so each sample falls on a loop boundary. Over 20 loops
    // even a tiny error per loop would add up and break the tolerance.
    for (float t = 2; t <= 40; t += 2) {
        RunTo(t);
        ASSERT_NEAR(a.position().y, 5.0f, 1e-5f) << "at " << t;
    }
    // Halfway through the first 0.5 s leg from 5 to 5.5, which gives 5.25.
    RunTo(40.25f);
    EXPECT_NEAR(a.position().y, 5.25f, 1e-5f);
    EXPECT_EQ(a.position().x, 2.0f);
    EXPECT_TRUE(hover.IsActive());
}

TEST_F(TweenSequence, ABlinkingSequenceTogglesOnItsPeriod) {
    int toggles = 0;
    SequenceHandle blink =
        tweens.NewSequence().AppendInterval(0.2f).AppendCallback([&] { ++toggles; }).SetLoops(-1);
    for (int i = 0; i < 147; ++i)
        scene.Frame(1.0f / 60);  // 2.45 s
    // 2.45 / 0.2 = 12.25, so twelve periods have passed. The quarter period left over keeps
    // rounding in the frame times from changing the count.
    EXPECT_EQ(toggles, 12);
    blink.Kill();
    for (int i = 0; i < 60; ++i)
        scene.Frame(1.0f / 60);
    // Another second would have brought five more toggles if the sequence were still running.
    EXPECT_EQ(toggles, 12);
}

TEST_F(TweenSequence, NestedSequencesAndSequenceEase) {
    int inner = 0;
    SequenceHandle in =
        tweens.NewSequence().Append(Linear(tweens.MoveX(a, 1, 1))).AppendCallback([&] { ++inner; });
    // The inner sequence takes the first second and y the next, so an outer loop lasts 2 s and the
    // inner callback is due once per loop.
    tweens.NewSequence().Append(in).Append(Linear(tweens.MoveY(a, 1, 1))).SetLoops(2);
    RunTo(1);
    EXPECT_EQ(inner, 1);
    RunTo(1.75f);
    EXPECT_NEAR(a.position().y, 0.75f, 1e-6f);
    RunTo(2.25f);
    EXPECT_NEAR(a.position().x, 0.25f, 1e-6f);
    EXPECT_EQ(a.position().y, 0.0f) << "rewound with the outer loop";
    RunTo(4);
    EXPECT_EQ(inner, 2);
    EXPECT_EQ(a.position().x, 1.0f);

    // A sequence-level ease reshapes time for everything inside.
    tweens.NewSequence().Append(Linear(tweens.MoveZ(b, 1, 1))).SetEase(Ease::InQuad);
    // Created at 4 s, so this is halfway. InQuad turns 0.5 into 0.5 * 0.5 = 0.25, and the linear
    // child follows that eased time.
    RunTo(4.5f);
    EXPECT_NEAR(b.position().z, 0.25f, 1e-6f);
}

TEST_F(TweenSequence, KillAndCompleteOfASequence) {
    // Kill: children die with it, silently; only the sequence's OnKill fires.
    TweenHandle child =
        Linear(tweens.MoveX(a, 1, 1)).OnComplete(Note("child")).OnKill(Note("child kill"));
    SequenceHandle s = tweens.NewSequence()
                           .Append(child)
                           .AppendCallback(Note("callback"))
                           .OnComplete(Note("sequence"))
                           .OnKill(Note("kill"));
    RunTo(0.5f);
    s.Kill();
    EXPECT_FALSE(child.IsActive());
    RunTo(2);
    EXPECT_EQ(calls, (Calls{"kill"}));
    // A plain kill leaves x where it was at 0.5 s, neither rewound nor moved to its end.
    EXPECT_NEAR(a.position().x, 0.5f, 1e-6f);

    // Kill(true): everything lands on its end and every pending callback fires once.
    calls.clear();
    // One loop is 2 s long. At 4.5 s the sequence has played 2.5 s, which is one full loop and
    // half of y's second run.
    SequenceHandle t = tweens.NewSequence()
                           .Append(Linear(tweens.MoveY(a, 1, 1)).OnComplete(Note("y")))
                           .Append(Linear(tweens.MoveZ(a, 1, 1)).OnComplete(Note("z")))
                           .AppendCallback(Note("callback"))
                           .SetLoops(3)
                           .OnComplete(Note("sequence"));
    RunTo(4.5f);  // made at 2: halfway through the second loop's first tween
    // Drops the notes of the first loop, so the list below holds only what Complete itself fires.
    calls.clear();
    t.Complete();
    EXPECT_EQ(a.position().y, 1.0f);
    EXPECT_EQ(a.position().z, 1.0f);
    // The rest of loop two and the whole of loop three are played through in order, then the
    // sequence completes once.
    EXPECT_EQ(calls, (Calls{"y", "z", "callback", "y", "z", "callback", "sequence"}));
}

TEST_F(TweenSequence, NestedTweensAreControlledOnlyThroughTheirSequence) {
    LogCapture log;
    TweenHandle child = Linear(tweens.MoveX(a, 1, 1));
    SequenceHandle s = tweens.NewSequence().Append(child);
    child.Kill();
    child.Pause();
    child.SetDuration(5);
    // One line for each refused call: kill, pause and the new duration. The checks that follow
    // show that none of them took effect.
    EXPECT_EQ(log.Lines().size(), 3u);
    EXPECT_TRUE(child.IsActive());
    EXPECT_EQ(child.Duration(), 1.0f);
    RunTo(0.5f);
    EXPECT_NEAR(a.position().x, 0.5f, 1e-6f);
    s.Pause();
    EXPECT_FALSE(child.IsPlaying()) << "follows its sequence";
    // A full second passes while paused, yet x stays at the 0.5 it had reached.
    RunTo(1.5f);
    EXPECT_NEAR(a.position().x, 0.5f, 1e-6f);
    // Killing by target leaves nested tweens to their sequence.
    EXPECT_EQ(tweens.KillTweensOf(a), 0);
    EXPECT_TRUE(s.IsActive());
}

TEST_F(TweenSequence, BadBuildingIsRefusedWithALogLine) {
    LogCapture log;
    TweenHandle t = tweens.MoveX(a, 1, 1);
    // The refused calls below must leave s as it is; its duration is checked at the end to prove
    // it.
    SequenceHandle s = tweens.NewSequence().Append(t);
    tweens.NewSequence().Append(t);  // already in a sequence
    EXPECT_EQ(log.Count("already in a sequence"), 1);
    s.Append(s);
    EXPECT_EQ(log.Count("can't hold itself"), 1);
    TweenHandle dead = tweens.MoveY(a, 1, 1);
    dead.Kill();
    s.Append(dead);
    EXPECT_EQ(log.Count("not active"), 1);
    // An endless child would leave the sequence without an end, so it is logged and taken in with
    // a single play.
    TweenHandle forever = tweens.MoveZ(a, 1, 1).SetLoops(-1);
    s.Append(forever);
    EXPECT_EQ(log.Count("can't loop forever"), 1);
    // This frame starts s, which is why the AppendInterval further down comes too late.
    RunTo(0.25f);
    TweenHandle playing = tweens.MoveX(b, 1, 1);
    // Lets the standalone tween play one frame first, since only a tween that has not started can
    // be appended.
    RunTo(0.5f);
    SequenceHandle late = tweens.NewSequence().Append(playing);
    EXPECT_EQ(log.Count("already started"), 1);
    s.AppendInterval(1);
    EXPECT_EQ(log.Count("Sequence can't change once it has started playing"), 1);
    // 1 s for x plus 1 s for the single play of z. The dead tween, the sequence itself and the
    // late interval add nothing.
    EXPECT_EQ(s.Duration(), 2.0f) << "x then z once";
    late.SetLoops(2, LoopType::Incremental);
    EXPECT_EQ(log.Count("can't be incremental"), 1);
}

TEST_F(TweenSequence, EmptyAndCallbackOnlySequencesFinishAtOnce) {
    LogCapture log;
    tweens.NewSequence().OnComplete(Note("empty"));
    // Its length is zero, so endless loops could not advance in time. The request is refused with
    // a log line and the callback runs once.
    tweens.NewSequence().AppendCallback(Note("callback")).SetLoops(-1).OnComplete(Note("once"));
    scene.Frame(0.25f);
    // Both sequences finish within the first frame, in the order they were made.
    EXPECT_EQ(calls, (Calls{"empty", "callback", "once"}));
    EXPECT_EQ(log.Count("can't loop forever"), 1);
    scene.Frame(0.25f);
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(TweenSequence, DelayedSequenceAndFromInside) {
    a.SetPosition({1, 0, 0});
    // From swaps the ends: x plays from 3 back to the 1 it had when the tween was made.
    tweens.NewSequence().Append(Linear(tweens.MoveX(a, 3, 1)).From()).SetDelay(1);
    // The start value is applied at once, not after the 1 s delay, and being inside a sequence
    // doesn't change that.
    EXPECT_EQ(a.position().x, 3.0f);
    RunTo(1.5f);
    // Half a second after the delay: midway from 3 to 1 is 2.
    EXPECT_NEAR(a.position().x, 2.0f, 1e-6f);
    RunTo(2);
    EXPECT_EQ(a.position().x, 1.0f);
}

}  // namespace
