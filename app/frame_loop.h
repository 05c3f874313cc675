#pragma once
// The program's frame loop: real time at a 60 fps target in a window, or fixed 1/60 s frames
// as fast as possible when headless; draws when a renderer is present and writes the asked-for
// screenshot. Step plays one frame, for loops that someone else drives (the browser's).
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "engine/core/scene.h"
#include "engine/render/draw_list_2d.h"

namespace engine {
class Renderer;
class Window;
}  // namespace engine

struct FrameLoopSettings {
    bool fixedStep = true;          // headless: every frame is exactly 1/60 s
    std::optional<int64_t> frames;  // stop after this many (none: until the window closes)
    std::optional<std::filesystem::path> screenshot;
    int64_t screenshotFrame = 1;
};

class FrameLoop {
public:
    FrameLoop(engine::Scene& scene, engine::Window* window, engine::Renderer* renderer)
        : scene_(scene), window_(window), renderer_(renderer) {}
    // Plays frames until settings.frames have been played in this call or the window closes,
    // holding the frame rate target in real time. Returns the number of frames played.
    int64_t Run(const FrameLoopSettings& settings);
    // One frame without waiting; false (and no frame) once the window has been closed.
    bool Step(const FrameLoopSettings& settings);
    bool screenshotWritten() const { return screenshotWritten_; }

private:
    using Clock = std::chrono::steady_clock;
    engine::Scene& scene_;
    engine::Window* window_;
    engine::Renderer* renderer_;
    engine::DrawList2D overlay_;
    std::optional<Clock::time_point> last_;  // start of the previous frame
    int64_t stepped_ = 0;                    // frames played over the loop's life
    bool screenshotWritten_ = false;
};
