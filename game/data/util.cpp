#include "game/data/util.h"

#include <cmath>

#include "engine/core/wall_clock.h"

int64_t Util::GetTimeStamps() {
    return static_cast<int64_t>(std::floor(engine::WallClockSeconds()));
}

double Util::GetTimeStampMs() {
    return std::floor(engine::WallClockSeconds() * 1000.0) * 0.001;
}
