/*
 * Builds five level cells from a template and keeps them in step with the player's current level.
 * Start copies the level table and creates the cells; Update then compares the saved level index
 * with the one last drawn and either renumbers the cells in place or, at the start of a group,
 * builds them anew. The member level is the 0-based index last drawn, and cell numbers, highlights
 * and the fill are all derived from it, so it must be set before any of them is refreshed.
 */
#include "game/ui/level_progress.h"

#include <algorithm>
#include <limits>

#include "engine/core/scene.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/base/cfg.h"
#include "game/base/events.h"
#include "game/data/data_manager.h"
#include "game/data/user_model.h"
#include "game/game_flow/load_manager.h"
#include "game/level/level.h"
#include "game/ui/pop_manager.h"
#include "game/ui/ui_helpers.h"

using namespace UiHelpers;

namespace {
// A level number for a cell; a save at the very end of the int range shows its last numbers.
int CellNumber(int64_t n) {
    return static_cast<int>(std::min<int64_t>(n, std::numeric_limits<int>::max()));
}
}  // namespace

bool LevelProgress::SignAllowed() {
    DataManager* data = DataManager::Instance();
    return data && data->GetSignABTestValueByKey(Cfg::Sign, Cfg::Sign) == Cfg::Sign;
}

// LevelId is 0-based, so besides the test value this asks for level 6 or later, index 5.
bool LevelProgress::UpgradeAllowed() {
    return LoadManager::GetABTestValueByKey(Cfg::Upgrade, Cfg::Upgrade) == Cfg::Upgrade &&
           UserModel::Instance()->LevelId() + 1 >= 6;
}

void LevelProgress::Start() {
    level = UserModel::Instance()->LevelId();
    cellList.clear();
    levelCfgList.clear();
    for (int row = 1; row <= Level::GetLevelCfgCount(); ++row)
        if (const Table::LevelCfg* cfg = Level::GetLevelCfg(row)) levelCfgList.push_back(*cfg);
    CreateLevel();
    // The panel itself decides whether a reward can be taken today.
    signClick_ = OnClick(signBtn.Get(), this, [] {
        PlayClick();
        PopManager::Instance()->ShowSignPanel();
    });
    subscriptions_.emplace_back(CTEventType::START_GAME,
                                CallBack(this, &LevelProgress::OnStartGame));
    subscriptions_.emplace_back(CTEventType::SHOW_OR_HIDE,
                                CallBack(this, &LevelProgress::OnShowOrHide));
}

// Appends five clones to cellList without removing old ones, so callers empty the list first.
// Without a template item or a parent node it does nothing.
void LevelProgress::CreateLevel() {
    engine::ui::RectTransform* item = levelItem.Get();
    engine::ui::RectTransform* node = levelNode.Get();
    if (!item || !node) return;
    for (int i = 0; i < 5; ++i) {
        engine::SceneObject* clone = scene().Instantiate(item->sceneObject(), &node->transform());
        clone->SetName(item->sceneObject().name());
        clone->SetActive(true);
        auto* cell = clone->GetComponent<engine::ui::RectTransform>();
        if (cell) {
            // Evenly across the strip: the fill of a position ends just past its cell.
            const float at = (static_cast<float>(i) + 0.5f) / 5.0f;
            cell->SetAnchors({at, 0.5f}, {at, 0.5f});
            cell->SetAnchoredPosition({0, 0});
        }
        // Integer division finds the start of the group: for index 7, 7 / 5 * 5 = 5, so the cells
        // read 6 to 10.
        InitCell(cell, CellNumber(int64_t{level} / 5 * 5 + i + 1));
        cellList.emplace_back(cell);
    }
    SetProgress();
}

// Draws one cell for the 1-based number lvl. With level at index 7 the player is on level 8, so
// cells up to 8 look reached and 9 and 10 look ahead. It sets both states of every part
// explicitly, because UpdateLevel calls it again on cells already drawn.
void LevelProgress::InitCell(engine::ui::RectTransform* cell, int lvl) {
    if (!cell) return;
    engine::SceneObject* o = &cell->sceneObject();
    o->transform().SetLocalScale({1, 1, 1});
    const bool ahead = int64_t{lvl} > int64_t{level} + 1;
    Show(Child(o, "imageBg2"), !ahead);
    Show(Child(o, "imageBg1"), ahead);
    engine::SceneObject* text = Child(o, "textLevel");
    SetText(TextOf(o, "textLevel"), std::to_string(lvl));
    // GetLevelId takes a 0-based index and its result is used as a 1-based table row; a row
    // outside the copied table counts as having no boss.
    const int row = Level::GetLevelId(lvl - 1);
    const bool boss = row >= 1 && row <= static_cast<int>(levelCfgList.size()) &&
                      !levelCfgList[static_cast<size_t>(row - 1)].bosstype.empty();
    if (boss) {
        Show(text, false);
        Show(Child(o, "skeleton"), true);
    } else {
        Show(Child(o, "skeleton"), false);
        // A cell reused for a level without a boss shows its number again.
        Show(text, true);
    }
}

void LevelProgress::SetProgress() {
    // Index 7 is the third in its group: 2 * 0.25 + 0.125 = 0.625, just past that cell's centre at
    // 0.5.
    if (engine::ui::Image* fill = imageProgress.Get()) fill->SetFillAmount(FillFor(level));
}

void LevelProgress::Update() {
    const int current = UserModel::Instance()->LevelId();
    if (current == level) return;
    level = current;
    // A multiple of five opens a new group, so going from index 4 to 5 replaces cells 1 to 5 with
    // fresh ones for 6 to 10. Other changes reuse the existing cells.
    if (level % 5 != 0) {
        UpdateLevel();
        return;
    }
    for (auto& cell : cellList)
        if (cell) scene().Destroy(&cell->sceneObject());
    cellList.clear();
    CreateLevel();
}

// Numbers are worked out from level, not from the old texts: index 7 gives 7 + 1 - 2 = 6 for the
// first cell and 10 for the fifth. A jump into the middle of another group therefore still comes
// out right.
void LevelProgress::UpdateLevel() {
    for (size_t k = 1; k <= cellList.size(); ++k)
        InitCell(cellList[k - 1].Get(),
                 CellNumber(int64_t{level} + static_cast<int64_t>(k) - level % 5));
    SetProgress();
}

void LevelProgress::ReInit() {
    Show(signBtn.Get(), SignAllowed());
    Show(upgradePanel.Get(), UpgradeAllowed());
    Show(progressbg.Get(), true);
    transform().SetAsLastSibling();
}

void LevelProgress::ShowNeighbours(bool visible) {
    Show(signBtn.Get(), visible && SignAllowed());
    Show(upgradePanel.Get(), visible && UpgradeAllowed());
    Show(progressbg.Get(), visible);
}

void LevelProgress::OnStartGame(const EventArgs&) {
    ShowNeighbours(false);
}

void LevelProgress::OnShowOrHide(const EventArgs& args) {
    // Arguments that cannot be read count as a request to hide.
    const auto e = Events::ReadShowOrHide(args);
    ShowNeighbours(e && e->shown);
}

void LevelProgress::OnDestroy() {
    // The subscriptions call back into this object, so they go before the base class tears it
    // down.
    subscriptions_.clear();
    BaseBehaviour::OnDestroy();
}
