// The upgrade panel on the HUD from level 6: levels and prices, gold or video purchase, "MAX",
// the player told of new skill levels, and the one-time tutorial.
#include "game/ui/upgrade.h"
#include "engine/platform/settings_service.h"
#include "engine/ui/text.h"
#include "game/data/save_manager.h"
#include "tests/game/screen_fixture.h"

namespace {

using Skill = Upgrade::Skill;

// Drives the upgrade panel through its buttons and checks the labels, the stored levels, the gold
// and the tutorial mask. A test sets the video state and any starting levels first, then calls
// Panel, which enters the level and returns the panel or null. Clicks then either spend gold or
// start a video on the fixture's ads object, which the test ends with Finish or Skip. Changes in
// video availability are given a frame to reach the buttons. skillEvents counts the SKILL_UPDATA
// events raised since Panel returned.
class UpgradeTest : public ScreenTest {
protected:
    // The panel as the player finds it at level 6 with this much gold.
    Upgrade* Panel(int gold) {
        // Gold and level are in place before EnterLevel, so the panel first appears in the state
        // under test.
        DataManager::Instance()->SetGold(gold);
        // Level ids count from zero, so id 5 is level 6.
        UserModel::Instance()->SetLevelId(5);
        Game::Instance()->EnterLevel();
        Frames(3);
        Upgrade* u = scene.FindObjectOfType<Upgrade>();
        if (u) {
            skillEvents = 0;
            // Subscribing only once the panel is up keeps events raised while the level opens out
            // of the count.
            skillSub.emplace(CTEventType::SKILL_UPDATA,
                             CallBack([this](const EventArgs&) { ++skillEvents; }));
        }
        return u;
    }
    static std::string Label(const engine::ui::Text* t) { return t ? t->text : "<none>"; }
    static void Click(engine::SceneObject* o) { ButtonOf(o)->Click(); }

    int skillEvents = 0;
    // Optional because the subscription begins in Panel, not when the fixture is constructed.
    std::optional<EventSubscription> skillSub;
};

// Both sides of the threshold are covered: the starting level has no panel object at all, while
// during a run the object still exists and is merely inactive.
TEST_F(UpgradeTest, HiddenBeforeLevelSixShownFromIt) {
    Frames(2);
    EXPECT_EQ(scene.FindObjectOfType<Upgrade>(), nullptr) << "level 1 shows no panel";
    Upgrade* u = Panel(0);
    ASSERT_NE(u, nullptr);
    StartRun();
    EXPECT_FALSE(u->sceneObject().activeSelf()) << "the run hides it";
}

// Each price belongs to the next level, not to the one shown: the speed label reads Lv.1 beside
// the 100 that level 2 costs.
TEST_F(UpgradeTest, FreshInstallationLevelsPricesAndTutorial) {
    Upgrade* u = Panel(0);
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(Label(u->speedLvl.Get()), "Lv.1");
    EXPECT_EQ(Label(u->powerLvl.Get()), "Lv.1");
    EXPECT_EQ(Label(u->offlineLvl.Get()), "Lv.1");
    EXPECT_EQ(Label(u->speedCost.Get()), "100");    // speed row level 2
    EXPECT_EQ(Label(u->powerCost.Get()), "120");    // power row level 2
    EXPECT_EQ(Label(u->offlineCost.Get()), "150");  // offline row at position 1
    EXPECT_TRUE(u->tutorialOn());
    EXPECT_TRUE(Shown(u->mask.Get()));
    EXPECT_TRUE(Shown(u->guidFinger.Get()));
}

// 100 gold against a price of 100 tests the boundary: equal is enough, and the purchase leaves
// exactly 0. The price shown then moves on to 120, the cost of the following level.
TEST_F(UpgradeTest, GoldEqualToThePriceBuysWithGoldAndTellsThePlayer) {
    Upgrade* u = Panel(100);
    ASSERT_NE(u, nullptr);
    engine::SceneObject* speed = u->speedBtn.Get();
    EXPECT_TRUE(Shown(Child(speed, "cost")));
    EXPECT_FALSE(Shown(Child(speed, "adupdate")));
    EXPECT_TRUE(ButtonOf(speed)->interactable);
    Click(speed);
    EXPECT_EQ(DataManager::Instance()->WeaponSpeedSkillLevelId(), 2);
    EXPECT_EQ(DataManager::Instance()->Gold(), 0);
    EXPECT_EQ(skillEvents, 1);
    EXPECT_EQ(Label(u->speedLvl.Get()), "Lv.2");
    EXPECT_EQ(Label(u->speedCost.Get()), "120");
    EXPECT_TRUE(ads->placements.empty()) << "no video for a paid upgrade";
    EXPECT_FALSE(u->tutorialOn());
    EXPECT_FALSE(Shown(u->mask.Get()));
    // The finished tutorial is also written to the settings, not just held in the panel.
    EXPECT_EQ(engine::Settings().GetInt(SaveKeys::ISUPGRADEOK, 0), 1);
}

// 99 gold is below all three first prices, 100, 120 and 150, so every button here depends on a
// video.
TEST_F(UpgradeTest, ShortOfGoldTheButtonTurnsIntoAVideoButton) {
    // Set before Panel, so that the button is first seen with no video to play.
    ads->available = false;
    Upgrade* u = Panel(99);
    ASSERT_NE(u, nullptr);
    engine::SceneObject* power = u->powerBtn.Get();
    EXPECT_FALSE(Shown(Child(power, "cost")));
    EXPECT_TRUE(Shown(Child(power, "adupdate")));
    EXPECT_FALSE(ButtonOf(power)->interactable) << "no video ready";
    EXPECT_TRUE(Shown(Child(power, "ImageBg")));

    ads->available = true;
    // One frame is enough for the button to notice that a video has become available.
    Frames(1);
    ASSERT_TRUE(ButtonOf(power)->interactable);
    EXPECT_FALSE(Shown(Child(power, "ImageBg")));
    Click(power);
    ASSERT_FALSE(ads->placements.empty());
    EXPECT_EQ(ads->placements.back(), "Upgrade_Power");
    // Skip ends the video without a reward, so the level must stay at 1 and the button must accept
    // a second try.
    ads->Skip();
    EXPECT_EQ(DataManager::Instance()->WeaponPowerSkillLevelId(), 1) << "no reward, no level";
    Click(power);
    ads->Finish();
    EXPECT_EQ(DataManager::Instance()->WeaponPowerSkillLevelId(), 2);
    EXPECT_EQ(DataManager::Instance()->Gold(), 99) << "a video takes no gold";
    // Two clicks but one event: the skipped video raised none.
    EXPECT_EQ(skillEvents, 1);
    EXPECT_TRUE(u->tutorialOn()) << "only the shooting-speed upgrade ends the tutorial";

    Click(u->offlineBtn.Get());
    ads->Finish();
    EXPECT_EQ(engine::Settings().GetInt(SaveKeys::OFFLINEUPGRADELEVEL, 1), 2);
    EXPECT_EQ(skillEvents, 1) << "the offline upgrade tells the player nothing";
    EXPECT_TRUE(u->tutorialOn());
}

// Speed starts one step below its last level and offline at its last, so one panel shows both the
// step into "MAX" and a button that opens in that state.
TEST_F(UpgradeTest, LastLevelsReadMaxInGreyAndCannotBePressed) {
    DataManager::Instance()->SetWeaponSpeedSkillLevelId(29);
    engine::Settings().SetInt(SaveKeys::OFFLINEUPGRADELEVEL, 30);  // the table has 30 rows
    Upgrade* u = Panel(100000);
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(Label(u->offlineLvl.Get()), "MAX");
    EXPECT_FALSE(ButtonOf(u->offlineBtn.Get())->interactable);
    EXPECT_TRUE(Shown(Child(u->offlineBtn.Get(), "ImageBg")));
    EXPECT_FALSE(Shown(&u->offlineCost->transform().parent()->sceneObject()));
    // The click is sent to a disabled button on purpose, and the stored level must not pass 30.
    Click(u->offlineBtn.Get());
    EXPECT_EQ(engine::Settings().GetInt(SaveKeys::OFFLINEUPGRADELEVEL, 1), 30);

    const int gold = DataManager::Instance()->Gold();
    Click(u->speedBtn.Get());  // the last speed level
    EXPECT_EQ(DataManager::Instance()->WeaponSpeedSkillLevelId(), 30);
    // Only a decrease is required, so the test does not depend on the price of the last level.
    EXPECT_LT(DataManager::Instance()->Gold(), gold);
    EXPECT_EQ(Label(u->speedLvl.Get()), "MAX");
    EXPECT_FLOAT_EQ(u->speedLvl->color.r, 0.5f);
    EXPECT_FALSE(ButtonOf(u->speedBtn.Get())->interactable);
    EXPECT_FALSE(Shown(Child(u->speedBtn.Get(), "cost")));
    // Time has to pass here, since a pulse would show only as a change of scale over several
    // frames.
    Seconds(1.5f);
    EXPECT_FLOAT_EQ(u->speedBtn->transform().localScale().x, 1.0f) << "no pulse at the maximum";
    Click(u->speedBtn.Get());
    EXPECT_EQ(DataManager::Instance()->WeaponSpeedSkillLevelId(), 30);
}

// With 10 gold the speed button depends on a video, so the mask follows the video: absent at
// first, shown a frame after one is ready, hidden again a frame after it goes. The saved flag
// stays 0 throughout because nothing was bought.
TEST_F(UpgradeTest, TheTutorialWaitsUntilItsButtonCanBePressed) {
    // Short of gold with no video, a mask over the screen would leave no way into a run.
    ads->available = false;
    Upgrade* u = Panel(10);
    ASSERT_NE(u, nullptr);
    EXPECT_FALSE(u->tutorialOn());
    EXPECT_FALSE(Shown(u->mask.Get()));
    ads->available = true;
    Frames(1);
    EXPECT_TRUE(u->tutorialOn());
    EXPECT_TRUE(Shown(u->mask.Get()));
    ads->available = false;
    Frames(1);
    EXPECT_FALSE(ButtonOf(u->speedBtn.Get())->interactable) << "the video went away";
    EXPECT_FALSE(Shown(u->mask.Get()));
    EXPECT_EQ(engine::Settings().GetInt(SaveKeys::ISUPGRADEOK, 0), 0) << "not done yet";
}

// 50 gold is short of the 100 needed, so the button starts in its video form. The gold rises to
// 500 while it is held, yet the form changes only in the frame after the release.
TEST_F(UpgradeTest, AHeldButtonIgnoresGoldChangesUntilReleased) {
    ads->available = false;
    Upgrade* u = Panel(50);
    ASSERT_NE(u, nullptr);
    u->OnButtonDown(Skill::Speed);
    DataManager::Instance()->SetGold(500);
    Frames(2);
    EXPECT_TRUE(Shown(Child(u->speedBtn.Get(), "adupdate"))) << "held: not re-checked";
    u->OnButtonUp(Skill::Speed);
    Frames(1);
    EXPECT_TRUE(Shown(Child(u->speedBtn.Get(), "cost")));
}

}  // namespace
