#pragma once
// Rewarded videos as the game sees them: whether one is available, showing one for a named
// placement, and five notifications (opened, closed, failed to show, reward earned,
// availability changed). A back-end does the showing; this hub forwards the calls to it and
// hands its notifications to the listeners, all on the main thread.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class RewardedAdBackend {
public:
    virtual ~RewardedAdBackend() = default;
    virtual bool IsAvailable() const = 0;
    virtual void Show(const std::string& placement) = 0;
};

struct RewardedAdListener {
    std::function<void(const std::string& placement)> opened;
    std::function<void(const std::string& placement)> closed;
    std::function<void(const std::string& placement)> failedToShow;
    std::function<void(const std::string& placement)> rewarded;
    std::function<void(bool available)> availabilityChanged;
};

class RewardedAds {
public:
    static RewardedAds& Instance();

    void SetBackend(std::unique_ptr<RewardedAdBackend> backend);
    RewardedAdBackend* backend() const { return backend_.get(); }

    // False without a back-end.
    bool IsRewardedVideoAvailable() const;
    // Without a back-end the show fails at once.
    void ShowRewardedVideo(const std::string& placement);

    // Returns a token for RemoveListener.
    int AddListener(RewardedAdListener listener);
    void RemoveListener(int token);

    // Called by back-ends.
    void NotifyOpened(const std::string& placement);
    void NotifyClosed(const std::string& placement);
    void NotifyFailedToShow(const std::string& placement);
    void NotifyRewarded(const std::string& placement);
    void NotifyAvailabilityChanged(bool available);

    // No back-end, no listeners (tests, and a new run in one process).
    void Reset();

private:
    template <class Fn>
    void ForEach(Fn&& fn);

    std::unique_ptr<RewardedAdBackend> backend_;
    std::vector<std::pair<int, RewardedAdListener>> listeners_;
    int nextToken_ = 1;
};

}  // namespace engine
