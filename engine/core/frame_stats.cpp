/*
 * Gathers frame totals, per-phase sums and a copy of the slowest frame, and works out the summary
 * on request. Totals are kept until Clear, so memory and sorting cost grow with the run.
 */
#include "engine/core/frame_stats.h"

#include <algorithm>
#include <cmath>

namespace engine {

void FrameStats::Add(const FrameTimes& frame) {
    const double total = frame.TotalMs();
    totals_.push_back(total);
    for (int i = 0; i < kFramePhaseCount; ++i)
        phaseSums_[size_t(i)] += frame.phaseMs[size_t(i)];
    // The worst time starts at -1, so even a first frame of 0 ms is recorded; ties keep the
    // earlier frame.
    if (total > worstMs_) {
        worstMs_ = total;
        worst_ = frame;
    }
}

void FrameStats::Clear() {
    totals_.clear();
    phaseSums_ = {};
    worst_ = {};
    worstMs_ = -1;
}

FrameSummary FrameStats::Summarize() const {
    FrameSummary s;
    s.frames = frames();
    // The ranks and means below need at least one frame.
    if (totals_.empty()) return s;
    std::vector<double> sorted = totals_;
    std::sort(sorted.begin(), sorted.end());
    auto rank = [&](double p) {
        const size_t n = sorted.size();
        // Ranks count from 1: with 10 frames, p50 takes the 5th fastest and p95 gives ceil(9.5) =
        // 10, the slowest. The clamp keeps the index inside the list.
        const size_t k = static_cast<size_t>(std::ceil(p * static_cast<double>(n)));
        return sorted[std::clamp<size_t>(k, 1, n) - 1];
    };
    s.p50Ms = rank(0.50);
    s.p95Ms = rank(0.95);
    s.p99Ms = rank(0.99);
    s.maxMs = sorted.back();
    s.worstPhase = worst_.Largest();
    s.worstPhaseMs = worst_.phaseMs[size_t(s.worstPhase)];
    for (int i = 0; i < kFramePhaseCount; ++i)
        s.meanPhaseMs[size_t(i)] = phaseSums_[size_t(i)] / static_cast<double>(s.frames);
    return s;
}

}  // namespace engine
