/*
 * Keeps enabled listeners in the order they were enabled, and Main picks the last.
 */
#include "engine/audio/audio_listener.h"

#include <algorithm>
#include <vector>

namespace engine {
namespace {
std::vector<AudioListener*>& Enabled() {
    static std::vector<AudioListener*> listeners;
    return listeners;
}
}  // namespace

AudioListener* AudioListener::Main() {
    return Enabled().empty() ? nullptr : Enabled().back();
}

void AudioListener::OnEnable() {
    Enabled().push_back(this);
}

// Disabling the newest listener hands control back to the one enabled before it.
void AudioListener::OnDisable() {
    auto& all = Enabled();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

}  // namespace engine
