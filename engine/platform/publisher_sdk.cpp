/*
 * Holds the SDK's state in one process-wide instance: Initialize marks a ready notification as
 * pending, and the next Update hands it to the listeners registered by then. Config lookups read a
 * map that LoadRemoteValues and SetRemoteValue fill, a later value replacing an earlier one. Level
 * notifications and privacy page requests become Analytics events.
 */
#include "engine/platform/publisher_sdk.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include <SDL_misc.h>

#include "engine/core/asset_paths.h"
#include "engine/core/log.h"
#include "engine/platform/analytics.h"

namespace engine {

PublisherSdk& PublisherSdk::Instance() {
    static PublisherSdk sdk;
    return sdk;
}

void PublisherSdk::AddReadyListener(std::function<void()> listener) {
    readyListeners_.push_back(std::move(listener));
}

void PublisherSdk::Initialize(const std::map<std::string, std::string>& parameters) {
    // A second call must not raise the pending flag again, or listeners would hear ready twice;
    // Reset lifts this.
    if (initialized_) return;
    initialized_ = true;
    readyPending_ = true;  // ready arrives on a later frame, as from a real SDK
}

void PublisherSdk::Update() {
    if (!readyPending_) return;
    readyPending_ = false;
    // Iterates a copy because a listener may register another, which could reallocate the vector
    // mid-loop. One added here misses this delivery, and no second one follows.
    auto listeners = readyListeners_;
    for (auto& l : listeners)
        l();
}

int PublisherSdk::GetRemoteConfigInt(const std::string& key, int defaultValue) const {
    auto it = remote_.find(key);
    return it == remote_.end() ? defaultValue : it->second;
}

std::string PublisherSdk::LoadRemoteValues(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) return {};
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        return file.string() + ": not a JSON object of integer values";
    }
    // Stops at the first bad field. With {"a": 1, "b": "x", "c": 3}, "a" is stored, "b" gives the
    // error and "c" is not reached.
    for (auto& [key, value] : doc.items()) {
        if (!value.is_number_integer()) {
            return file.string() + ": field \"" + key + "\" is not an integer";
        }
        // Read wide first, so that 3000000000 is refused instead of being changed by the cast to
        // int.
        const auto v = value.get<long long>();
        if (v < INT32_MIN || v > INT32_MAX) {
            return file.string() + ": field \"" + key + "\" is out of range";
        }
        remote_[key] = static_cast<int>(v);
    }
    return {};
}

void PublisherSdk::LevelStarted(int level) {
    Analytics::Instance().Event("level_started", {{"level", level}});
}

void PublisherSdk::LevelCompleted(int level) {
    Analytics::Instance().Event("level_completed", {{"level", level}});
}

void PublisherSdk::LevelFailed(int level) {
    Analytics::Instance().Event("level_failed", {{"level", level}});
}

bool PublisherSdk::ShowPrivacyPage() {
    const std::filesystem::path file = AssetPath(kPrivacyFile);
    Analytics::Instance().Event("privacy_page", {{"file", file.string()}});
    if (browserAllowed_) {
        std::error_code ec;
        // A file URL needs an absolute path; the error_code overload reports failure without
        // throwing.
        const auto absolute = std::filesystem::absolute(file, ec);
        if (!ec && SDL_OpenURL(("file://" + absolute.string()).c_str()) == 0) return true;
        Log("privacy page: no browser could open " + file.string());
        return false;
    }
    Log("privacy page: " + file.string());
    return false;
}

void PublisherSdk::Reset() {
    readyListeners_.clear();
    remote_.clear();
    initialized_ = false;
    readyPending_ = false;
    browserAllowed_ = false;
}

}  // namespace engine
