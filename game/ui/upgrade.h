#pragma once
// The three upgrade buttons on the HUD before a run (from level 6 on): shooting speed, power
// and offline earnings. Each shows "Lv." and its level and the price of the next level; it
// buys with gold when the gold suffices and turns into a video button when not; at the last
// level it reads "MAX" in grey and cannot be pressed. Usable buttons pulse. The first time
// the panel shows, a mask and a finger point at the shooting-speed button until it is bought.
//
//   SKILL_UPDATA  []   after every shooting-speed or power upgrade, so the player re-reads them
#include <array>
#include <limits>
#include <optional>
#include <vector>

#include "engine/anim/tween.h"
#include "engine/input/event_stream.h"
#include "game/base/base_behaviour.h"
#include "game/data/tables/upgrade_cfgs.h"

namespace engine::ui {
class Text;
}  // namespace engine::ui

class Upgrade : public BaseBehaviour {
    ENGINE_COMPONENT(Upgrade)
public:
    enum class Skill { Speed = 0, Power = 1, Offline = 2 };

    // Set in the template.
    engine::Handle<engine::SceneObject> speedBtn, powerBtn, offlineBtn;
    engine::Handle<engine::ui::Text> speedLvl, powerLvl, offlineLvl;
    engine::Handle<engine::ui::Text> speedCost, powerCost, offlineCost;
    engine::Handle<engine::SceneObject> mask, maskText, guidFinger;

    int speedLevel = 1;
    int powerLevel = 1;
    int offlineLevel = 1;
    int curGold = 0;
    bool isUpdate = true;
    engine::SequenceHandle guideSeq;

    void Reflect(engine::FieldVisitor& v) override {
        v.Field("speedBtn", speedBtn);
        v.Field("powerBtn", powerBtn);
        v.Field("offlineBtn", offlineBtn);
        v.Field("speedLvl", speedLvl);
        v.Field("powerLvl", powerLvl);
        v.Field("offlineLvl", offlineLvl);
        v.Field("speedCost", speedCost);
        v.Field("powerCost", powerCost);
        v.Field("offlineCost", offlineCost);
        v.Field("mask", mask);
        v.Field("maskText", maskText);
        v.Field("guidFinger", guidFinger);
    }

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // The price of the next level, none at the maximum.
    std::optional<int> NextPrice(Skill skill) const;
    // The level a skill stands at, as saved (1 on a fresh installation).
    static int SavedLevel(Skill skill);

    void InitButton(Skill skill, bool isInit);
    void CheckButton(Skill skill, bool fromUpdate);
    void CheckBtnEnable(bool fromUpdate);
    // What a click does: the paid upgrade when the gold suffices, else the video one.
    void OnButtonClick(Skill skill);
    void OnUpgrade(Skill skill);
    void OnAdUpgrade(Skill skill);
    void OnButtonDown(Skill skill);
    void OnButtonUp(Skill skill);
    void DoButtonAnimation(Skill skill);
    void DoClickAnimation(Skill skill);

    engine::SceneObject* ButtonOf(Skill skill) const;
    bool tutorialOn() const { return tutorial_; }

private:
    struct Slot {
        bool bound = false;
        bool wasPressed = false;
        engine::SequenceHandle pulse;
        engine::Subscription click;
    };
    engine::ui::Text* LevelLabel(Skill skill) const;
    engine::ui::Text* CostLabel(Skill skill) const;
    int& LevelOf(Skill skill);
    int LevelOf(Skill skill) const;
    void Bind(Skill skill);
    void StartTutorial();
    void EndTutorial();
    void RefreshTutorial();
    void HideTutorial();
    void SaveLevel(Skill skill);

    std::array<Slot, 3> slots_;
    std::vector<Table::OfflineCfg> offlineRows_;
    bool lastReady_ = false;
    bool tutorial_ = false;         // shown now
    bool tutorialPending_ = false;  // not yet done ("ISUPGRADEOK" 0)
};
