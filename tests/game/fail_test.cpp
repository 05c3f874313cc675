// The fail window: opened by a death, resurrection by video (counted per level, any number of
// times), the decline that restarts the same level, and a video that grants nothing.
#include "game/ui/fail.h"
#include "game/game_flow/ui_manager.h"
#include "game/player/player.h"
#include "tests/game/screen_fixture.h"

namespace {

// Tests begin with Die() and then step the time by hand, because the window's two buttons appear
// at different moments.
class FailTest : public ScreenTest {
protected:
    // Starts the run, kills the player and waits for the window.
    Fail* Die() {
        Game* game = Game::Instance();
        // After a resurrection the run is already going, so a second death in the same test must
        // not start it again.
        if (game->GetState() != GameState::Gaming) StartRun();
        // Death is set directly on the player's state, with no damage involved. The window needs
        // time to open; a null result means it was not there after 1.7 s.
        game->player->m_state = ActorState::Dead;
        Seconds(1.7f);
        return scene.FindObjectOfType<Fail>();
    }
    bool MaskShown(const engine::SceneObject* b) { return Shown(Child(b, "Mask")); }
};

TEST_F(FailTest, ADeathOpensTheWindowAndTheResurrectionComesFirst) {
    UserModel::Instance()->SetLevelId(2);
    Game::Instance()->EnterLevel();
    Frames(3);
    Fail* f = Die();
    ASSERT_NE(f, nullptr);
    const auto& log = engine::Analytics::Instance().recent();
    EXPECT_EQ(log.back()["event"], "level_failed");
    // The stored level id counts from zero and the reported level from one, so id 2 is sent as 3.
    EXPECT_EQ(log.back()["level"], 3);
    // At 0.8 s after Die() only the resurrection is offered; the next wait brings the total to 2.9
    // s, past the decline's delay.
    Seconds(0.8f);
    EXPECT_TRUE(f->resurrectBtn->activeInHierarchy());
    EXPECT_FALSE(f->NoThankBtn->activeInHierarchy()) << "the decline comes 2 s later";
    Seconds(2.1f);
    EXPECT_TRUE(f->NoThankBtn->activeInHierarchy());
}

TEST_F(FailTest, ResurrectDieAgainAndResurrectAgain) {
    DataManager* data = DataManager::Instance();
    // The count for the level is kept between deaths, so after round n it equals n, and the button
    // must still be usable in round 2.
    for (int n = 1; n <= 2; ++n) {
        SCOPED_TRACE("resurrection " + std::to_string(n));
        Fail* f = Die();
        ASSERT_NE(f, nullptr);
        Seconds(0.8f);
        EXPECT_TRUE(ButtonOf(f->resurrectBtn.Get())->interactable);
        EXPECT_FALSE(MaskShown(f->resurrectBtn.Get()));
        ButtonOf(f->resurrectBtn.Get())->Click();
        ASSERT_EQ(ads->placements.back(), "Level_Revive");
        // Reports opened, rewarded and closed for the placement just recorded, so the click has to
        // come first.
        ads->Finish();
        Frames(2);
        EXPECT_EQ(data->GetResurrectTimesByLevel(1), n);
        EXPECT_EQ(Game::Instance()->GetState(), GameState::Gaming);
        EXPECT_EQ(scene.FindObjectOfType<Fail>(), nullptr);
    }
}

TEST_F(FailTest, WithoutAVideoTheButtonIsMaskedAndTheDeclineRestartsTheLevel) {
    // Set before the death, so the window finds no video when it opens.
    ads->available = false;
    UserModel::Instance()->SetLevelId(6);
    Game::Instance()->EnterLevel();
    Frames(3);
    DataManager::Instance()->SetInGameRewards(120);
    Fail* f = Die();
    ASSERT_NE(f, nullptr);
    Seconds(3);
    EXPECT_FALSE(ButtonOf(f->resurrectBtn.Get())->interactable);
    EXPECT_TRUE(MaskShown(f->resurrectBtn.Get()));
    // A click on a button that is not interactable must not request a video, hence the empty
    // placement list.
    ButtonOf(f->resurrectBtn.Get())->Click();
    EXPECT_TRUE(ads->placements.empty());
    ButtonOf(f->NoThankBtn.Get())->Click();
    Frames(3);
    EXPECT_EQ(scene.FindObjectOfType<Fail>(), nullptr);
    EXPECT_EQ(UserModel::Instance()->LevelId(), 6) << "the same level again";
    EXPECT_EQ(DataManager::Instance()->InGameRewards(), 0);
    EXPECT_NE(Game::Instance()->GetState(), GameState::End);
    // Level id 6 is level 7 in this count, and declining must not add to it.
    EXPECT_EQ(DataManager::Instance()->GetResurrectTimesByLevel(7), 0);
}

TEST_F(FailTest, AVideoWithoutTheRewardLeavesTheWindowWorking) {
    Fail* f = Die();
    Seconds(3);
    ButtonOf(f->resurrectBtn.Get())->Click();
    ads->Skip();
    Frames(2);
    // Compares with the old pointer: the same window has to survive the skipped video, not a new
    // one opened in its place.
    ASSERT_EQ(scene.FindObjectOfType<Fail>(), f);
    EXPECT_EQ(Game::Instance()->GetState(), GameState::End);
    EXPECT_EQ(DataManager::Instance()->GetResurrectTimesByLevel(1), 0);
    ButtonOf(f->NoThankBtn.Get())->Click();
    Frames(2);
    EXPECT_EQ(scene.FindObjectOfType<Fail>(), nullptr);
    // A reward arriving after the decline revives nothing.
    ads->Finish();
    // Finish() could still report the placement of the earlier click, as the list keeps it after
    // the decline; the count must stay at zero.
    EXPECT_EQ(DataManager::Instance()->GetResurrectTimesByLevel(1), 0);
}

}  // namespace
