#pragma once
// A rewarded-video back-end the test drives by hand: it records each show, and the test
// decides what the "video" reports.
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/rewarded_ads.h"

class FakeAds : public engine::RewardedAdBackend {
public:
    bool available = true;
    std::vector<std::string> placements;

    bool IsAvailable() const override { return available; }
    void Show(const std::string& placement) override { placements.push_back(placement); }

    // Installs a fresh one and returns it (owned by the hub).
    static FakeAds* Install() {
        auto ads = std::make_unique<FakeAds>();
        FakeAds* raw = ads.get();
        engine::RewardedAds::Instance().SetBackend(std::move(ads));
        return raw;
    }
    // The last shown video: opened, watched to its reward, closed.
    void Finish() const {
        auto& hub = engine::RewardedAds::Instance();
        hub.NotifyOpened(placements.back());
        hub.NotifyRewarded(placements.back());
        hub.NotifyClosed(placements.back());
    }
    // Opened and closed without the reward.
    void Skip() const {
        auto& hub = engine::RewardedAds::Instance();
        hub.NotifyOpened(placements.back());
        hub.NotifyClosed(placements.back());
    }
};
