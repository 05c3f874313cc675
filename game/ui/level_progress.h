#pragma once
// The strip at the top of the HUD before a run: five numbered cells for the group of five
// levels holding the current one (reached levels highlighted, boss levels marked with a
// skull), a fill pointing at the current cell, and the visibility of its two neighbours, the
// daily sign-in button and the upgrade panel.
//
//   START_GAME    []                 hides the strip and its neighbours
//   SHOW_OR_HIDE  [visible: bool]    shows or hides them (the shop hides them)
#include <vector>

#include "engine/input/event_stream.h"
#include "game/base/base_behaviour.h"
#include "game/base/event_manager.h"
#include "game/data/tables/level_cfg.h"

namespace engine::ui {
class Image;
class RectTransform;
}  // namespace engine::ui

class LevelProgress : public BaseBehaviour {
    ENGINE_COMPONENT(LevelProgress)
public:
    // Set in the template.
    engine::Handle<engine::ui::Image> imageProgress;
    engine::Handle<engine::SceneObject> signBtn;
    engine::Handle<engine::ui::RectTransform> levelNode;
    engine::Handle<engine::ui::RectTransform> levelItem;
    engine::Handle<engine::SceneObject> upgradePanel;
    engine::Handle<engine::SceneObject> progressbg;

    int level = 0;
    std::vector<engine::Handle<engine::ui::RectTransform>> cellList;
    std::vector<Table::LevelCfg> levelCfgList;

    void Reflect(engine::FieldVisitor& v) override {
        v.Field("imageProgress", imageProgress);
        v.Field("signBtn", signBtn);
        v.Field("levelNode", levelNode);
        v.Field("levelItem", levelItem);
        v.Field("upgradePanel", upgradePanel);
        v.Field("progressbg", progressbg);
    }

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void ReInit();
    void CreateLevel();
    void InitCell(engine::ui::RectTransform* cell, int lvl);
    void UpdateLevel();
    void SetProgress();
    void OnStartGame(const EventArgs& args);
    void OnShowOrHide(const EventArgs& args);

    // The fill for a 0-based level index: 0.125, 0.375, ... 1.125 across a group of five.
    static float FillFor(int levelIndex) { return (levelIndex % 5) * 0.25f + 0.125f; }
    static bool SignAllowed();
    static bool UpgradeAllowed();

private:
    void ShowNeighbours(bool visible);

    std::vector<EventSubscription> subscriptions_;
    engine::Subscription signClick_;
};
