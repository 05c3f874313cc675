#pragma once
// Sound clips by resource path: Load("Audios/click") reads <asset root>/Audios/click.wav
// once, converted to the mixer's rate, and hands out the same clip afterwards. A path that fails
// to load logs once and stays null until released, so a sound played over and over cannot flood
// the log.
#include <string>

#include "engine/audio/audio_clip.h"

namespace engine {

class AudioClips {
public:
    static constexpr const char* kExtension = ".wav";

    // Null (and one log line naming the file) when missing or malformed.
    static AudioClipPtr Load(const std::string& path);
    static bool IsCached(const std::string& path);
    static void Release(const std::string& path);
    static void ReleaseAll();
    // The file a resource path reads: the extension is added when the path lacks it.
    static std::string FileOf(const std::string& path);
};

}  // namespace engine
