/*
 * Maps resource paths to loaded clips for the whole process, with one mutex around each access to
 * the map. Load fills it; Release and ReleaseAll drop entries, so the next Load reads the file
 * again, while clips held elsewhere live on through shared ownership.
 */
#include "engine/audio/audio_clips.h"

#include <map>
#include <mutex>

#include "engine/audio/audio.h"
#include "engine/audio/wav.h"
#include "engine/core/asset_paths.h"

namespace engine {
namespace {

struct Cache {
    std::mutex mutex;  // loads may come from worker threads once routed through resources
    std::map<std::string, AudioClipPtr, std::less<>> clips;
};

Cache& TheCache() {
    static Cache cache;
    return cache;
}

}  // namespace

std::string AudioClips::FileOf(const std::string& path) {
    const std::string ext = kExtension;
    const bool has =
        path.size() >= ext.size() && path.compare(path.size() - ext.size(), ext.size(), ext) == 0;
    return has ? path : path + ext;
}

AudioClipPtr AudioClips::Load(const std::string& path) {
    Cache& cache = TheCache();
    std::lock_guard lock(cache.mutex);
    // The key is the path as given, so "a" and "a.wav" read one file but get separate entries.
    if (auto it = cache.clips.find(path); it != cache.clips.end()) return it->second;
    AudioClipPtr clip = LoadWavFile(AssetPath(FileOf(path)), Audio::Mixer().sampleRate(), path);
    cache.clips.emplace(path, clip);
    return clip;
}

bool AudioClips::IsCached(const std::string& path) {
    Cache& cache = TheCache();
    std::lock_guard lock(cache.mutex);
    // Also true for a path whose load failed, since its null is stored.
    return cache.clips.count(path) > 0;
}

void AudioClips::Release(const std::string& path) {
    Cache& cache = TheCache();
    std::lock_guard lock(cache.mutex);
    cache.clips.erase(path);
}

void AudioClips::ReleaseAll() {
    Cache& cache = TheCache();
    std::lock_guard lock(cache.mutex);
    cache.clips.clear();
}

}  // namespace engine
