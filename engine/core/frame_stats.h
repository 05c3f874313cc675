#pragma once
// Frame work times gathered over a run: percentiles of the whole frame and, for the slowest
// frame, which phase took most of it.
#include <array>
#include <vector>

#include "engine/core/frame_profile.h"

namespace engine {

struct FrameSummary {
    int frames = 0;
    double p50Ms = 0, p95Ms = 0, p99Ms = 0, maxMs = 0;
    FramePhase worstPhase = FramePhase::Update;  // the largest share of the slowest frame
    double worstPhaseMs = 0;
    std::array<double, kFramePhaseCount> meanPhaseMs{};  // per frame, over all frames
};

class FrameStats {
public:
    void Add(const FrameTimes& frame);
    void Clear();
    int frames() const { return static_cast<int>(totals_.size()); }
    // Nearest-rank percentiles; all zero before the first frame.
    FrameSummary Summarize() const;

private:
    std::vector<double> totals_;
    std::array<double, kFramePhaseCount> phaseSums_{};
    FrameTimes worst_;
    double worstMs_ = -1;
};

}  // namespace engine
