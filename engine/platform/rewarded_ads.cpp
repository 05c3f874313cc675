/*
 * Passes show requests to the installed back-end and fans its notifications out to listeners. The
 * back-end reports by calling the Notify methods, which share ForEach and skip callbacks a
 * listener left empty.
 */
#include "engine/platform/rewarded_ads.h"

namespace engine {

RewardedAds& RewardedAds::Instance() {
    static RewardedAds ads;
    return ads;
}

void RewardedAds::SetBackend(std::unique_ptr<RewardedAdBackend> backend) {
    backend_ = std::move(backend);
}

bool RewardedAds::IsRewardedVideoAvailable() const {
    return backend_ && backend_->IsAvailable();
}

void RewardedAds::ShowRewardedVideo(const std::string& placement) {
    if (!backend_) {
        // Listeners run before this call returns, so a caller must be ready for the failure while
        // still inside ShowRewardedVideo.
        NotifyFailedToShow(placement);
        return;
    }
    backend_->Show(placement);
}

int RewardedAds::AddListener(RewardedAdListener listener) {
    const int token = nextToken_++;
    listeners_.emplace_back(token, std::move(listener));
    return token;
}

void RewardedAds::RemoveListener(int token) {
    // An unknown or already removed token matches no entry and changes nothing.
    std::erase_if(listeners_, [token](const auto& entry) { return entry.first == token; });
}

template <class Fn>
void RewardedAds::ForEach(Fn&& fn) {
    // A listener may add or remove listeners while it runs.
    const auto copy = listeners_;
    // Walking the copy means a listener removed during the round is still called in it, and one
    // added waits for the next notification.
    for (const auto& [token, listener] : copy)
        fn(listener);
}

void RewardedAds::NotifyOpened(const std::string& placement) {
    ForEach([&](const RewardedAdListener& l) {
        if (l.opened) l.opened(placement);
    });
}

void RewardedAds::NotifyClosed(const std::string& placement) {
    ForEach([&](const RewardedAdListener& l) {
        if (l.closed) l.closed(placement);
    });
}

void RewardedAds::NotifyFailedToShow(const std::string& placement) {
    ForEach([&](const RewardedAdListener& l) {
        if (l.failedToShow) l.failedToShow(placement);
    });
}

void RewardedAds::NotifyRewarded(const std::string& placement) {
    ForEach([&](const RewardedAdListener& l) {
        if (l.rewarded) l.rewarded(placement);
    });
}

void RewardedAds::NotifyAvailabilityChanged(bool available) {
    ForEach([&](const RewardedAdListener& l) {
        if (l.availabilityChanged) l.availabilityChanged(available);
    });
}

// The token counter keeps running, so a token from before the reset cannot remove a listener added
// after it.
void RewardedAds::Reset() {
    backend_.reset();
    listeners_.clear();
}

}  // namespace engine
