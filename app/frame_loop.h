#pragma once
// The program's frame loop: real time at a 60 fps target in a window, or fixed 1/60 s frames
// as fast as possible when headless; draws when a renderer is present and writes the asked-for
// screenshot.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "engine/core/scene.h"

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
    // Returns the number of frames played.
    int64_t Run(const FrameLoopSettings& settings);
    bool screenshotWritten() const { return screenshotWritten_; }

private:
    engine::Scene& scene_;
    engine::Window* window_;
    engine::Renderer* renderer_;
    bool screenshotWritten_ = false;
};
