#pragma once
// The social SDK as the game sees it. This build's back-end is local: it initialises at once,
// keeps its tracking flags, and records its start and each app activation in the analytics
// log; nothing leaves the machine.
#include <functional>

namespace engine {

class SocialSdk {
public:
    static SocialSdk& Instance();

    bool IsInitialized() const { return initialized_; }
    // Calls `onInit` when done (check IsInitialized); `onHideGame(false)` would mean the SDK
    // covers the game.
    void Init(std::function<void()> onInit, std::function<void(bool gameShown)> onHideGame);
    void ActivateApp();
    void SetAdvertiserTrackingEnabled(bool on) { tracking_ = on; }
    void SetAutoLogAppEventsEnabled(bool on) { autoLog_ = on; }
    void SetAdvertiserIDCollectionEnabled(bool on) { idCollection_ = on; }

    bool advertiserTracking() const { return tracking_; }
    bool autoLogAppEvents() const { return autoLog_; }
    bool advertiserIdCollection() const { return idCollection_; }
    int activations() const { return activations_; }
    int initCalls() const { return initCalls_; }
    // Tests: the next Init reports failure.
    void FailNextInit() { failNext_ = true; }
    void Reset() { *this = SocialSdk(); }

private:
    bool initialized_ = false;
    bool tracking_ = false, autoLog_ = false, idCollection_ = false;
    bool failNext_ = false;
    int activations_ = 0;
    int initCalls_ = 0;
};

}  // namespace engine
