/*
 * Passes the game's events on to the advert, publisher and review singletons, and turns the advert
 * service's notifications into a pause, a resume and a reward. A rewarded video starts in
 * OnShowRewardsAd and continues in the listener callbacks, with isReward and rewardsAction
 * carrying its state between them. The rating request is a chain of two operations, fetching the
 * review info and then launching it, each polled through WaitFor.
 */
#include "game/services/game_ad.h"

#include "engine/platform/publisher_sdk.h"
#include "engine/platform/rewarded_ads.h"
#include "game/base/behaviour_extensions.h"

void GameAd::Awake() {
    SceneSingleton<GameAd>::Awake();
    // The base Awake can leave this copy marked for destruction. Such a copy returns before
    // subscribing, so its token stays 0 and OnDestroy has no listener to remove.
    if (isDestroying()) return;
    // Subscribed at creation, so a video shown in the frame this service was made is heard.
    engine::Handle<GameAd> self(this);
    auto call = [self](void (GameAd::*fn)(const std::string&)) {
        return [self, fn](const std::string& placement) {
            if (GameAd* ad = self.Get()) (ad->*fn)(placement);
        };
    };
    listenerToken_ = engine::RewardedAds::Instance().AddListener(
        {call(&GameAd::OnVideoOpened), call(&GameAd::OnVideoClosed), call(&GameAd::OnVideoFailed),
         call(&GameAd::OnVideoRewarded), [](bool) {}});
    _reviewManager = &engine::ReviewService::Instance();
}

void GameAd::OnDestroy() {
    if (listenerToken_) engine::RewardedAds::Instance().RemoveListener(listenerToken_);
    listenerToken_ = 0;
    SceneSingleton<GameAd>::OnDestroy();
}

bool GameAd::isRewardedAdReady() const {
    return engine::RewardedAds::Instance().IsRewardedVideoAvailable();
}

void GameAd::OnShowRewardsAd(const std::string& ptName, std::function<void()> rewardCallback) {
    engine::RewardedAds::Instance().ShowRewardedVideo(ptName);
    rewardsAction = std::move(rewardCallback);
}

void GameAd::OnVideoOpened(const std::string&) {
    scene().time().timeScale = 0;
}

void GameAd::OnVideoRewarded(const std::string&) {
    isReward = true;
}

void GameAd::OnVideoClosed(const std::string&) {
    // Time restarts before the reward test, so a video closed without a reported reward still
    // resumes the game.
    scene().time().timeScale = 1;
    if (!isReward || !rewardsAction) return;
    // Cleared before the call: a reward that shows the next video stores that one's reward.
    auto reward = std::move(rewardsAction);
    rewardsAction = nullptr;
    isReward = false;
    reward();
}

void GameAd::OnVideoFailed(const std::string& placement) {
    OnVideoClosed(placement);
}

void GameAd::OnGameStarted(int level, std::optional<int> score) {
    engine::PublisherSdk::Instance().LevelStarted(level);
}

void GameAd::OnGameFinished(bool isFinish, int level, std::optional<int> score) {
    auto& sdk = engine::PublisherSdk::Instance();
    if (isFinish)
        sdk.LevelCompleted(level);
    else
        sdk.LevelFailed(level);
    // Completing level 3 reports it and then asks for a rating; failing level 3 only reports the
    // failure.
    if (isFinish && AsksForRating(level)) GetRateUsPopup();
}

void GameAd::OpenPrivace() {
    engine::PublisherSdk::Instance().ShowPrivacyPage();
}

void GameAd::WaitFor(std::shared_ptr<engine::ReviewOperation> op, std::function<void()> then) {
    if (!op || op->done) {
        then();
        return;
    }
    // Polls by queuing itself again with no delay until op is done. The lambda's copy of op keeps
    // the operation alive meanwhile.
    routines.push_back(BehaviourExtensions::Delay(
        this, 0, [this, op, then = std::move(then)]() mutable { WaitFor(op, std::move(then)); }));
}

void GameAd::GetRateUsPopup() {
    if (!_reviewManager) return;
    // A shared slot for the request to fill: the callback holds it too, so it outlives this
    // function and can be read once the operation is done.
    auto info = std::make_shared<std::shared_ptr<engine::ReviewInfo>>();
    auto op = _reviewManager->RequestReviewFlow(*info);
    WaitFor(op, [this, op, info] {
        if (!op->error.empty() || !*info) return;
        _playReviewInfo = *info;
        ShowRateUsPopup();
    });
}

void GameAd::ShowRateUsPopup() {
    if (!_reviewManager || !_playReviewInfo) return;
    auto op = _reviewManager->LaunchReviewFlow(*_playReviewInfo);
    // The info serves one launch and is dropped even if that launch failed; the next popup has to
    // start from GetRateUsPopup.
    WaitFor(op, [this] { _playReviewInfo = nullptr; });
}
