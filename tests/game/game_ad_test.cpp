// Rewarded videos through the advert service: the reward runs once and only when the video
// reported it, the game stands still while a video plays, and the rating request follows
// chosen level completions.
#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/platform/analytics.h"
#include "engine/platform/review_service.h"
#include "game/services/game_ad.h"
#include "tests/game/fake_ads.h"

namespace {

// Gives each test a fresh GameAd wired to a fake advert back end. The tests play the part of the
// advert service: they send its notifications by hand, or let the fake finish or skip the video,
// and then count rewards.
class GameAdTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The services outlive a single test, so singletons, events and review counts are cleared
        // before anything new is set up. The scene is made current and the fake installed before
        // GameAd is first asked for.
        SceneSingletonRegistry::ResetAll();
        engine::Analytics::Instance().Reset();
        engine::ReviewService::Instance().Reset();
        scene.MakeCurrent();
        ads = FakeAds::Install();
        ad = GameAd::Instance();
        ASSERT_NE(ad, nullptr);
    }
    void TearDown() override {
        engine::RewardedAds::Instance().Reset();
        engine::ReviewService::Instance().Reset();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            scene.Frame(1.0f / 60);
    }

    engine::Scene scene;
    // Both pointers are borrowed; the fixture deletes neither.
    FakeAds* ads = nullptr;
    GameAd* ad = nullptr;
    int granted = 0;
};

TEST_F(GameAdTest, RewardThenCloseRunsTheRewardOnceAfterTheGameRunsAgain) {
    // Starts at a value no time scale takes here, so a callback that never ran cannot pass for a
    // paused or a running game.
    float scaleAtReward = -1;
    ad->OnShowRewardsAd(PlacementName::Level_Revive, [&] {
        ++granted;
        // Read inside the callback to prove the order: the game must be running again before the
        // reward is handed out.
        scaleAtReward = scene.time().timeScale;
    });
    ASSERT_EQ(ads->placements, std::vector<std::string>{"Level_Revive"});
    auto& hub = engine::RewardedAds::Instance();
    hub.NotifyOpened("Level_Revive");
    EXPECT_EQ(scene.time().timeScale, 0) << "the game stands still behind the video";
    hub.NotifyRewarded("Level_Revive");
    EXPECT_EQ(granted, 0) << "the reward waits for the close";
    hub.NotifyClosed("Level_Revive");
    EXPECT_EQ(granted, 1);
    EXPECT_EQ(scaleAtReward, 1);
    hub.NotifyClosed("Level_Revive");
    EXPECT_EQ(granted, 1) << "a second close runs nothing";
}

TEST_F(GameAdTest, CloseOrFailureWithoutTheRewardGrantsNothing) {
    // The counter is not cleared between the two rounds, so it has to stay at zero through both. A
    // failed show never opened, yet the time scale must be 1 after it as well.
    for (bool failed : {false, true}) {
        SCOPED_TRACE(failed ? "failed to show" : "closed");
        ad->OnShowRewardsAd(PlacementName::Superweapon, [&] { ++granted; });
        auto& hub = engine::RewardedAds::Instance();
        if (failed) {
            hub.NotifyFailedToShow("Superweapon");
        } else {
            hub.NotifyOpened("Superweapon");
            hub.NotifyClosed("Superweapon");
        }
        EXPECT_EQ(granted, 0);
        EXPECT_EQ(scene.time().timeScale, 1);
    }
    // The reward earned, then the show reported as failed: the reward still counts.
    ad->OnShowRewardsAd(PlacementName::Shop_Gun, [&] { ++granted; });
    // No open is reported here; the failure takes the place of the close and releases the reward
    // already earned.
    engine::RewardedAds::Instance().NotifyRewarded("Shop_Gun");
    engine::RewardedAds::Instance().NotifyFailedToShow("Shop_Gun");
    EXPECT_EQ(granted, 1);
}

TEST_F(GameAdTest, ANewShowReplacesAnUnearnedReward) {
    int first = 0, second = 0;
    ad->OnShowRewardsAd(PlacementName::Level_Win, [&] { ++first; });
    // Ends the first video without its reward. Its callback must not linger, or the finished
    // second video would pay out twice.
    ads->Skip();
    ad->OnShowRewardsAd(PlacementName::Level_Win, [&] { ++second; });
    ads->Finish();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(GameAdTest, ReadinessIsTheBackEndsAvailability) {
    EXPECT_TRUE(ad->isRewardedAdReady());
    // Changed after a first positive answer, so a remembered result would fail here.
    ads->available = false;
    EXPECT_FALSE(ad->isRewardedAdReady());
}

TEST_F(GameAdTest, RatingIsAskedAfterCompletingLevelsThreeAndTwentyOnly) {
    struct Case {
        bool finished;
        int level;
        bool asks;
    };
    // Levels 3 and 20 appear both completed and failed, which shows that the level number alone is
    // not enough; 2 and 4 are the neighbours of 3.
    const Case cases[] = {{true, 3, true},   {true, 20, true}, {true, 4, false},
                          {false, 3, false}, {true, 2, false}, {false, 20, false}};
    auto& review = engine::ReviewService::Instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + (c.finished ? " completed" : " failed"));
        // Clears the counts so that each case starts from zero. The event log is left alone and
        // keeps growing over all six cases.
        review.Reset();
        ad->OnGameFinished(c.finished, c.level);
        // Lets the request and the launch that follows it run before the counts are read.
        Frames(3);
        EXPECT_EQ(review.requests(), c.asks ? 1 : 0);
        EXPECT_EQ(review.launches(), c.asks ? 1 : 0);
        EXPECT_EQ(ad->_playReviewInfo, nullptr) << "cleared after the launch";
    }
    const auto& log = engine::Analytics::Instance().recent();
    // Four of the six cases were completions (levels 3, 20, 4 and 2); the two failed runs must not
    // be logged as completed.
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const auto& e) { return e["event"] == "level_completed"; }),
              4);
}

TEST_F(GameAdTest, AFailedReviewRequestLaunchesNothing) {
    auto& review = engine::ReviewService::Instance();
    review.SetFailRequests(true);
    ad->OnGameFinished(true, 3);
    // The failed request still counts as a request, so the missing launch is due to the failure
    // and not to a request that was never made.
    Frames(3);
    EXPECT_EQ(review.requests(), 1);
    EXPECT_EQ(review.launches(), 0);
}

}  // namespace
