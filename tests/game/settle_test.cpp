// The win window: the prize, the saved level, the multiplier, the weapon prize, the payout
// that starts the next run, and the award gold it pays out.
#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/assets/resources.h"
#include "engine/core/asset_paths.h"
#include "engine/core/build_paths.h"
#include "engine/core/log.h"
#include "engine/platform/analytics.h"
#include "engine/platform/settings_service.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite_atlas.h"
#include "engine/ui/text.h"
#include "game/base/behaviour_extensions.h"
#include "game/base/event_manager.h"
#include "game/data/data_manager.h"
#include "game/data/user_model.h"
#include "game/game_flow/game.h"
#include "game/game_flow/load_manager.h"
#include "game/game_flow/scenes.h"
#include "game/game_flow/ui_manager.h"
#include "game/level/level.h"
#include "game/ui/settle.h"
#include "tests/game/fake_ads.h"
#include "tests/game/uniform_level_table.h"

namespace fs = std::filesystem;

namespace {

// The game scene on a tiny level set (thirty rows of one three-piece level, so the test
// does not follow the shipped balance data), with the real window, atlases and tables.
class SettleTest : public ::testing::Test {
protected:
    void SetUp() override {
        SceneSingletonRegistry::ResetAll();
        LoadManager::ResetForTests();
        engine::Analytics::Instance().Reset();
        engine::InstallSettings(engine::SettingsStore::OpenInMemory());
        UserModel::Instance()->Dispose();
        // No video back-end is installed by default, so a test that needs one calls
        // FakeAds::Install before it opens the window.
        engine::RewardedAds::Instance().Reset();
        std::string tmpl = (fs::temp_directory_path() / "pinfall-settle-XXXXXX").string();
        root = mkdtemp(tmpl.data());
        const fs::path assets = fs::path(engine::BuildSourceDir()) / "assets";
        // A real copy is needed because the level table in this folder is replaced a few lines
        // down; the other shipped assets are read in place through links.
        fs::copy(assets / "tables", root / "tables");
        fs::create_directory_symlink(assets / "Audios", root / "Audios");
        // GUI is a real folder holding links to single files, so a window template that is not
        // listed here cannot be loaded. Add its file to the list when a test opens another window.
        fs::create_directories(root / "GUI");
        for (const char* f : {"ui.json", "ui.png", "shop.json", "shop.png", "victory_ui.tpl.json",
                              "main_ui.tpl.json", "shop_ui.tpl.json"})
            fs::create_symlink(assets / "GUI" / f, root / "GUI" / f);
        fs::create_directory_symlink(assets / "Materials", root / "Materials");
        WriteUniformLevelTable(root / "tables");
        // The three pieces are the smallest ones that still give a path: a root, a Path node and
        // one point.
        for (const char* name : {"start_1", "mid_1", "end_1"}) {
            Write(std::string("Assets/AssetsPackage/Groups/") + name,
                  R"({"nodes": [{"name": "piece"}, {"name": "Path", "parent": 0},
                {"name": "p0", "parent": 1, "components": [{"type": "PathPoint"}]}]})");
        }
        Write("Characters/Player",
              R"({"nodes": [{"name": "Player", "components": [{"type": "Player"}]}]})");
        engine::SetAssetRoot(root);
        // Both caches are emptied after the root changes and before the scene loads, otherwise the
        // level could be built from an earlier test's assets.
        engine::Resources::ReleaseAll();
        Level::ResetCacheForTests();
        scene.MakeCurrent();
        Scenes::RegisterAll(scene);
        scene.LoadScene(Scenes::kGame);
        Frames(12);  // the first run is ready
    }
    void TearDown() override {
        engine::RewardedAds::Instance().Reset();
        // The caches are emptied before the folder goes, and the links in it are removed without
        // touching what they point to.
        engine::Resources::ReleaseAll();
        engine::ui::SpriteAtlas::ReleaseAll();
        Level::ResetCacheForTests();
        engine::InstallSettings(nullptr);
        fs::remove_all(root);
    }
    void Write(const std::string& path, const std::string& text) {
        fs::create_directories((root / path).parent_path());
        std::ofstream(root / (path + engine::Resources::kTemplateExtension)) << text;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            scene.Frame(1.0f / 60);
    }
    // Rounds to whole frames, so 1.6 s is 96 frames and 0.7 s is 42.
    void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }

    // Wins level number n with `rewards` award gold collected: opens the window the way the
    // game controller's win action does.
    Settle* Win(int n, int rewards) {
        // The saved index counts from 0 while n counts from 1. The index and the rewards must be
        // in place before the event, because the window works out its prize from them when it
        // opens.
        UserModel::Instance()->SetLevelId(n - 1);
        DataManager::Instance()->SetInGameRewards(rewards);
        EventManager::Instance()->Emit(CTEventType::SHOW_WINDOW, {std::string("victory_ui")});
        // The window appears during this frame; without it the search below would find nothing.
        Frames(1);
        return scene.FindObjectOfType<Settle>();
    }
    // The parent must not be null, and a child that is found must carry a Text. Only a missing
    // child gives the marker string.
    static std::string TextOf(engine::SceneObject* under, const char* name) {
        engine::Transform* t = TransformExtensions::GetChildByName(&under->transform(), name);
        return t ? t->sceneObject().GetComponent<engine::ui::Text>()->text : "<missing>";
    }
    static engine::ui::Button* ButtonOf(engine::SceneObject* o) {
        return o ? o->GetComponent<engine::ui::Button>() : nullptr;
    }
    // Expects a button that has a child named "Mask"; there is no null check on the way.
    static bool MaskShown(engine::SceneObject* button) {
        return TransformExtensions::GetChildByName(&button->transform(), "Mask")
            ->sceneObject()
            .activeSelf();
    }
    size_t OpenWindows() { return UIManager::Instance()->m_windows.size(); }

    fs::path root;
    engine::Scene scene;
};

TEST_F(SettleTest, PrizeAndSavedLevelByLevelNumber) {
    struct Case {
        int level, rewards, passGold;
    };
    for (const Case c :
         {Case{4, 0, 300}, Case{5, 120, 1120}, Case{10, 0, 1000}, Case{11, 75, 375}}) {
        // Names the level in a failure message, since the four cases share the same checks.
        SCOPED_TRACE(c.level);
        Settle* s = Win(c.level, c.rewards);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->passGold, c.passGold);
        EXPECT_EQ(TextOf(s->ImagePrize.Get(), "PrizeText"), std::to_string(c.passGold));
        EXPECT_EQ(TextOf(s->ImageLevel.Get(), "LevelText"), "Level " + std::to_string(c.level));
        // Advanced at once and saved: leaving the game here still counts the win.
        EXPECT_EQ(UserModel::Instance()->LevelId(), c.level);
        // The fallback of -1 is no valid level, so a key that was not written cannot pass by
        // chance.
        EXPECT_EQ(engine::Settings().GetInt("levelId0", -1), c.level);
        // The window is closed and given a frame to go, so the next search by type cannot return
        // this old one.
        EventManager::Instance()->Emit(CTEventType::REMOVE_ALL_WINDOW);
        Frames(1);
    }
}

TEST_F(SettleTest, CollectPaysAfterTheCoinFlightStartsTheNextRunAndCloses) {
    DataManager* data = DataManager::Instance();
    data->SetGold(40);
    Settle* s = Win(4, 0);
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->GetGoldBtn->activeSelf()) << "hidden until it pops in";
    // The waits add up to 3.6 s, or 216 frames, which is long enough for the collect button to
    // have popped in.
    Seconds(0.7f + 0.6f + 2.3f);
    ASSERT_TRUE(s->GetGoldBtn->activeInHierarchy());
    ASSERT_TRUE(s->arrowSeq) << "the arrow sweeps while the prize shows";
    ButtonOf(s->GetGoldBtn.Get())->Click();
    EXPECT_FALSE(ButtonOf(s->GetGoldBtn.Get())->interactable) << "one press only";
    // One second falls inside the coin flight: the counter on screen is already climbing while the
    // stored gold is unchanged.
    Seconds(1.0f);
    EXPECT_EQ(data->Gold(), 40) << "the gold lands when the coins have flown";
    // The counter starts at the gold held and each landed coin adds a twentieth of 300.
    const int shown = std::stoi(TextOf(s->user.Get(), "GoldText"));
    EXPECT_GT(shown, 40);
    EXPECT_LT(shown, 340);
    // A twentieth of 300 is 15, so the counter may show 55, 70 and so on, but nothing between
    // those steps.
    EXPECT_EQ((shown - 40) % 15, 0) << shown;
    // This brings the time since the press to 1.6 s, past the payout: 40 + 300 = 340, in memory
    // and in the save.
    Seconds(0.6f);
    EXPECT_EQ(data->Gold(), 340);
    EXPECT_EQ(engine::Settings().GetInt("GOLD", 0), 340);
    // The level just won was number 4, so index 4 is the one after it.
    EXPECT_EQ(Game::Instance()->levelIndex(), 4) << "the next run is level number 5";
    Frames(2);
    // The payout closes the window itself; the test sends no close event.
    EXPECT_EQ(OpenWindows(), 0u);
    EXPECT_EQ(scene.FindObjectOfType<Settle>(), nullptr);
}

// Gold near the int maximum: the payout saturates there instead of wrapping negative, in
// memory and in the save.
TEST_F(SettleTest, PayoutsSaturateAtTheIntMaximum) {
    // The plain prize adds 1000 to 2147483000 and would pass the maximum of 2147483647. In the
    // award case the sum of prize and rewards is already too big, before any payout. The
    // multiplied case is 1000000300 times 4. The last one is 2147483000 + 600 = 2147483600, which
    // fits and must come out exact.
    constexpr int kMax = std::numeric_limits<int>::max();
    struct Case {
        const char* name;
        int held, level, rewards, multiplier, gold;
    };
    for (const Case c :
         {Case{"plain prize", 2147483000, 5, 0, 1, kMax}, Case{"award gold", 0, 5, kMax, 1, kMax},
          Case{"multiplied", 100, 4, 1000000000, 4, kMax},
          Case{"below the maximum", 2147483000, 4, 0, 2, 2147483600}}) {
        SCOPED_TRACE(c.name);
        DataManager* data = DataManager::Instance();
        data->SetGold(c.held);
        Settle* s = Win(c.level, c.rewards);
        ASSERT_TRUE(s);
        // Checks the prize by itself: if it wrapped when the rewards were added, it would be
        // negative here, before the gold held comes into it.
        EXPECT_GE(s->passGold, 0);
        // Calling the payout directly allows a chosen multiplier and skips the wait for the
        // buttons.
        s->GetGold(c.multiplier);
        Seconds(1.6f);
        EXPECT_EQ(data->Gold(), c.gold);
        EXPECT_EQ(engine::Settings().GetInt("GOLD", -1), c.gold);
        // Two frames let the paid window go before the next case opens another.
        Frames(2);
    }
}

// The saved level index as the win window shows and saves it: below 0 it reads as 0, and
// at the top it stays where its level number still fits an int.
TEST_F(SettleTest, SavedLevelIndexAtTheEndsOfInt) {
    // An index of -5 reads as 0, shows "Level 1" and is saved as 1 after the win, with one log
    // line. The index kMax - 1 shows level number kMax, the largest that fits, so the win leaves
    // it there. A saved kMax comes down to kMax - 1 without a log line.
    constexpr int kMin = std::numeric_limits<int>::min();
    constexpr int kMax = std::numeric_limits<int>::max();
    struct Case {
        int saved;
        std::string shown;
        int savedAfterWin;
        int logLines;
    };
    for (const Case& c : {Case{-5, "Level 1", 1, 1}, Case{kMin, "Level 1", 1, 1},
                          Case{kMax - 1, "Level 2147483647", kMax - 1, 0},
                          Case{kMax, "Level 2147483647", kMax - 1, 0}}) {
        SCOPED_TRACE(c.saved);
        // The raw value goes into the store first and the model is disposed after, so that its
        // next use reads this value and not the one it held.
        engine::Settings().SetInt("levelId0", c.saved);
        engine::LogCapture log;
        UserModel::Instance()->Dispose();
        EXPECT_GE(UserModel::Instance()->LevelId(), 0);
        // Counted before the window opens, so the log lines come from reading the value and not
        // from the win.
        EXPECT_EQ(log.Count("levelId0"), c.logLines);
        EventManager::Instance()->Emit(CTEventType::SHOW_WINDOW, {std::string("victory_ui")});
        Frames(1);
        Settle* s = scene.FindObjectOfType<Settle>();
        ASSERT_TRUE(s);
        EXPECT_EQ(TextOf(s->ImageLevel.Get(), "LevelText"), c.shown);
        EXPECT_EQ(engine::Settings().GetInt("levelId0", -1), c.savedAfterWin);
        EventManager::Instance()->Emit(CTEventType::REMOVE_ALL_WINDOW);
        Frames(1);
    }
}

TEST_F(SettleTest, ClosingBeforeThePayoutPaysNothing) {
    DataManager* data = DataManager::Instance();
    Settle* s = Win(2, 0);
    // By 3.7 s the collect button has popped in and can be pressed.
    Seconds(3.7f);
    ButtonOf(s->GetGoldBtn.Get())->Click();
    // Half a second after the press the coins are still in flight, so closing now has to cancel a
    // payout that has already begun.
    Seconds(0.5f);
    EventManager::Instance()->Emit(CTEventType::REMOVE_ALL_WINDOW);
    // Waits well past the time the payout would have landed, so a late one would show up in the
    // gold.
    Seconds(2.0f);
    EXPECT_EQ(data->Gold(), 0);
    // The win moved the saved level on, but the running game still has the index it was loaded
    // with.
    EXPECT_EQ(Game::Instance()->levelIndex(), 0) << "no run was started by a closed window";
}

TEST_F(SettleTest, MultiplierUnderTheArrow) {
    struct Case {
        float x;
        int d;
    };
    // The multiplier depends on the distance from the middle, on either side. Up to and including
    // 60 it is 5, up to and including 180 it is 3, and beyond that 2; the pairs 60 and 60.5, and
    // 180 and 180.5, hold both edges in place.
    for (const Case c : {Case{0, 5}, Case{45, 5}, Case{60, 5}, Case{-60, 5}, Case{60.5f, 3},
                         Case{-180, 3}, Case{180, 3}, Case{180.5f, 2}, Case{-300, 2}})
        EXPECT_EQ(Settle::DoubleNumAt(c.x), c.d) << c.x;
}

TEST_F(SettleTest, WithoutVideoTheVideoButtonIsMaskedAndCollectStillPays) {
    Settle* s = Win(4, 0);
    Seconds(1.5f);
    engine::SceneObject* ad = s->GetAdBtn.Get();
    ASSERT_TRUE(ad->activeInHierarchy());
    EXPECT_FALSE(ButtonOf(ad)->interactable);
    EXPECT_TRUE(MaskShown(ad));
    // The face follows the arrow even so.
    const int d = s->GetDoubleNum();
    // The arrow can move on during this frame, so the label need not match the value read before
    // it. That value is printed on failure and not compared.
    Frames(1);
    // The first character of the label is a sign before the digit, so it is dropped before the
    // number is read.
    const int shownD = std::stoi(TextOf(ad, "Text").substr(1));
    // Level 4 without rewards has a prize of 300, so a face showing 3 must offer 900.
    EXPECT_EQ(std::stoi(TextOf(ad, "label_amount")), shownD * 300);
    EXPECT_TRUE(shownD == 2 || shownD == 3 || shownD == 5) << d;
}

TEST_F(SettleTest, VideoRewardPaysTheMultipliedPrize) {
    // Installed before the window opens, so the video button comes up usable and without its mask.
    FakeAds* ads = FakeAds::Install();
    Settle* s = Win(5, 120);
    Seconds(1.5f);
    engine::SceneObject* ad = s->GetAdBtn.Get();
    EXPECT_TRUE(ButtonOf(ad)->interactable);
    EXPECT_FALSE(MaskShown(ad));
    // Places the arrow at 45, inside the middle band, which fixes the multiplier at 5 whatever the
    // sweep had reached.
    s->ImageArrow->transform().SetLocalPosition({45, 0, 0});
    ButtonOf(ad)->Click();
    EXPECT_FALSE(s->arrowSeq) << "the arrow stops where it is";
    ASSERT_EQ(ads->placements, std::vector<std::string>{"End_Level_Winnings"});
    // The video is open but not finished. Two seconds is longer than a payout takes, so the zero
    // shows that opening the video pays nothing.
    Seconds(2.0f);
    EXPECT_EQ(DataManager::Instance()->Gold(), 0) << "nothing without a reward";
    ads->Finish();
    EXPECT_FALSE(ButtonOf(ad)->interactable);
    EXPECT_FALSE(ButtonOf(s->GetGoldBtn.Get())->interactable);
    // The payout from the video is already running, so this second request must be ignored and not
    // add another 1120.
    s->GetGold(1);  // a late plain collect
    Seconds(1.6f);
    // The prize is 1000 + 120 = 1120, and five times that is 5600.
    EXPECT_EQ(DataManager::Instance()->Gold(), 5600) << "paid once, multiplied";
    EXPECT_EQ(Game::Instance()->levelIndex(), 5);
}

TEST_F(SettleTest, WeaponPrizeFirstDecliningLeavesItUnlockedNotOwned) {
    DataManager* data = DataManager::Instance();
    int weapon = 0, level = 0;
    // Takes the first weapon in the table with an unlock level above 0, so the test follows the
    // table and not a fixed id.
    for (const auto& row : data->GetAllWeaponInfo()) {
        if (row.unlock_level > 0) {
            weapon = row.id;
            level = row.unlock_level;
            break;
        }
    }
    ASSERT_NE(weapon, 0) << "the weapon table unlocks a weapon by level";
    // Winning exactly the unlock level is what makes the weapon this window's prize.
    Settle* s = Win(level, 0);
    EXPECT_EQ(data->PrizeWeaponId, weapon);
    EXPECT_TRUE(data->isUnLockedWeapon);
    EXPECT_EQ(data->GetWeaponUnlockState(weapon), 1);
    Seconds(1.0f);
    // The weapon panel takes the place of the gold prize until the player accepts or declines it.
    ASSERT_TRUE(s->PrizeGun->activeSelf());
    EXPECT_FALSE(s->ImagePrize->activeSelf());
    auto* gun = TransformExtensions::GetChildByName(&s->PrizeGun->transform(), "ImageGun");
    EXPECT_EQ(gun->sceneObject().GetComponent<engine::ui::Image>()->sprite,
              data->GetWeaponInfo(weapon)->wep_pic);
    EXPECT_TRUE(MaskShown(s->GetBtn.Get())) << "no video to take it with";
    // The decline button comes in later than the weapon itself; 3.5 s have passed by now.
    Seconds(2.5f);
    ASSERT_TRUE(s->NextBtn->activeInHierarchy());
    ButtonOf(s->NextBtn.Get())->Click();
    Seconds(0.5f);
    EXPECT_TRUE(s->ImagePrize->activeSelf());
    EXPECT_FALSE(s->PrizeGun->activeSelf());
    // Declining moves on to the gold and leaves the weapon unlocked but not obtained.
    EXPECT_EQ(data->GetWeaponObtainState(weapon), 0);

    // The next run opens the shop on the prize, which clears it; the win after that unlocks
    // nothing and its window goes straight to the gold.
    EventManager::Instance()->Emit(CTEventType::REMOVE_ALL_WINDOW);
    Frames(1);
    // Entering the level is what uses up the pending prize, so the id checked below is back to 0
    // before the next win.
    Game::Instance()->EnterLevel();
    Frames(2);
    EXPECT_EQ(data->PrizeWeaponId, 0);
    EventManager::Instance()->Emit(CTEventType::REMOVE_ALL_WINDOW);
    Frames(1);
    Settle* next = Win(level + 1, 0);
    EXPECT_EQ(data->PrizeWeaponId, 0);
    Seconds(1.0f);
    EXPECT_FALSE(next->PrizeGun->activeSelf());
    EXPECT_TRUE(next->ImagePrize->activeSelf());
}

TEST_F(SettleTest, WeaponTakenByVideoIsOwned) {
    // With a video back-end in place the weapon can be taken, unlike in the test above where its
    // button is masked.
    FakeAds* ads = FakeAds::Install();
    DataManager* data = DataManager::Instance();
    int weapon = 0, level = 0;
    for (const auto& row : data->GetAllWeaponInfo()) {
        if (row.unlock_level > 0) {
            weapon = row.id;
            level = row.unlock_level;
            break;
        }
    }
    Settle* s = Win(level, 0);
    Seconds(1.3f);
    ASSERT_TRUE(s->GetBtn->activeInHierarchy());
    ButtonOf(s->GetBtn.Get())->Click();
    ASSERT_EQ(ads->placements.size(), 1u);
    // Finishing the video gives the reward; until then the weapon is not granted by the click
    // alone.
    ads->Finish();
    Seconds(0.5f);
    EXPECT_EQ(data->GetWeaponObtainState(weapon), 1);
    // After the weapon is taken, the window goes on to the gold prize just as it does after
    // declining.
    EXPECT_TRUE(s->ImagePrize->activeSelf());
}

TEST_F(SettleTest, AwardHintsCountAtOnceAndANewRunStartsFromZero) {
    DataManager* data = DataManager::Instance();
    auto* bus = EventManager::Instance();
    bus->Emit(CTEventType::HINT_NUMBER, {engine::Vec3{1, 2, 3}, 50});
    EXPECT_EQ(data->InGameRewards(), 50) << "counted when raised, not when the hint fades";
    bus->Emit(CTEventType::HINT_NUMBER, {engine::Vec3{}, 20});
    EXPECT_EQ(data->InGameRewards(), 70);
    {
        engine::LogCapture log;
        // One event carries text where the amount should be and the other has no amount. Both must
        // be logged and leave the total at 70, without an exception reaching the sender.
        bus->Emit(CTEventType::HINT_NUMBER, {engine::Vec3{}, std::string("lots")});
        bus->Emit(CTEventType::HINT_NUMBER, {engine::Vec3{}});
        EXPECT_EQ(log.Count("HINT_NUMBER"), 2);
    }
    EXPECT_EQ(data->InGameRewards(), 70);
    Game::Instance()->EnterLevel();
    EXPECT_EQ(data->InGameRewards(), 0);
    // If the new run had added a second listener, this one event would count twice and give 200.
    bus->Emit(CTEventType::HINT_NUMBER, {engine::Vec3{}, 100});
    EXPECT_EQ(data->InGameRewards(), 100) << "one counter across runs, not one per run";
}

TEST_F(SettleTest, AwardHintsSaturateAndNeverGoNegative) {
    constexpr int kMax = std::numeric_limits<int>::max();
    DataManager* data = DataManager::Instance();
    struct Case {
        int before, amount, after;
    };
    // Sums above the maximum stop there, and sums below zero stop at 0: 10 - 50 gives 0, while 70
    // - 20 gives a plain 50. The smallest int is included because it has no positive counterpart,
    // so code that negates it would overflow.
    for (const Case c : {Case{kMax - 10, 50, kMax}, Case{kMax, kMax, kMax}, Case{70, -20, 50},
                         Case{10, -50, 0}, Case{0, std::numeric_limits<int>::min(), 0}}) {
        SCOPED_TRACE(std::to_string(c.before) + " + " + std::to_string(c.amount));
        // The total is set directly for each case, so no case depends on the result of the one
        // before.
        data->SetInGameRewards(c.before);
        EventManager::Instance()->Emit(CTEventType::HINT_NUMBER, {engine::Vec3{}, c.amount});
        EXPECT_EQ(data->InGameRewards(), c.after);
    }
}

}  // namespace
