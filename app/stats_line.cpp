/*
 * Copies a frame summary into a JSON result line, replacing fields of the same names.
 */
#include "app/stats_line.h"

#include <cmath>

namespace {
double Round2(double ms) {
    // Rounds to two decimals: 16.6667 becomes 1666.67, then 1667, then 16.67.
    return std::round(ms * 100.0) / 100.0;
}
}  // namespace

void AddFrameStats(nlohmann::json& line, const engine::FrameSummary& s) {
    line["frame_p50_ms"] = Round2(s.p50Ms);
    line["frame_p95_ms"] = Round2(s.p95Ms);
    line["frame_p99_ms"] = Round2(s.p99Ms);
    line["frame_max_ms"] = Round2(s.maxMs);
    line["worst_phase"] = engine::FramePhaseName(s.worstPhase);
    line["worst_phase_ms"] = Round2(s.worstPhaseMs);
    line["stats_frames"] = s.frames;
}
