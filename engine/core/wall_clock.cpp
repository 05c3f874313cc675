/*
 * Returns calendar seconds from a replacement clock if one is set, else from the system clock.
 */
#include "engine/core/wall_clock.h"

#include <chrono>

namespace engine {
namespace {

std::function<double()>& TestClock() {
    // Built on first use, so it is ready even for calls made during static initialization.
    static std::function<double()> clock;
    return clock;
}

}  // namespace

double WallClockSeconds() {
    if (const auto& clock = TestClock()) return clock();
    const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration<double>(since_epoch).count();
}

void SetWallClockForTests(std::function<double()> clock) {
    TestClock() = std::move(clock);
}

}  // namespace engine
