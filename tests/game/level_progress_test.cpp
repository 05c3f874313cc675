// The level progress strip: the five cells of the current group, their highlight and boss
// skulls, the fill, the rebuild at a new group, and its neighbours' visibility.
#include "game/ui/level_progress.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/ui/main_ui.h"
#include "tests/game/screen_fixture.h"

namespace {

class LevelProgressTest : public ScreenTest {
protected:
    // Looked up on each call through the current main UI, so a test does not hold on to an old
    // strip unless it stores the pointer itself.
    LevelProgress* strip() {
        return static_cast<MainUI*>(Game::Instance()->mainUI.Get())->levelProgress.Get();
    }
    // The index starts at 0, so 5 means level 6. It is set before Init, which rebuilds the UI from
    // it, and a frame then runs before anything is read.
    void AtLevelIndex(int index) {
        UserModel::Instance()->SetLevelId(index);
        Game::Instance()->mainUI->Init();
        Frames(1);
    }
    struct Cell {
        std::string number;
        bool reached;
        bool skull;
    };
    // A hidden label gives an empty number whatever text it still holds. A cell counts as reached
    // only if imageBg2 is shown and imageBg1 is hidden, so showing both is not enough.
    std::vector<Cell> Cells() {
        std::vector<Cell> out;
        for (auto& h : strip()->cellList) {
            const engine::SceneObject* c = &h->sceneObject();
            out.push_back({Shown(Child(c, "textLevel")) ? TextOf(c, "textLevel") : "",
                           Shown(Child(c, "imageBg2")) && !Shown(Child(c, "imageBg1")),
                           Shown(Child(c, "skeleton"))});
        }
        return out;
    }
};

TEST_F(LevelProgressTest, CellsAndFillFollowTheLevelIndex) {
    struct Case {
        int index;
        std::vector<std::string> numbers;  // "" for a boss cell
        int reached;
        float fill;
    };
    // Within a group of five the fill is position x 0.25 + 0.125. Index 7 is position 2, which
    // gives 0.625 and 3 reached cells; index 5 starts a new group at 0.125.
    const Case cases[] = {
        {0, {"1", "2", "3", "4", ""}, 1, 0.125f}, {3, {"1", "2", "3", "4", ""}, 4, 0.875f},
        {4, {"1", "2", "3", "4", ""}, 5, 1.125f},  // drawn full
        {5, {"6", "7", "8", "9", ""}, 1, 0.125f}, {7, {"6", "7", "8", "9", ""}, 3, 0.625f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level index " + std::to_string(c.index));
        AtLevelIndex(c.index);
        const auto cells = Cells();
        ASSERT_EQ(cells.size(), 5u);
        for (size_t i = 0; i < 5; ++i) {
            EXPECT_EQ(cells[i].number, c.numbers[i]) << i;
            EXPECT_EQ(cells[i].skull, c.numbers[i].empty()) << i;
            EXPECT_EQ(cells[i].reached, static_cast<int>(i) < c.reached) << i;
        }
        // FillFor returns the raw value, 1.125 at the fifth cell, while the image is capped at 1.
        EXPECT_FLOAT_EQ(strip()->imageProgress->fillAmount, std::min(1.0f, c.fill));
        EXPECT_FLOAT_EQ(LevelProgress::FillFor(c.index), c.fill);
    }
}

TEST_F(LevelProgressTest, CellsSpreadAcrossTheStrip) {
    Frames(1);
    // Starts far to the left so the first cell passes; each later cell must begin more than 20
    // units right of the one before.
    float last = -1e9f;
    for (auto& h : strip()->cellList) {
        const float x = h->screenRect().x;
        EXPECT_GT(x, last + 20);
        last = x;
    }
}

TEST_F(LevelProgressTest, UpgradePanelFromLevelSixAndNeighboursHideForTheRun) {
    LevelProgress* p = strip();
    AtLevelIndex(4);
    EXPECT_FALSE(Shown(p->upgradePanel.Get())) << "level 5";
    EXPECT_TRUE(Shown(p->signBtn.Get()));
    AtLevelIndex(5);
    EXPECT_TRUE(Shown(p->upgradePanel.Get())) << "level 6";
    EXPECT_TRUE(Shown(p->progressbg.Get()));
    // Starting the run hides all three neighbours. The event then shows them again with true and
    // hides them with false.
    StartRun();
    EXPECT_FALSE(Shown(p->upgradePanel.Get()));
    EXPECT_FALSE(Shown(p->signBtn.Get()));
    EXPECT_FALSE(Shown(p->progressbg.Get()));
    EventManager::Instance()->Emit(CTEventType::SHOW_OR_HIDE, {true});
    EXPECT_TRUE(Shown(p->upgradePanel.Get()));
    EventManager::Instance()->Emit(CTEventType::SHOW_OR_HIDE, {false});
    EXPECT_FALSE(Shown(p->progressbg.Get()));
}

TEST_F(LevelProgressTest, ASignValueOtherThanSignKeepsTheSignInButtonHidden) {
    // Set before the UI is initialised, so the value is in place when the button's visibility is
    // decided.
    LoadManager::ABTestDirt["Sign"] = "NoSign";
    AtLevelIndex(2);
    EXPECT_FALSE(Shown(strip()->signBtn.Get()));
    // The event that shows the other neighbours must not bring this button back.
    EventManager::Instance()->Emit(CTEventType::SHOW_OR_HIDE, {true});
    EXPECT_FALSE(Shown(strip()->signBtn.Get()));
    // The map is static and would carry the value into later tests. The checks above are not
    // fatal, so a failed one still reaches this line.
    LoadManager::ABTestDirt.erase("Sign");
}

}  // namespace
