/*
 * Splits a frame's time among phases by keeping one running phase and the moment it was last
 * charged. A switch charges the elapsed time to the phase that is ending and moves the mark, so no
 * interval counts twice. Enter returns the phase it replaced and Leave restores it, which lets
 * scopes nest. The profile is shared, and a thread-local flag limits timing to the thread that
 * opened the frame.
 */
#include "engine/core/frame_profile.h"

namespace engine {
namespace {
// The thread whose frame is open; scopes on other threads (a background writer) stay silent.
thread_local bool t_framing = false;
}  // namespace

const char* FramePhaseName(FramePhase phase) {
    switch (phase) {
        case FramePhase::Update:
            return "update";
        case FramePhase::FixedStep:
            return "fixed_step";
        case FramePhase::Render:
            return "render";
        case FramePhase::Ui:
            return "ui";
        case FramePhase::Audio:
            return "audio";
        case FramePhase::Save:
            return "save";
        case FramePhase::LevelBuild:
            return "level_build";
    }
    return "update";
}

double FrameTimes::TotalMs() const {
    double sum = 0;
    for (double ms : phaseMs)
        sum += ms;
    return sum;
}

FramePhase FrameTimes::Largest() const {
    int best = 0;
    // The strict comparison gives ties to the earlier phase, so an all-zero frame reports Update.
    for (int i = 1; i < kFramePhaseCount; ++i)
        if (phaseMs[size_t(i)] > phaseMs[size_t(best)]) best = i;
    return static_cast<FramePhase>(best);
}

FrameProfile& FrameProfile::Instance() {
    static FrameProfile profile;
    return profile;
}

void FrameProfile::SetEnabled(bool on) {
    enabled_ = on;
    if (!on) {
        // Abandons a frame in progress, so its EndFrame returns zeros.
        open_ = false;
        t_framing = false;
    }
}

bool FrameProfile::Timing() const {
    return open_ && t_framing;
}

void FrameProfile::BeginFrame() {
    if (!enabled_) return;
    open_ = true;
    t_framing = true;
    times_ = {};
    current_ = FramePhase::Update;
    mark_ = now_();
}

FrameTimes FrameProfile::EndFrame() {
    if (!open_ || !t_framing) return {};
    Charge(now_());
    open_ = false;
    t_framing = false;
    return times_;
}

void FrameProfile::Charge(Clock::time_point now) {
    times_.phaseMs[size_t(current_)] +=
        std::chrono::duration<double, std::milli>(now - mark_).count();
    mark_ = now;
}

// In an 8 ms frame with a save from 3 to 5 ms, Enter charges 3 ms to Update, Leave charges 2 to
// Save, and EndFrame charges the last 3 to Update.
FramePhase FrameProfile::Enter(FramePhase phase) {
    Charge(now_());
    const FramePhase previous = current_;
    current_ = phase;
    return previous;
}

void FrameProfile::Leave(FramePhase resume) {
    if (!Timing()) return;  // the frame closed under a scope that outlived it
    Charge(now_());
    current_ = resume;
}

}  // namespace engine
