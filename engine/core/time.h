#pragma once
// Game time of one scene. Logic reads time only from here, so a run replays the same way.
#include <cstdint>

namespace engine {

struct Time {
    // Seconds of the current frame, scaled; the fixed step while fixed updates run.
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    // Scaled seconds since the scene started.
    double time = 0;
    double unscaledTime = 0;
    float fixedDeltaTime = 0.02f;  // 50 Hz physics
    double fixedTime = 0;
    // Scaled seconds since the last fixed step, as the frame's fixed steps left it: how far
    // between two physics steps this frame is drawn.
    double sinceFixedStep = 0;
    float timeScale = 1;
    // A long frame (a hitch, a breakpoint) counts at most this much game time.
    float maximumDeltaTime = 1.0f / 3.0f;
    int64_t frameCount = 0;
    bool inFixedStep = false;
    int targetFrameRate = -1;  // read by the frame loop
};

}  // namespace engine
