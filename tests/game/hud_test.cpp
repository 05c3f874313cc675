// The HUD: made once, re-initialised per run, the in-run layout, floating gold hints, the
// gatling video button by its rule, the boss warning and the shop's hide and show.
#include "engine/anim/tween_engine.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/base/cfg.h"
#include "game/player/player.h"
#include "game/ui/hint.h"
#include "game/ui/main_ui.h"
#include "tests/game/screen_fixture.h"

namespace {

// Works on the HUD of a running game scene and drives it by events, clicks and state changes,
// mostly checking which controls are shown.
class HudTest : public ScreenTest {
protected:
    void TearDown() override {
        // A static that the gatling test changes; without this the value would carry over into
        // later tests.
        Cfg::ABTestDefault_value = "311111";
        ScreenTest::TearDown();
    }
    // Looks the HUD up afresh on each call, so comparing it with an earlier pointer shows whether
    // it was rebuilt. The cast is unchecked and relies on mainUI holding a MainUI.
    MainUI* hud() { return static_cast<MainUI*>(Game::Instance()->mainUI.Get()); }
    std::string SpriteOf(const engine::SceneObject* o) {
        return o->GetComponent<engine::ui::Image>()->sprite;
    }
    // Counts only active children directly under the HUD, so a switched-off hint does not count.
    int Hints() {
        int n = 0;
        for (engine::Transform* c : hud()->transform().children())
            if (c->sceneObject().name() == "Hint" && c->sceneObject().activeSelf()) ++n;
        return n;
    }
};

TEST_F(HudTest, MadeOnceUnderTheCanvasAndReinitialisedEachRun) {
    MainUI* first = hud();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->sceneObject().name(), "main_ui");
    EXPECT_EQ(first->transform().parent()->sceneObject().name(), "Canvas");
    EXPECT_EQ(TextOf(&first->sceneObject(), "LevelText"), "Level 1");
    EXPECT_TRUE(Shown(first->guide.Get()));
    EXPECT_TRUE(Shown(first->shopBtn.Get()));
    EXPECT_FALSE(Shown(first->ImageLevel.Get()));
    // Kept to compare after re-initialising: a second pulse started over the first would show up
    // as a different handle.
    const auto pulse = first->guideSeq;
    ASSERT_TRUE(pulse);
    // The stored id counts from zero while the label counts from one, so 6 reads "Level 7".
    UserModel::Instance()->SetLevelId(6);
    Game::Instance()->EnterLevel();
    first->Init();  // twice without a run in between
    Frames(2);
    EXPECT_EQ(hud(), first) << "one HUD for the whole game scene";
    EXPECT_EQ(TextOf(&first->sceneObject(), "LevelText"), "Level 7");
    EXPECT_EQ(first->guideSeq, pulse) << "a single guide pulse";
    EXPECT_EQ(scene.FindObjectsOfType<MainUI>().size(), 1u);
}

TEST_F(HudTest, TheFirstTouchSwitchesToTheRunLayoutAndReportsTheStart) {
    MainUI* h = hud();
    StartRun();
    EXPECT_FALSE(Shown(h->shopBtn.Get()));
    EXPECT_TRUE(Shown(h->ImageLevel.Get()));
    EXPECT_TRUE(Shown(h->guide.Get())) << "the guide goes half a second later";
    // The bound is far above anything the scene clock reaches in a test, so the start time must
    // come from the wall clock.
    EXPECT_GT(DataManager::Instance()->enterLevelTime, 1.6e9);
    Seconds(0.6f);
    EXPECT_FALSE(Shown(h->guide.Get()));
    const auto& log = engine::Analytics::Instance().recent();
    ASSERT_FALSE(log.empty());
    // The start has to be the newest event in the log, and its level is numbered from one like the
    // label.
    EXPECT_EQ(log.back()["event"], "level_started");
    EXPECT_EQ(log.back()["level"], 1);
    // No frame is run before the check, so the layout must react to the state change itself.
    Game::Instance()->SetState(GameState::End);
    EXPECT_FALSE(Shown(h->ImageLevel.Get()));
}

TEST_F(HudTest, AHintAtTheZeroPositionSitsAtTheCentreCountsAtOnceAndFades) {
    // A zero vector stands for no position: the hint goes to the middle of the screen instead of
    // being placed from a world point.
    EventManager::Instance()->Emit(CTEventType::HINT_NUMBER, {engine::Vec3{}, 50});
    // The gold is added when the event is sent, not when the hint has faded, so a run that ends
    // early loses nothing.
    EXPECT_EQ(DataManager::Instance()->InGameRewards(), 50);
    ASSERT_EQ(Hints(), 1);
    engine::SceneObject* clone = nullptr;
    for (engine::Transform* c : hud()->transform().children())
        if (c->sceneObject().name() == "Hint" && c->sceneObject().activeSelf())
            clone = &c->sceneObject();
    EXPECT_EQ(TextOf(clone, "HintText"), "+50");
    Frames(1);
    // Points into the hint, so it is not touched again after the wait in which the hint
    // disappears.
    const auto* rect = clone->GetComponent<engine::ui::RectTransform>();
    EXPECT_NEAR(rect->anchoredPosition().x, 0, 1e-3);
    EXPECT_LT(rect->anchoredPosition().y, 10) << "rising from the centre";
    Seconds(0.5f);
    EXPECT_GT(rect->anchoredPosition().y, 20);
    Seconds(0.8f);
    EXPECT_EQ(Hints(), 0) << "faded and gone";
    // Two equal hints at the same spot must both count: 50 + 20 + 20 = 90.
    EventManager::Instance()->Emit(CTEventType::HINT_NUMBER, {engine::Vec3{0, 1, 5}, 20});
    EventManager::Instance()->Emit(CTEventType::HINT_NUMBER, {engine::Vec3{0, 1, 5}, 20});
    EXPECT_EQ(DataManager::Instance()->InGameRewards(), 90);
}

TEST_F(HudTest, GatlingButtonFollowsItsRuleAndTheFirstGrantIsFree) {
    struct Case {
        const char* ab;
        int levelIndex;
        bool shown;
    };
    // The strings differ only in their last character. Ending in 1, the button is hidden at level
    // index 0 and shown at 1; ending in 2 or 3, it is hidden at the indexes tried.
    const Case cases[] = {
        {"311111", 0, false}, {"311111", 1, true}, {"311112", 1, false}, {"311113", 4, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ab) + " level index " + std::to_string(c.levelIndex));
        Cfg::ABTestDefault_value = c.ab;
        UserModel::Instance()->SetLevelId(c.levelIndex);
        hud()->Init();
        Frames(1);
        EXPECT_EQ(Shown(hud()->videoAwardBtn.Get()), c.shown);
    }
    // The last case left the button hidden, so a setup that shows it is restored before clicking.
    Cfg::ABTestDefault_value = "311111";
    UserModel::Instance()->SetLevelId(1);
    hud()->Init();
    Frames(1);
    engine::SceneObject* b = hud()->videoAwardBtn.Get();
    EXPECT_EQ(SpriteOf(b), "ui_gatling");
    // The first click gives 200 bullets straight away and sets a flag; from then on the button
    // shows the video sprite and the bullet count.
    ButtonOf(b)->Click();
    DataManager* data = DataManager::Instance();
    EXPECT_EQ(data->GatlingBulletNumber(), 200);
    EXPECT_EQ(data->FristGatingBullet(), 1);
    EXPECT_TRUE(ads->placements.empty()) << "no video for the first grant";
    EXPECT_EQ(SpriteOf(b), "ui_playbutton2");
    EXPECT_EQ(TextOf(b, "GatlingBulletNumTxt"), "200");
    // Now a click asks for a video. Skipping it leaves 200, and the button has to stay usable, so
    // that the next click and a finished video make 400.
    ButtonOf(b)->Click();
    ASSERT_EQ(ads->placements, std::vector<std::string>{"Superweapon"});
    ads->Skip();
    EXPECT_EQ(data->GatlingBulletNumber(), 200) << "closed without the reward";
    ButtonOf(b)->Click();
    ads->Finish();
    EXPECT_EQ(data->GatlingBulletNumber(), 400);
    // Without a video the button is grey and cannot be pressed.
    ads->available = false;
    // No event announces the change; the HUD notices it while running its frame.
    Frames(1);
    EXPECT_FALSE(ButtonOf(b)->interactable);
    EXPECT_NE(b->GetComponent<engine::ui::Image>()->material(), nullptr);
}

TEST_F(HudTest, BossWarningBlinksThenGoes) {
    engine::SceneObject* warn = hud()->ImageBossWarn.Get();
    EventManager::Instance()->Emit(CTEventType::BOSS_WARN_SHOW);
    EXPECT_TRUE(Shown(warn));
    int flips = 0;
    // Matches the shown state checked above, so the first flip counted is a real change.
    bool last = true;
    for (int i = 0; i < 130; ++i) {
        Frames(1);
        if (Shown(warn) != last) ++flips;
        last = Shown(warn);
    }
    // A lower bound, not an exact count, because the sampling and the end of the warning need not
    // line up with the blink.
    EXPECT_GE(flips, 8) << "a 0.2 s blink";
    Seconds(0.3f);
    EXPECT_FALSE(Shown(warn));
}

TEST_F(HudTest, TheShopHidesTheOutOfRunControlsAndShowsThemAgain) {
    MainUI* h = hud();
    EventManager::Instance()->Emit(CTEventType::SHOW_OR_HIDE, {false});
    // No frame runs between the event and the checks, so hiding must take effect at once. The name
    // in the message tells which control failed.
    for (auto* o : {h->setup.Get(), h->user.Get(), h->shopBtn.Get()})
        EXPECT_FALSE(Shown(o)) << o->name();
    EventManager::Instance()->Emit(CTEventType::SHOW_OR_HIDE, {true});
    for (auto* o : {h->setup.Get(), h->user.Get(), h->shopBtn.Get()})
        EXPECT_TRUE(Shown(o)) << o->name();
}

}  // namespace
