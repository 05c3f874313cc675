#pragma once
// Calendar time for the few features that need it (sign-in days, offline earnings, run
// timers). Game logic reads the wall clock only through here, so tests can pin it.
#include <functional>

namespace engine {

// Seconds since 1970-01-01 00:00 UTC, with the sub-second fraction.
double WallClockSeconds();

// Replaces the clock; an empty function restores the system clock.
void SetWallClockForTests(std::function<double()> clock);

}  // namespace engine
