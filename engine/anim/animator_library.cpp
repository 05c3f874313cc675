/*
 * Loads clips and controllers by name and keeps each result, good or bad, in a map for the life of
 * the process or until Clear. A load normalizes the name, claims a map entry and reads and parses
 * the file only if that entry is new. Loading a controller pulls its clips through the same clip
 * map, so controllers share them. Report then returns the value and logs a failure once per entry.
 */
#include "engine/anim/animator_library.h"

#include <fstream>
#include <map>
#include <sstream>

#include "engine/anim/anim_clip_json.h"
#include "engine/core/asset_paths.h"
#include "engine/core/log.h"

namespace engine {
namespace {

template <class T>
struct Entry {
    std::shared_ptr<const T> value;
    std::string error;  // "file: field: problem" when value is null
    bool logged = false;
};

std::map<std::string, Entry<AnimClip>>& Clips() {
    static std::map<std::string, Entry<AnimClip>> clips;
    return clips;
}

std::map<std::string, Entry<AnimatorController>>& Controllers() {
    static std::map<std::string, Entry<AnimatorController>> controllers;
    return controllers;
}

// "Anim/idle.json" and "Anim/idle" must give the same key, or one file would be loaded and logged
// twice. A name that is just ".json" is left as it is.
std::string Normalize(const std::string& name) {
    static const std::string kExt = ".json";
    if (name.size() > kExt.size() &&
        name.compare(name.size() - kExt.size(), kExt.size(), kExt) == 0)
        return name.substr(0, name.size() - kExt.size());
    return name;
}

// The parsed file, or null with `error` set.
bool ReadJson(const std::string& file, nlohmann::json& out, std::string& error) {
    std::ifstream in(AssetPath(file), std::ios::binary);
    if (!in) {
        error = file + ": file not found";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    try {
        out = nlohmann::json::parse(text.str());
    } catch (const nlohmann::json::parse_error& e) {
        error = file + ": not valid JSON (byte " + std::to_string(e.byte) + ")";
        return false;
    }
    return true;
}

// Returns the cached entry without logging, so that each caller can decide how to report it.
// References into a std::map survive later insertions.
Entry<AnimClip>& ClipEntry(const std::string& rawName) {
    const std::string name = Normalize(rawName);
    auto [it, added] = Clips().try_emplace(name);
    Entry<AnimClip>& entry = it->second;
    // An entry that failed before is returned as well, so a missing file is not opened again on
    // every request.
    if (!added) return entry;
    const std::string file = AnimLibrary::FileOf(name);
    nlohmann::json json;
    if (!ReadJson(file, json, entry.error)) return entry;
    std::string error;
    entry.value = ParseAnimClip(json, name, error);
    if (!entry.value) entry.error = file + ": " + error;
    return entry;
}

// The flag sits in the entry, so repeated requests for a broken file log one line, and Clear
// allows another.
template <class T>
std::shared_ptr<const T> Report(Entry<T>& entry) {
    if (!entry.value && !entry.logged) {
        entry.logged = true;
        Log("Anim: " + entry.error);
    }
    return entry.value;
}

}  // namespace

std::string AnimLibrary::FileOf(const std::string& name) {
    return Normalize(name) + ".json";
}

std::shared_ptr<const AnimClip> AnimLibrary::LoadClip(const std::string& name) {
    return Report(ClipEntry(name));
}

std::shared_ptr<const AnimatorController> AnimLibrary::LoadController(const std::string& rawName) {
    const std::string name = Normalize(rawName);
    auto [it, added] = Controllers().try_emplace(name);
    Entry<AnimatorController>& entry = it->second;
    if (added) {
        const std::string file = FileOf(name);
        nlohmann::json json;
        if (ReadJson(file, json, entry.error)) {
            // A broken clip is reported inside the controller's line, not on a line of its own.
            AnimClipLoader clips = [](const std::string& clip, std::string& error) {
                // Calls ClipEntry rather than LoadClip, which leaves the clip's `logged` flag
                // alone; a later direct LoadClip still logs it. The message nests, as in
                // "Anim/hero.json: layers[0].states[0].clip: Anim/idle.json: file not found".
                Entry<AnimClip>& e = ClipEntry(clip);
                error = e.error;
                return e.value;
            };
            std::string error;
            entry.value = ParseAnimatorController(json, name, clips, error);
            if (!entry.value) entry.error = file + ": " + error;
        }
    }
    return Report(entry);
}

// Forgets failures too, so the next load reads the files again. Clips and controllers already
// handed out live on through their shared_ptr, and a controller's states hold their clips the same
// way.
void AnimLibrary::Clear() {
    Clips().clear();
    Controllers().clear();
}

}  // namespace engine
