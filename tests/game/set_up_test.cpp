// The settings drawer: open and close by the gear with presses ignored while it moves,
// SETUP_CLOSE, the saved switches, the restart and the privacy button.
#include "game/ui/set_up.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/base/cfg.h"
#include "game/data/save_manager.h"
#include "game/game_flow/ui_manager.h"
#include "game/ui/main_ui.h"
#include "tests/game/screen_fixture.h"

namespace {

// Inside this class the plain name SetUp means the fixture's own method, so the drawer type has to
// be written with a leading ::.
class SetUpTest : public ScreenTest {
protected:
    ::SetUp* drawer() { return scene.FindObjectOfType<::SetUp>(); }
    float BgHeight() {
        return drawer()->ImageBg->GetComponent<engine::ui::RectTransform>()->sizeDelta.y;
    }
};

TEST_F(SetUpTest, GearOpensWithASecondPressIgnoredWhileItMoves) {
    ::SetUp* s = drawer();
    ASSERT_NE(s, nullptr);
    // The resting position is read at run time and later positions are compared with it, so the
    // test does not depend on the layout's numbers.
    const float closedY = s->ImageDrawer->transform().localPosition().y;
    ButtonOf(s->SetUpBtn.Get())->Click();
    // Six frames in, the drawer is still moving. If the second press counted, the drawer would be
    // on its way back and the open checks below would fail.
    Seconds(0.1f);
    ButtonOf(s->SetUpBtn.Get())->Click();  // ignored
    Seconds(0.3f);
    EXPECT_TRUE(s->isOpenDrawer);
    // Opening moves the drawer down, so its y drops by the slide distance. The tolerance allows
    // for rounding in the animation.
    EXPECT_NEAR(s->ImageDrawer->transform().localPosition().y, closedY - ::SetUp::kSlide, 1);
    EXPECT_NEAR(BgHeight(), ::SetUp::kOpenHeight, 0.5f);
    EXPECT_NEAR(s->SetUpBtn->transform().localEulerAngles().z, 145, 0.5f);
    EventManager::Instance()->Emit(CTEventType::SETUP_CLOSE);
    Seconds(0.3f);
    EXPECT_FALSE(s->isOpenDrawer);
    EXPECT_NEAR(s->ImageDrawer->transform().localPosition().y, closedY, 1);
    EXPECT_NEAR(BgHeight(), ::SetUp::kClosedHeight, 0.5f);
    EventManager::Instance()->Emit(CTEventType::SETUP_CLOSE);  // closed: nothing happens
    Seconds(0.3f);
    EXPECT_FALSE(s->isOpenDrawer);
    EXPECT_NEAR(s->ImageDrawer->transform().localPosition().y, closedY, 1);
}

TEST_F(SetUpTest, SwitchesAreSavedAndShowTheirState) {
    ::SetUp* s = drawer();
    DataManager* data = DataManager::Instance();
    ASSERT_EQ(data->AudioOpen(), 1);
    ButtonOf(s->AudioBtn.Get())->Click();
    EXPECT_EQ(data->AudioOpen(), 0);
    EXPECT_EQ(s->AudioBtn->GetComponent<engine::ui::Image>()->sprite, "ui_Sound_0");
    // The fallback here is 1, so a value that was not saved would read as 1 and fail.
    EXPECT_EQ(engine::Settings().GetInt(SaveKeys::AUDIOOPEN, 1), 0) << "saved";
    ButtonOf(s->VibrationBtn.Get())->Click();
    EXPECT_EQ(data->VibrationOpen(), 0);
    EXPECT_EQ(s->VibrationBtn->GetComponent<engine::ui::Image>()->sprite, "ui_Haptic_0");
    ButtonOf(s->VibrationBtn.Get())->Click();
    EXPECT_EQ(s->VibrationBtn->GetComponent<engine::ui::Image>()->sprite, "ui_Haptic_1");
}

TEST_F(SetUpTest, RestartClosesTheWindowsRebuildsTheLevelAndClosesTheDrawer) {
    ::SetUp* s = drawer();
    ButtonOf(s->SetUpBtn.Get())->Click();
    Seconds(0.3f);
    EventManager::Instance()->Emit(CTEventType::SHOW_WINDOW, {std::string("victory_ui")});
    Frames(1);
    ASSERT_FALSE(UIManager::Instance()->m_windows.empty());
    // The run is put into the Gaming state first, so that the check after the restart shows a real
    // change.
    StartRun();
    ButtonOf(s->RefreshBtn.Get())->Click();
    Seconds(0.3f);
    EXPECT_TRUE(UIManager::Instance()->m_windows.empty());
    EXPECT_NE(Game::Instance()->GetState(), GameState::Gaming) << "a new run waits for a touch";
    EXPECT_FALSE(s->isOpenDrawer);
}

TEST_F(SetUpTest, PrivacyButtonOpensThePrivacyPageOrTheTesterPanel) {
    ::SetUp* s = drawer();
    ButtonOf(s->PrivaceBtn.Get())->Click();
    const auto& log = engine::Analytics::Instance().recent();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back()["event"], "privacy_page");
    EXPECT_NE(log.back()["file"].get<std::string>().find("privacy.txt"), std::string::npos);
    std::vector<std::string> shown;
    // The listener is added after the first press, so the list holds just what the second press
    // asks for.
    EventManager::Instance()->On(CTEventType::SHOW_WINDOW, CallBack([&](const EventArgs& a) {
                                     shown.push_back(std::any_cast<std::string>(a[0]));
                                 }));
    // The flag sits on the shared configuration object, so it is on for this one click and put
    // back straight after.
    Cfg::Instance()->isCanSelectLV = true;
    ButtonOf(s->PrivaceBtn.Get())->Click();
    Cfg::Instance()->isCanSelectLV = false;
    // Comparing the whole list also rules out a second window request from the same press.
    EXPECT_EQ(shown, std::vector<std::string>{"select_lv_ui"});
}

}  // namespace
