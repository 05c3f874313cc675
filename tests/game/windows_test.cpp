// Every window the game opens by name has a template that opens and closes; the gatling
// offer's free first grant, and its video offer with a decline on every tenth level.
#include "engine/core/log.h"
#include "game/base/cfg.h"
#include "game/base/events.h"
#include "game/game_flow/ui_manager.h"
#include "game/ui/weapon_ui.h"
#include "tests/game/screen_fixture.h"

namespace {

// Opens windows through events or by entering a level, then follows them until they are gone from
// UIManager's list or from the scene. OfferAtLevel switches the gatling offer on through the
// static Cfg string, enters the level and waits for the window. Tests then press its buttons and
// compare the round count with the one read beforehand. The video offer also depends on the
// fixture's ads object, whose availability is set before the level is entered.
class WindowsTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        LinkShipped({"Weapons", "Anim"});
    }
    void TearDown() override {
        // The string is static and would otherwise carry the offer setting into later tests.
        Cfg::ABTestDefault_value = "311111";
        ScreenTest::TearDown();
    }
    // Returns null if no offer has opened 0.3 s after the level is entered. The level number
    // counts from one and the stored id from zero, so level 20 is id 19.
    WeaponUI* OfferAtLevel(int number) {
        Cfg::ABTestDefault_value = "311112";  // digit 5 (from 0): the offer window
        UserModel::Instance()->SetLevelId(number - 1);
        Game::Instance()->EnterLevel();
        Seconds(0.3f);
        return scene.FindObjectOfType<WeaponUI>();
    }
};

TEST_F(WindowsTest, EveryWindowNameOpensAndCloses) {
    for (const char* name : {Cfg::windows::fail, Cfg::windows::victory, Cfg::windows::shop,
                             Cfg::windows::special_weapon, Cfg::windows::select_lv}) {
        // A new capture for each window keeps one window's messages out of the next one's count.
        engine::LogCapture log;
        Events::Emit(Events::ShowWindow{name});
        Frames(2);
        UIManager* ui = UIManager::Instance();
        // Exactly one also shows that the window from the previous pass has left the list.
        ASSERT_EQ(ui->m_windows.size(), 1u) << name;
        engine::SceneObject* window = ui->m_windows.back().Get();
        ASSERT_NE(window, nullptr) << name;
        EXPECT_EQ(window->name(), name);
        EXPECT_EQ(log.Count("not found"), 0) << name;
        Events::Emit(Events::RemoveWindow{window});
        Frames(2);
        EXPECT_TRUE(ui->m_windows.empty()) << name;
        // Leaving the list is not enough: the object must be gone from the canvas too.
        EXPECT_EQ(scene.Find(std::string("Canvas/") + name), nullptr) << name;
    }
}

TEST_F(WindowsTest, LevelTwoGivesTheFirstRoundsFree) {
    WeaponUI* offer = OfferAtLevel(2);
    ASSERT_NE(offer, nullptr);
    EXPECT_TRUE(Shown(offer->ReceiveBtn.Get()));
    EXPECT_FALSE(Shown(offer->RVBtn.Get()));
    EXPECT_FALSE(Shown(offer->Text_warn.Get()));
    // The tenth-level offer shows its decline within 2.5 s, so its absence after 3 s is not just a
    // matter of waiting too briefly.
    Seconds(3);
    EXPECT_FALSE(Shown(offer->NoThanksBtn.Get())) << "no decline for a gift";
    DataManager* data = DataManager::Instance();
    const int rounds = data->GatlingBulletNumber();
    ButtonOf(offer->ReceiveBtn.Get())->Click();
    EXPECT_EQ(data->FristGatingBullet(), 1);
    EXPECT_EQ(data->GatlingBulletNumber(), rounds + WeaponUI::kGrant);
    Seconds(1.1f);
    EXPECT_EQ(scene.FindObjectOfType<WeaponUI>(), nullptr) << "flown into the HUD button";

    // Enters level 2 again with the offer still switched on; what has changed is that the first
    // grant is now recorded.
    Game::Instance()->EnterLevel();
    Seconds(0.3f);
    EXPECT_EQ(scene.FindObjectOfType<WeaponUI>(), nullptr) << "the free grant comes once";
}

// Levels 20 and 30 would each open an offer. No time passes between the two entries, so the first
// offer is still pending when its level is left, and it must not open on top of the second.
TEST_F(WindowsTest, ALevelLeftAtOnceOpensNoOfferForTheNext) {
    Cfg::ABTestDefault_value = "311112";
    UserModel::Instance()->SetLevelId(19);
    Game::Instance()->EnterLevel();
    UserModel::Instance()->SetLevelId(29);
    Game::Instance()->EnterLevel();
    Seconds(0.3f);
    EXPECT_EQ(UIManager::Instance()->m_windows.size(), 1u) << "one offer, for level 30";
}

TEST_F(WindowsTest, TenthLevelsAskForAVideoAndOfferADecline) {
    // Without a video the button is disabled and masked, which leaves the decline as the way out.
    ads->available = false;
    WeaponUI* offer = OfferAtLevel(20);
    ASSERT_NE(offer, nullptr);
    EXPECT_TRUE(Shown(offer->RVBtn.Get()));
    EXPECT_TRUE(Shown(offer->Text_warn.Get()));
    EXPECT_FALSE(Shown(offer->NoThanksBtn.Get()));
    Frames(1);
    EXPECT_FALSE(ButtonOf(offer->RVBtn.Get())->interactable) << "no video ready";
    EXPECT_TRUE(Shown(Child(offer->RVBtn.Get(), "Mask")));
    Seconds(2.5f);
    ASSERT_TRUE(Shown(offer->NoThanksBtn.Get()));
    const int rounds = DataManager::Instance()->GatlingBulletNumber();
    ButtonOf(offer->NoThanksBtn.Get())->Click();
    Frames(2);
    EXPECT_EQ(scene.FindObjectOfType<WeaponUI>(), nullptr);
    EXPECT_EQ(DataManager::Instance()->GatlingBulletNumber(), rounds) << "declined: nothing";

    ads->available = true;
    offer = OfferAtLevel(10);
    ASSERT_NE(offer, nullptr);
    // Gives the button a frame to see that a video is ready before it is pressed.
    Frames(1);
    ButtonOf(offer->RVBtn.Get())->Click();
    EXPECT_EQ(ads->placements.back(), "Superweapon");
    ads->Finish();
    // The count read before the decline still serves as the base, because declining added nothing.
    EXPECT_EQ(DataManager::Instance()->GatlingBulletNumber(), rounds + WeaponUI::kGrant);
}

}  // namespace
