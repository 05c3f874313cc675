// Frame work times: which phase a moment of work is charged to, and the percentiles over a run.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/frame_profile.h"
#include "engine/core/frame_stats.h"

using namespace engine;

namespace {

// Spins on the steady clock, so at least the given time passes between the profiler's own clock
// readings.
void BusyFor(double ms) {
    const auto end =
        std::chrono::steady_clock::now() + std::chrono::duration<double, std::milli>(ms);
    while (std::chrono::steady_clock::now() < end) {
    }
}

// Builds a frame whose time lies in a single phase; callers may fill in further phases afterwards.
FrameTimes Frame(FramePhase phase, double ms) {
    FrameTimes t;
    t.phaseMs[size_t(phase)] = ms;
    return t;
}

// The profile is a process-wide singleton, so the destructor switches it off again even when a
// test returns early. The next test relies on it being off at its start.
struct ProfileOn {
    ProfileOn() { FrameProfile::Instance().SetEnabled(true); }
    ~ProfileOn() { FrameProfile::Instance().SetEnabled(false); }
};

// A clock that only moves when the test says so: a busy machine cannot shift the figures.
FrameProfile::Clock::time_point fakeNow{};
FrameProfile::Clock::time_point FakeClock() {
    return fakeNow;
}
// The cast truncates to the clock's tick, which loses nothing for the whole milliseconds used
// here.
void Advance(double ms) {
    fakeNow += std::chrono::duration_cast<FrameProfile::Clock::duration>(
        std::chrono::duration<double, std::milli>(ms));
}

TEST(FrameProfile, NestedWorkIsChargedToTheInnermostPhaseOnly) {
    ProfileOn on;
    FrameProfile& profile = FrameProfile::Instance();
    // The clock is replaced before BeginFrame and put back only after EndFrame, so both ends of
    // the frame are read from the same clock.
    profile.SetClock(&FakeClock);
    profile.BeginFrame();
    Advance(1);
    {
        // The fake clock moves 1 ms before this scope, 2 ms inside it, 8 ms in the nested save and
        // 2 ms after the save. Render gets 2 + 2 = 4, save gets 8, and the total is 1 + 4 + 8 =
        // 13.
        PhaseScope render(FramePhase::Render);
        Advance(2);
        {
            PhaseScope save(FramePhase::Save);
            Advance(8);
        }
        Advance(2);
    }
    const FrameTimes t = profile.EndFrame();
    profile.SetClock(nullptr);
    EXPECT_DOUBLE_EQ(t.phaseMs[size_t(FramePhase::Save)], 8.0);
    EXPECT_DOUBLE_EQ(t.phaseMs[size_t(FramePhase::Render)], 4.0)
        << "both sides of the save, and the save is not counted twice";
    EXPECT_DOUBLE_EQ(t.phaseMs[size_t(FramePhase::Update)], 1.0) << "unclaimed time is update";
    EXPECT_DOUBLE_EQ(t.TotalMs(), 13.0);
    EXPECT_EQ(t.Largest(), FramePhase::Save);
}

TEST(FrameProfile, SilentWhenOffOrOnAnotherThread) {
    FrameProfile& profile = FrameProfile::Instance();
    // No ProfileOn exists yet, so the scope below must leave no time behind.
    profile.BeginFrame();  // off: nothing opens
    {
        PhaseScope save(FramePhase::Save);
        BusyFor(1);
    }
    EXPECT_EQ(profile.EndFrame().TotalMs(), 0.0);

    ProfileOn on;
    profile.BeginFrame();
    std::thread writer([] {
        PhaseScope save(FramePhase::Save);  // a background writer is not the frame's work
        BusyFor(5);
    });
    // Joining inside the frame makes the main thread wait out the writer's 5 ms, which must land
    // in update and not in save.
    writer.join();
    const FrameTimes t = profile.EndFrame();
    EXPECT_EQ(t.phaseMs[size_t(FramePhase::Save)], 0.0);
    EXPECT_GT(t.phaseMs[size_t(FramePhase::Update)], 0.0) << "the main thread waited meanwhile";
}

TEST(FrameStats, NearestRankPercentilesAndTheSlowestFramesPhase) {
    FrameStats stats;
    EXPECT_EQ(stats.Summarize().maxMs, 0.0) << "no frames, no figures";
    // 100 frames of 1..100 ms of update; the slowest is mostly level building.
    for (int i = 1; i < 100; ++i)
        stats.Add(Frame(FramePhase::Update, i));
    // 70 + 30 makes this the 100 ms frame, so the totals are exactly 1 to 100 and the nearest-rank
    // percentile p is simply p ms.
    FrameTimes slowest = Frame(FramePhase::LevelBuild, 70);
    slowest.phaseMs[size_t(FramePhase::Update)] = 30;
    stats.Add(slowest);
    const FrameSummary s = stats.Summarize();
    EXPECT_EQ(s.frames, 100);
    EXPECT_DOUBLE_EQ(s.p50Ms, 50);
    EXPECT_DOUBLE_EQ(s.p95Ms, 95);
    EXPECT_DOUBLE_EQ(s.p99Ms, 99);
    EXPECT_DOUBLE_EQ(s.maxMs, 100);
    EXPECT_EQ(s.worstPhase, FramePhase::LevelBuild);
    EXPECT_DOUBLE_EQ(s.worstPhaseMs, 70);
    EXPECT_STREQ(FramePhaseName(s.worstPhase), "level_build");
    EXPECT_DOUBLE_EQ(s.meanPhaseMs[size_t(FramePhase::LevelBuild)], 0.7);
    // Means are taken over all 100 frames, including those without the phase: level building is 70
    // / 100 = 0.7, and update is (4950 + 30) / 100 = 49.8.
    EXPECT_DOUBLE_EQ(s.meanPhaseMs[size_t(FramePhase::Update)], (99 * 100 / 2 + 30) / 100.0);

    // After clearing, the lone 4 ms frame has to serve as each percentile; any leftover frame
    // would show in the count.
    stats.Clear();
    stats.Add(Frame(FramePhase::Render, 4));
    const FrameSummary one = stats.Summarize();
    EXPECT_EQ(one.frames, 1);
    EXPECT_DOUBLE_EQ(one.p50Ms, 4);
    EXPECT_DOUBLE_EQ(one.p99Ms, 4);
    EXPECT_EQ(one.worstPhase, FramePhase::Render);
}

}  // namespace
