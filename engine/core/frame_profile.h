#pragma once
// Where a frame's work time goes. The frame loop opens and closes each frame; code that does a
// known kind of work (drawing, the interface, sound, saving, building a level) marks it with a
// PhaseScope. Time is exclusive: a save inside an update counts as save, not as both. Time no
// scope claims counts as update. Off until enabled, and then only the thread that opened the
// frame is timed, so a scope costs one branch when nobody is looking.
#include <array>
#include <chrono>
#include <cstdint>

namespace engine {

enum class FramePhase : uint8_t { Update, FixedStep, Render, Ui, Audio, Save, LevelBuild };
inline constexpr int kFramePhaseCount = 7;

// "update", "fixed_step", "render", "ui", "audio", "save", "level_build".
const char* FramePhaseName(FramePhase phase);

// Milliseconds of one frame by phase.
struct FrameTimes {
    std::array<double, kFramePhaseCount> phaseMs{};
    double TotalMs() const;
    FramePhase Largest() const;
};

class FrameProfile {
public:
    using Clock = std::chrono::steady_clock;
    using NowFn = Clock::time_point (*)();

    static FrameProfile& Instance();

    void SetEnabled(bool on);
    bool enabled() const { return enabled_; }

    // Starts timing a frame on the calling thread.
    void BeginFrame();
    // Closes the frame and returns its times (all zero when disabled or no frame was open).
    FrameTimes EndFrame();

    // For PhaseScope: switch the running phase, returning the one it replaces.
    FramePhase Enter(FramePhase phase);
    void Leave(FramePhase resume);
    bool Timing() const;

    // Tests time their phases on a clock of their own; nullptr restores the steady clock.
    void SetClock(NowFn now) { now_ = now ? now : &Clock::now; }

private:
    void Charge(Clock::time_point now);

    NowFn now_ = &Clock::now;
    bool enabled_ = false;
    bool open_ = false;
    FramePhase current_ = FramePhase::Update;
    Clock::time_point mark_{};
    FrameTimes times_;
};

// Counts the time of its lifetime as `phase` in the open frame.
class PhaseScope {
public:
    explicit PhaseScope(FramePhase phase) {
        FrameProfile& p = FrameProfile::Instance();
        if (p.Timing()) {
            active_ = true;
            resume_ = p.Enter(phase);
        }
    }
    ~PhaseScope() {
        if (active_) FrameProfile::Instance().Leave(resume_);
    }
    PhaseScope(const PhaseScope&) = delete;
    PhaseScope& operator=(const PhaseScope&) = delete;

private:
    bool active_ = false;
    FramePhase resume_ = FramePhase::Update;
};

}  // namespace engine
