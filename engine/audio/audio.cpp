#include "engine/audio/audio.h"

#include <memory>
#include <mutex>

#include "engine/audio/sdl_audio_backend.h"

namespace engine {
namespace {

struct Output {
    AudioMixer mixer;
    std::mutex mutex;
    // Declared after the mixer so it is closed first at exit, while the mixer still exists.
    std::unique_ptr<SdlAudioBackend> device;
};

Output& TheOutput() {
    static Output output;
    return output;
}

}  // namespace

AudioMixer& Audio::Mixer() {
    return TheOutput().mixer;
}

bool Audio::OpenDevice() {
    Output& o = TheOutput();
    std::lock_guard lock(o.mutex);
    if (!o.device) o.device = SdlAudioBackend::Open(o.mixer);
    return o.device != nullptr;
}

void Audio::CloseDevice() {
    Output& o = TheOutput();
    std::lock_guard lock(o.mutex);
    o.device.reset();
}

bool Audio::DeviceOpen() {
    Output& o = TheOutput();
    std::lock_guard lock(o.mutex);
    return o.device != nullptr;
}

}  // namespace engine
