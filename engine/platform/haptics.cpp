/*
 * Counts each light impact, then passes it to the back-end if one is installed.
 */
#include "engine/platform/haptics.h"

namespace engine {

void Haptics::LightImpact() {
    ++pulses_;
    if (backend_) backend_();
}

void Haptics::SetBackend(std::function<void()> lightImpact) {
    backend_ = std::move(lightImpact);
}

int Haptics::PulseCount() {
    return pulses_;
}

}  // namespace engine
