// The sign-in and offline pop-ups: calendar days by local time, seven sign-ins in all, offline
// minutes and their cap, the doubling, and time stamps that must not pay (a clock set back, a
// stamp from the future, garbage in the save); the reward layer's coin burst.
#include <cstdlib>
#include <ctime>

#include "engine/core/log.h"
#include "engine/core/wall_clock.h"
#include "engine/platform/settings_service.h"
#include "game/data/save_manager.h"
#include "game/ui/offline.h"
#include "game/ui/pop_manager.h"
#include "game/ui/reward_ui.h"
#include "game/ui/sign_ui.h"
#include "tests/game/screen_fixture.h"

namespace {

// 2026-03-10 12:00:00 UTC.
constexpr int64_t kNoon = 1773144000;

// Fakes the time zone and the wall clock, writes time stamps straight into the settings, and
// restarts the pop-up manager to see which panels it opens. The clock and the stamps have to be
// set before Restart, because that is when the manager judges them. Panels are then looked up in
// the scene and their buttons clicked, with the fake ads answered by Skip or Finish. The clock
// stands still while frames run, so stamps can be compared exactly.
class PopUpsTest : public ScreenTest {
protected:
    void SetUp() override {
        // Local time three hours ahead of UTC, with no daylight saving.
        const char* tz = std::getenv("TZ");
        // Copied into a string because setenv may invalidate the pointer from getenv. An unset
        // variable is kept apart from an empty one, so TearDown can restore either.
        savedTz = tz ? std::optional<std::string>(tz) : std::nullopt;
        // POSIX counts zones westward, so the minus sign puts local time ahead of UTC.
        setenv("TZ", "UTC-3", 1);
        tzset();
        // Zone and clock are in place before the base fixture starts the game, so whatever reads
        // the time there already sees noon.
        SetNow(kNoon);
        ScreenTest::SetUp();
    }
    void TearDown() override {
        ScreenTest::TearDown();
        engine::SetWallClockForTests({});
        if (savedTz)
            setenv("TZ", savedTz->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    static void SetNow(int64_t utc) {
        // Captured by value, since the function is called long after this one has returned.
        engine::SetWallClockForTests([utc] { return static_cast<double>(utc); });
    }
    // A new process on the same save: the pop-up manager starts over.
    PopManager* Restart() {
        // Only the manager is renewed: the settings, the gold and the scene stay, as the tests
        // rely on stamps surviving the restart.
        PopManager::Instance()->Dispose();
        PopManager* pop = PopManager::Instance();
        pop->Init();
        pop->CheckPopView();
        Frames(2);
        return pop;
    }
    static void SetStamp(const char* key, const std::string& v) {
        engine::Settings().SetString(key, v);
    }
    int Gold() { return DataManager::Instance()->Gold(); }

    std::optional<std::string> savedTz;
};

TEST_F(PopUpsTest, StampsAreWholeNonNegativeNumbersOnly) {
    struct Case {
        const char* text;
        std::optional<int64_t> want;
    };
    // Zero is a valid stamp. A sign, a leading space, trailing letters or an exponent rejects the
    // whole text, and the last case is beyond the int64_t maximum of about 9.2e18.
    for (const Case& c :
         {Case{"0", 0}, Case{"1773144000", kNoon}, Case{"", std::nullopt},
          Case{"-60", std::nullopt}, Case{"12ab", std::nullopt}, Case{" 12", std::nullopt},
          Case{"1e9", std::nullopt}, Case{"99999999999999999999", std::nullopt}})
        EXPECT_EQ(PopManager::ParseStamp(c.text), c.want) << '"' << c.text << '"';
    // 125 x 60 + 59 = 7559 seconds, and the unfinished minute is dropped.
    EXPECT_EQ(PopManager::OfflineMinutes(kNoon - 125 * 60 - 59, kNoon), 125);
    EXPECT_EQ(PopManager::OfflineMinutes(kNoon + 600, kNoon), 0) << "a clock set back";
    EXPECT_EQ(PopManager::LocalSeconds(kNoon), kNoon + 3 * 3600);
}

TEST_F(PopUpsTest, OfflineMinutesScaleWithTheLevelAndStopAtTheCap) {
    // Row 0 grows 0.5 a minute-tenth: 125 minutes give 0.5 x 1250.
    EXPECT_EQ(Offline::Earnings(1, 125), 625);
    EXPECT_EQ(Offline::Earnings(30, 10 * 60), 4800) << "ten hours hit the cap";
    EXPECT_EQ(Offline::Earnings(1, 0), 0);
    EXPECT_EQ(Offline::Earnings(0, 125), 0) << "no row before level 1";
}

TEST_F(PopUpsTest, AFreshInstallationShowsNoOfflinePanel) {
    EXPECT_EQ(scene.FindObjectOfType<Offline>(), nullptr);
    EXPECT_NE(scene.FindObjectOfType<RewardUI>(), nullptr) << "the reward layer is made at start";
    // Half a second past the ten-second period, so the write has happened. The clock has not
    // moved, hence exactly kNoon.
    Seconds(10.5f);
    EXPECT_EQ(engine::Settings().GetString(SaveKeys::LASTONLINETIME, "0"), std::to_string(kNoon))
        << "the online stamp is written every 10 s";
}

TEST_F(PopUpsTest, OfflineGoldCollectedOnceOrDoubledByVideo) {
    SetStamp(SaveKeys::LASTONLINETIME, std::to_string(kNoon - 125 * 60));
    DataManager::Instance()->SetGold(10);
    Restart();
    Offline* panel = scene.FindObjectOfType<Offline>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->total(), 625);
    EXPECT_EQ(TextOf(&panel->sceneObject(), "labelCount"), "625");
    ButtonOf(panel->getDoubleBtn.Get())->Click();
    // An ad skipped first: it must neither pay nor use up the offer, so the same button works
    // again below.
    ads->Skip();
    Frames(1);
    ASSERT_NE(scene.FindObjectOfType<Offline>(), nullptr) << "no reward: the panel stays";
    ButtonOf(panel->getDoubleBtn.Get())->Click();
    EXPECT_EQ(ads->placements.back(), "SignIn_Offline");
    ads->Finish();
    Frames(2);
    // 10 at the start plus 625 doubled gives 1260.
    EXPECT_EQ(Gold(), 10 + 2 * 625);
    EXPECT_EQ(scene.FindObjectOfType<Offline>(), nullptr);
    // Collecting moves the stamp to the present, which leaves no offline minutes for the restart
    // that follows.
    EXPECT_EQ(engine::Settings().GetString(SaveKeys::LASTONLINETIME, "0"), std::to_string(kNoon));

    Restart();
    EXPECT_EQ(scene.FindObjectOfType<Offline>(), nullptr) << "collected time is not paid again";
}

TEST_F(PopUpsTest, TimeStampsThatCannotBeTrustedPayNothing) {
    struct Case {
        std::string stamp;
        const char* says;
    };
    for (const Case& c : {Case{std::to_string(kNoon + 3600), "future"},
                          Case{"yesterday", "not a time stamp"}, Case{"-6000", "not a time"}}) {
        SetStamp(SaveKeys::LASTONLINETIME, c.stamp);
        engine::LogCapture log;
        PopManager* pop = Restart();
        EXPECT_EQ(scene.FindObjectOfType<Offline>(), nullptr) << c.stamp;
        EXPECT_EQ(pop->totalMin(), 0) << c.stamp;
        // Exactly one log line names the key, and its text tells a future stamp from an unreadable
        // one.
        EXPECT_EQ(log.Count(SaveKeys::LASTONLINETIME), 1) << c.stamp;
        EXPECT_EQ(log.Count(c.says), 1) << c.stamp;
    }
    // The sign-in stamp is kept in local seconds, unlike the online stamp, which is UTC. One day
    // is added so that it falls on tomorrow's date.
    for (const std::string& stamp :
         {std::to_string(PopManager::LocalSeconds(kNoon) + 86400), std::string("garbage")}) {
        SetStamp(SaveKeys::SIGNDATE, stamp);
        engine::LogCapture log;
        PopManager* pop = Restart();
        EXPECT_FALSE(pop->CheckSign()) << stamp;
        EXPECT_EQ(log.Count(SaveKeys::SIGNDATE), 1) << stamp;
        // The present replaces it, so the next local day signs again.
        SetNow(kNoon + 86400);
        // If the bad stamp had stayed in the save, a date in the future would go on blocking the
        // sign-in on this day too.
        EXPECT_TRUE(Restart()->CheckSign()) << stamp;
        // Back to noon, so the next stamp is judged from the same present.
        SetNow(kNoon);
    }
}

TEST_F(PopUpsTest, SignInAtLevelThreeTheNextLocalDayAndSevenInAll) {
    // Level ids count from zero: id 1 is level 2, and id 2 below is level 3.
    UserModel::Instance()->SetLevelId(1);
    Game::Instance()->EnterLevel();
    Frames(2);
    EXPECT_EQ(scene.FindObjectOfType<SignUI>(), nullptr) << "level 2 asks nothing";
    UserModel::Instance()->SetLevelId(2);
    Game::Instance()->EnterLevel();
    Frames(2);
    SignUI* sign = scene.FindObjectOfType<SignUI>();
    ASSERT_NE(sign, nullptr);
    EXPECT_EQ(TextOf(&sign->sceneObject(), "LabelCount"), "100") << "day 1 pays row 0";
    const int gold = Gold();
    ButtonOf(sign->btnGet.Get())->Click();
    // The gold is there right after the click, with no frame run; only the panel waits for the
    // coins.
    EXPECT_EQ(Gold(), gold + 100);
    EXPECT_EQ(engine::Settings().GetInt(SaveKeys::SIGNDAY, 0), 1);
    EXPECT_FALSE(Shown(sign->btnGet.Get()));
    EXPECT_EQ(sign->sceneObject().transform().parent()->sceneObject().name(), "Canvas");
    Seconds(1.2f);
    EXPECT_EQ(scene.FindObjectOfType<SignUI>(), nullptr) << "gone once the coins have flown";
    Game::Instance()->EnterLevel();
    Frames(2);
    EXPECT_EQ(scene.FindObjectOfType<SignUI>(), nullptr) << "once a day";

    // Signed at 23:59 local time; the game starts again at 00:01.
    const int64_t localMidnight = (PopManager::LocalSeconds(kNoon) / 86400 + 1) * 86400;
    // Three hours, 10800 s. The sign-in stamp takes local seconds but SetNow takes UTC, so the
    // offset comes off wherever the clock is set.
    const int64_t offset = PopManager::LocalSeconds(kNoon) - kNoon;
    SetStamp(SaveKeys::SIGNDATE, std::to_string(localMidnight - 60));
    // kNoon is 15:00 local time, so the next local midnight is 21:00 UTC and this is 21:01. Only
    // two minutes separate it from the stamp: the calendar day decides, not 24 hours passed.
    SetNow(localMidnight - offset + 60);
    Restart();
    Game::Instance()->EnterLevel();
    Frames(2);
    ASSERT_NE(scene.FindObjectOfType<SignUI>(), nullptr) << "a new local day";
    // Removed without signing, so that the later lookup can find only a newly opened panel.
    scene.Destroy(&scene.FindObjectOfType<SignUI>()->sceneObject());
    Frames(1);

    // Day 7 gives the bow, and then the automatic panel never opens again.
    engine::Settings().SetInt(SaveKeys::SIGNDAY, 6);
    SetNow(localMidnight - offset + 86400 + 60);
    Restart();
    Game::Instance()->EnterLevel();
    Frames(2);
    sign = scene.FindObjectOfType<SignUI>();
    ASSERT_NE(sign, nullptr);
    ButtonOf(sign->btnGet.Get())->Click();
    EXPECT_EQ(engine::Settings().GetInt(SaveKeys::SIGNDAY, 0), 7);
    EXPECT_EQ(DataManager::Instance()->GetWeaponObtainState(2), 1);
    EXPECT_EQ(DataManager::Instance()->GetWeaponUnlockState(2), 1);
    Seconds(1.2f);
    // Two local days after the seventh sign-in, so the date alone would allow another one and only
    // the count keeps the panel shut.
    SetNow(localMidnight - offset + 3 * 86400);
    Restart();
    Game::Instance()->EnterLevel();
    Frames(2);
    EXPECT_EQ(scene.FindObjectOfType<SignUI>(), nullptr) << "seven sign-ins in all";
}

TEST_F(PopUpsTest, AGoldBurstIsFourteenCoinsWhateverTheAmount) {
    RewardUI* layer = PopManager::Instance()->rewardUI.Get();
    ASSERT_NE(layer, nullptr);
    for (int amount : {1, 100000}) {
        const int before = Gold();
        bool done = false;
        PopManager::Instance()->GetGoldReward(amount, {0, 0, 0}, [&] { done = true; });
        EXPECT_EQ(Gold(), before + amount) << "the gold is paid at once";
        // Also fourteen in the second round, not 28: the coins of the first burst do not pile up
        // in the list.
        EXPECT_EQ(layer->goldList.size(), 14u);
        // The two waits bracket the end of the burst: the action has to come after 1.0 s but no
        // later than 1.2 s, the time the sign-in test allows its panel to close.
        Seconds(1.0f);
        EXPECT_FALSE(done);
        Seconds(0.2f);
        EXPECT_TRUE(done) << "the action follows the last pair of coins";
    }
}

}  // namespace
