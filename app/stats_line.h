#pragma once
// Frame statistics as fields of a JSON result line.
#include <nlohmann/json.hpp>

#include "engine/core/frame_stats.h"

// Adds frame_p50_ms, frame_p95_ms, frame_p99_ms, frame_max_ms (rounded to 0.01 ms),
// worst_phase and worst_phase_ms, and stats_frames (the frames they cover).
void AddFrameStats(nlohmann::json& line, const engine::FrameSummary& summary);
