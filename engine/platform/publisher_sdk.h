#pragma once
// The publisher SDK as the game sees it: a ready notification, integer remote-config values
// and level notifications. This build's back-end is local: remote values come from a JSON file
// in the data directory and from the command line, never from the network.
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {

class PublisherSdk {
public:
    static PublisherSdk& Instance();

    void AddReadyListener(std::function<void()> listener);
    void Initialize(const std::map<std::string, std::string>& parameters);
    bool IsInitialized() const { return initialized_; }
    // Delivers pending notifications; the frame loop calls it once per frame on the main thread.
    void Update();

    int GetRemoteConfigInt(const std::string& key, int defaultValue) const;

    // Remote values: a JSON object of integers ({"ABCDtest": 311111}). Returns an error text
    // for a malformed file and keeps the values read so far; a missing file is no error.
    std::string LoadRemoteValues(const std::filesystem::path& file);
    void SetRemoteValue(const std::string& key, int value) { remote_[key] = value; }
    const std::map<std::string, int>& RemoteValues() const { return remote_; }

    void LevelStarted(int level);
    void LevelCompleted(int level);
    void LevelFailed(int level);
    // Opens the privacy text shipped with the game (a fixed file under the asset root,
    // "privacy.txt") in the system browser when one may be used, else only logs its path.
    // Returns whether a browser was asked to open it.
    bool ShowPrivacyPage();
    // Headless runs and tests never start a browser.
    void SetBrowserAllowed(bool allowed) { browserAllowed_ = allowed; }
    static constexpr const char* kPrivacyFile = "privacy.txt";

    // Back to a fresh, uninitialised SDK (tests, and a new run in one process).
    void Reset();

private:
    std::vector<std::function<void()>> readyListeners_;
    std::map<std::string, int> remote_;
    bool initialized_ = false;
    bool readyPending_ = false;
    bool browserAllowed_ = false;
};

}  // namespace engine
