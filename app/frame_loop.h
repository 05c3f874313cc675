#pragma once
// The program's frame loop: frames of real time or of exactly 1/60 s, paced to the 60 fps
// target or as fast as possible; draws when a renderer is present (a frame is shown when the
// next one starts drawing), writes the asked-for screenshot and, when asked, times every
// frame's work (the wait for the next frame is not work).
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

#include "engine/core/frame_stats.h"
#include "engine/core/scene.h"
#include "engine/render/draw_list_2d.h"

namespace engine {
class Renderer;
class Window;
}  // namespace engine

struct FrameLoopSettings {
    bool fixedStep = true;  // every frame is exactly 1/60 s (else the real time since the last)
    bool paced = false;     // wait for the frame rate the game asks for (60 fps by default)
    std::optional<int64_t> frames;  // Run stops after this many (none: until the window closes)
    std::optional<std::filesystem::path> screenshot;
    int64_t screenshotFrame = 1;
    bool stats = false;  // time each frame by phase into stats()
    // Called before each frame's scene work, once the screen size is set, with the frame's
    // number (from 1) and time step, which it may change (a replay puts the recorded one).
    std::function<void(int64_t frame, double& dt)> beforeFrame;
};

// What the renderer drew over the frames timed with settings.stats.
struct DrawCounts {
    int64_t frames = 0;
    int64_t drawCalls = 0, triangles = 0, instances = 0;
    int64_t occluded = 0;  // draw items left out behind walls
    int maxDrawCalls = 0;

    double PerFrame(int64_t total) const {
        return frames > 0 ? static_cast<double>(total) / static_cast<double>(frames) : 0.0;
    }
};

class FrameLoop {
public:
    FrameLoop(engine::Scene& scene, engine::Window* window, engine::Renderer* renderer,
              FrameLoopSettings settings = {});
    ~FrameLoop();
    FrameLoop(const FrameLoop&) = delete;
    FrameLoop& operator=(const FrameLoop&) = delete;

    // Plays frames until settings.frames have been played or the window closes; returns the
    // number played by this loop so far.
    int64_t Run();
    // One frame; false (and nothing played) once the window has been closed.
    bool Step();

    int64_t played() const { return played_; }
    bool screenshotWritten() const { return screenshotWritten_; }
    engine::FrameStats& stats() { return stats_; }
    DrawCounts& draws() { return draws_; }

private:
    using Clock = std::chrono::steady_clock;

    engine::Scene& scene_;
    engine::Window* window_;
    engine::Renderer* renderer_;
    FrameLoopSettings settings_;
    engine::DrawList2D overlay_;
    engine::FrameStats stats_;
    DrawCounts draws_;
    Clock::time_point last_;
    int64_t played_ = 0;
    bool screenshotWritten_ = false;
    bool closed_ = false;
    bool presentPending_ = false;  // drawn and flushed, swapped at the next frame's drawing
};
