#pragma once
// The one place that talks to the advert, publisher and review services: rewarded videos
// (the game stands still while one plays; its reward runs once, after the video closed, and
// only when the video reported it), level start and end notices, the rating request after
// chosen levels, and the privacy page.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/platform/review_service.h"
#include "game/base/scene_singleton.h"
#include "game/services/placement_name.h"

class GameAd : public SceneSingleton<GameAd> {
    ENGINE_COMPONENT(GameAd)
public:
    // The reward of the video being shown.
    std::function<void()> rewardsAction;
    // The current video reported its reward.
    bool isReward = false;
    engine::ReviewService* _reviewManager = nullptr;
    std::shared_ptr<engine::ReviewInfo> _playReviewInfo;

    void Awake() override;
    void OnDestroy() override;

    bool isRewardedAdReady() const;
    void OnShowRewardsAd(const std::string& ptName, std::function<void()> rewardCallback);
    void OnGameStarted(int level, std::optional<int> score = std::nullopt);
    // The score is not reported.
    void OnGameFinished(bool isFinish, int level, std::optional<int> score = std::nullopt);
    void OpenPrivace();
    void GetRateUsPopup();
    void ShowRateUsPopup();

    // The levels whose completion asks for a rating.
    static bool AsksForRating(int level) { return level == 3 || level == 20; }

    // The advert service's notifications.
    void OnVideoOpened(const std::string& placement);
    void OnVideoClosed(const std::string& placement);
    void OnVideoFailed(const std::string& placement);
    void OnVideoRewarded(const std::string& placement);

private:
    // Calls then() in the first frame in which op is done.
    void WaitFor(std::shared_ptr<engine::ReviewOperation> op, std::function<void()> then);

    int listenerToken_ = 0;
};
