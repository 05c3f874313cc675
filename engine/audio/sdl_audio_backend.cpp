/*
 * Opens an SDL output device whose callback fills each buffer straight from the mixer. Open
 * returns an object only once the device is running, and the destructor undoes its steps in
 * reverse.
 */
#include "engine/audio/sdl_audio_backend.h"

#include <SDL.h>

#include "engine/core/log.h"

namespace engine {

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Open(AudioMixer& mixer, int bufferFrames) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log(std::string("Audio device unavailable: ") + SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<SdlAudioBackend> backend(new SdlAudioBackend(mixer));
    SDL_AudioSpec want{};
    want.freq = mixer.sampleRate();
    want.format = AUDIO_F32SYS;
    want.channels = AudioMixer::kChannels;
    want.samples = static_cast<Uint16>(bufferFrames > 0 ? bufferFrames : kDefaultBufferFrames);
    want.callback = &SdlAudioBackend::Callback;
    // SDL keeps this raw pointer; the object lives on the heap, so handing the unique_ptr to the
    // caller does not move it.
    want.userdata = backend.get();
    SDL_AudioSpec have{};
    // No allowed changes: SDL converts to the device's real format behind the callback.
    backend->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (backend->device_ == 0) {
        Log(std::string("Audio device unavailable: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    backend->driver_ = driver ? driver : "";
    // SDL opens devices paused, so the callback starts only here, when the object is complete.
    SDL_PauseAudioDevice(backend->device_, 0);
    return backend;
}

SdlAudioBackend::~SdlAudioBackend() {
    // Without a device, Open has already released the audio subsystem, and a second release would
    // upset SDL's reference count.
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);  // waits for the callback to finish
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioBackend::SetPaused(bool paused) {
    SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

void SdlAudioBackend::Callback(void* user, uint8_t* stream, int bytes) {
    auto* self = static_cast<SdlAudioBackend*>(user);
    // For stereo floats, 4096 bytes are 512 frames.
    const int frames = bytes / static_cast<int>(sizeof(float) * AudioMixer::kChannels);
    self->mixer_.Mix(reinterpret_cast<float*>(stream), frames);
}

}  // namespace engine
