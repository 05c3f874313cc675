/*
 * Plays rewarded videos through LocalAdBackend and checks the order of the notifications that
 * RewardedAds sends. The fixture turns the callbacks into text lines in notes, so a test can
 * compare a whole course of events with a list. A test installs a backend in some mode, shows a
 * video, runs frames to let the countdown and reload pass, and presses the overlay's close button.
 * RewardedAds is a singleton shared by the tests, so its state has to be reset between them.
 */
#include "engine/ads/local_ads.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/asset_paths.h"
#include "engine/core/build_paths.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_components.h"
#include "engine/ui/ui_system.h"

using namespace engine;

namespace {

class LocalAdsTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetAssetRoot(std::filesystem::path(engine::BuildSourceDir()) / "assets");
        ui::RegisterUiComponents();
        scene.MakeCurrent();
        ui::UiSystem::Of(scene).SetScreenSize(540, 960);
        token = RewardedAds::Instance().AddListener(
            {[this](const std::string& p) { notes.push_back("opened " + p); },
             [this](const std::string& p) { notes.push_back("closed " + p); },
             [this](const std::string& p) { notes.push_back("failed " + p); },
             [this](const std::string& p) { notes.push_back("rewarded " + p); },
             [this](bool on) { notes.push_back(on ? "available" : "unavailable"); }});
    }
    // The listeners capture this fixture while the singleton outlives it, so leaving them
    // registered would let a later test call into a destroyed object. The test that runs without a
    // backend also relies on none being left here.
    void TearDown() override { RewardedAds::Instance().Reset(); }

    // The short times set the scale for the Run calls: a countdown of 1 s and a reload of 0.5 s.
    void Install(LocalAdMode mode) {
        LocalAdSettings s;
        s.mode = mode;
        s.countdownSeconds = 1;
        s.reloadSeconds = 0.5f;
        RewardedAds::Instance().SetBackend(std::make_unique<LocalAdBackend>(s));
    }
    // Frames of real time; the game may stand still meanwhile.
    void Run(float seconds, float timeScale = 0) {
        // With the default scale of 0 game time stands still, so whatever still advances during
        // Run is driven by real time.
        scene.time().timeScale = timeScale;
        for (float t = 0; t < seconds; t += 1.0f / 60)
            scene.Frame(1.0f / 60);
    }
    // A failed ASSERT leaves this helper but not the calling test, which goes on to its next line.
    void Close() {
        AdvertOverlay* overlay = scene.FindObjectOfType<AdvertOverlay>();
        ASSERT_NE(overlay, nullptr);
        ASSERT_NE(overlay->closeButton(), nullptr);
        overlay->closeButton()->Click();
    }

    Scene scene;
    int token = 0;
    std::vector<std::string> notes;
};

TEST_F(LocalAdsTest, ReadyPlaysCountsDownRewardsThenComesBackAfterTheReload) {
    Install(LocalAdMode::Ready);
    auto& ads = RewardedAds::Instance();
    ASSERT_TRUE(ads.IsRewardedVideoAvailable());
    ads.ShowRewardedVideo("Level_Revive");
    // Availability drops inside the show call, before a frame has run.
    EXPECT_FALSE(ads.IsRewardedVideoAvailable());
    Run(0.5f);
    EXPECT_EQ(notes, (std::vector<std::string>{"unavailable", "opened Level_Revive"}));
    ASSERT_NE(scene.FindObjectOfType<AdvertOverlay>(), nullptr);
    // 0.5 + 0.7 = 1.2 s in total, past the 1 s countdown. The reward comes while the overlay is
    // still open, ahead of the closing note.
    Run(0.7f);  // the countdown runs in real time although the game's time scale is 0
    EXPECT_EQ(notes.back(), "rewarded Level_Revive");
    Close();
    Run(0.1f);
    EXPECT_EQ(notes.back(), "closed Level_Revive");
    EXPECT_EQ(scene.FindObjectOfType<AdvertOverlay>(), nullptr);
    EXPECT_FALSE(ads.IsRewardedVideoAvailable());
    // The 0.1 s since closing was short of the 0.5 s reload; another 0.6 s passes it.
    Run(0.6f, 1);
    EXPECT_TRUE(ads.IsRewardedVideoAvailable());
    EXPECT_EQ(notes.back(), "available");
}

TEST_F(LocalAdsTest, ClosingBeforeTheCountdownEndsEarnsNothing) {
    Install(LocalAdMode::Ready);
    RewardedAds::Instance().ShowRewardedVideo("Shop_Gun");
    Run(0.3f);
    Close();
    // Long enough for the countdown and the reload to have finished, so a late reward would show
    // up in notes. Counting single lines leaves room for the availability notes in between.
    Run(2);
    EXPECT_EQ(std::count(notes.begin(), notes.end(), "rewarded Shop_Gun"), 0);
    EXPECT_EQ(std::count(notes.begin(), notes.end(), "closed Shop_Gun"), 1);
}

struct ModeCase {
    LocalAdMode mode;
    bool availableAtStart;
    std::vector<std::string> notesAfterShowAndClose;
};

TEST_F(LocalAdsTest, EachModeDrivesItsBranch) {
    const ModeCase cases[] = {
        {LocalAdMode::None, false, {"failed P"}},
        {LocalAdMode::Fail, true, {"failed P"}},
        {LocalAdMode::NoReward, true, {"unavailable", "opened P", "closed P"}},
        {LocalAdMode::Ready, true, {"unavailable", "opened P", "rewarded P", "closed P"}},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(ToString(c.mode));
        notes.clear();
        Install(c.mode);
        EXPECT_EQ(RewardedAds::Instance().IsRewardedVideoAvailable(), c.availableAtStart);
        RewardedAds::Instance().ShowRewardedVideo("P");
        Run(1.5f);
        // The None and Fail modes open no overlay, so there is nothing to close. In the other two
        // modes 1.5 s has outlasted the 1 s countdown.
        if (AdvertOverlay* overlay = scene.FindObjectOfType<AdvertOverlay>()) {
            EXPECT_TRUE(overlay->countdownDone());
            Close();
        }
        // Stays below the 0.5 s reload, otherwise an "available" line would follow the closing
        // note and break the comparison.
        Run(0.1f);
        EXPECT_EQ(notes, c.notesAfterShowAndClose);
    }
}

TEST_F(LocalAdsTest, WithoutABackEndNothingIsAvailableAndAShowFails) {
    EXPECT_FALSE(RewardedAds::Instance().IsRewardedVideoAvailable());
    RewardedAds::Instance().ShowRewardedVideo("P");
    EXPECT_EQ(notes, (std::vector<std::string>{"failed P"}));
}

TEST(LocalAdMode, ParsesTheFourNamesOnly) {
    EXPECT_EQ(ParseLocalAdMode("ready"), LocalAdMode::Ready);
    EXPECT_EQ(ParseLocalAdMode("none"), LocalAdMode::None);
    EXPECT_EQ(ParseLocalAdMode("noreward"), LocalAdMode::NoReward);
    EXPECT_EQ(ParseLocalAdMode("fail"), LocalAdMode::Fail);
    // Matching is case sensitive, so a capital letter is enough to be refused.
    EXPECT_EQ(ParseLocalAdMode("Ready"), std::nullopt);
    EXPECT_EQ(ParseLocalAdMode(""), std::nullopt);
}

}  // namespace
