/*
 * Runs the three upgrade buttons, each bought with gold or, when gold is short, with a rewarded
 * video. Start loads levels and prices and binds the buttons; a click then goes to OnUpgrade
 * directly or to OnAdUpgrade after the video, and both save the level and refresh the buttons.
 * NextPrice decides throughout whether a skill can still grow: an empty result means it is at its
 * maximum. Update polls presses, gold and video readiness, and isUpdate pauses the refreshing part
 * while a button is held or its click animation plays.
 */
#include "game/ui/upgrade.h"

#include "engine/anim/tween_engine.h"
#include "engine/core/scene.h"
#include "engine/platform/settings_service.h"
#include "engine/ui/text.h"
#include "game/base/events.h"
#include "game/data/data_manager.h"
#include "game/data/save_manager.h"
#include "game/services/game_ad.h"
#include "game/services/placement_name.h"
#include "game/ui/ui_helpers.h"

using namespace UiHelpers;
using engine::Vec3;
using Skill = Upgrade::Skill;

namespace {

constexpr Skill kSkills[] = {Skill::Speed, Skill::Power, Skill::Offline};

// The enumerator's value is the skill's position in slots_.
size_t Index(Skill s) {
    return static_cast<size_t>(s);
}

bool VideoReady() {
    GameAd* ad = GameAd::Instance();
    return ad && ad->isRewardedAdReady();
}

}  // namespace

// Speed and power levels come from DataManager, the offline level straight from the settings.
// Level 1 is the fallback when there is no manager or no stored value. SaveLevel must write to the
// same places.
int Upgrade::SavedLevel(Skill skill) {
    DataManager* data = DataManager::Instance();
    switch (skill) {
        case Skill::Speed:
            return data ? data->WeaponSpeedSkillLevelId() : 1;
        case Skill::Power:
            return data ? data->WeaponPowerSkillLevelId() : 1;
        case Skill::Offline:
            return engine::Settings().GetInt(SaveKeys::OFFLINEUPGRADELEVEL, 1);
    }
    return 1;
}

// Returns a reference so that callers can assign and raise the level through it. It changes memory
// only; SaveLevel has to follow for the new level to last.
int& Upgrade::LevelOf(Skill skill) {
    return skill == Skill::Speed ? speedLevel : skill == Skill::Power ? powerLevel : offlineLevel;
}

int Upgrade::LevelOf(Skill skill) const {
    return skill == Skill::Speed ? speedLevel : skill == Skill::Power ? powerLevel : offlineLevel;
}

engine::SceneObject* Upgrade::ButtonOf(Skill skill) const {
    return (skill == Skill::Speed ? speedBtn : skill == Skill::Power ? powerBtn : offlineBtn).Get();
}

engine::ui::Text* Upgrade::LevelLabel(Skill skill) const {
    return (skill == Skill::Speed ? speedLvl : skill == Skill::Power ? powerLvl : offlineLvl).Get();
}

engine::ui::Text* Upgrade::CostLabel(Skill skill) const {
    return (skill == Skill::Speed   ? speedCost
            : skill == Skill::Power ? powerCost
                                    : offlineCost)
        .Get();
}

// Looks up the cost of going from the current level to the next one, so it must be asked before
// the level is raised. Empty means there is nothing left to buy.
std::optional<int> Upgrade::NextPrice(Skill skill) const {
    DataManager* data = DataManager::Instance();
    const int level = LevelOf(skill);
    // A level at the end of the int range has no next row.
    if (level == std::numeric_limits<int>::max()) return std::nullopt;
    switch (skill) {
        case Skill::Speed:
            if (const auto* row = data ? data->GetWeaponSpeedInfo(level + 1) : nullptr)
                return row->speed_expend;
            return std::nullopt;
        case Skill::Power:
            if (const auto* row = data ? data->GetWeaponPowerInfo(level + 1) : nullptr)
                return row->power_expend;
            return std::nullopt;
        case Skill::Offline:
            // The current level is itself the index of the next row: level 1 reads
            // offlineRows_[1], the second row. With 10 rows, level 9 still has a price and level
            // 10 has none.
            if (level < 0 || static_cast<size_t>(level) >= offlineRows_.size()) return std::nullopt;
            return offlineRows_[static_cast<size_t>(level)].coin_expend;
    }
    return std::nullopt;
}

void Upgrade::Start() {
    offlineRows_ = Table::OfflineCfg::LoadBytes();
    DataManager* data = DataManager::Instance();
    curGold = data ? data->Gold() : 0;
    // Levels and offline rows must be in place before InitButton, which works out its prices from
    // them.
    for (Skill s : kSkills)
        LevelOf(s) = SavedLevel(s);
    for (Skill s : kSkills)
        InitButton(s, true);
    tutorialPending_ = engine::Settings().GetInt(SaveKeys::ISUPGRADEOK, 0) == 0;
    // Comes after the buttons are set up, because it reads the interactable state that CheckButton
    // has just given the speed button.
    RefreshTutorial();
}

// Called from Start and again from Update, so the tutorial can come and go with the speed button's
// state until a speed upgrade ends it for good.
void Upgrade::RefreshTutorial() {
    if (!tutorialPending_) return;
    // The mask holds the whole screen, so it only stands while the button it points at can be
    // pressed: short of gold with no video ready, the player could otherwise never start a run.
    const engine::ui::Button* b = UiHelpers::ButtonOf(speedBtn.Get());
    const bool usable = b && b->interactable && NextPrice(Skill::Speed).has_value();
    if (usable && !tutorial_) StartTutorial();
    if (!usable && tutorial_) {
        // tutorialPending_ stays set here, so the tutorial starts again once the button is usable.
        tutorial_ = false;
        HideTutorial();
    }
}

void Upgrade::HideTutorial() {
    Show(mask.Get(), false);
    Show(guidFinger.Get(), false);
    Show(maskText.Get(), false);
    guideSeq.Kill();
    guideSeq = {};
}

void Upgrade::StartTutorial() {
    tutorial_ = true;
    Show(mask.Get(), true);
    if (engine::SceneObject* b = speedBtn.Get()) b->transform().SetAsLastSibling();
    // The tutorial can start more than once, so the text is moved under the mask only if it is not
    // there yet.
    if (engine::SceneObject* t = maskText.Get(); t && mask)
        if (t->transform().parent() != &mask->transform())
            t->transform().SetParent(&mask->transform(), true);
    if (engine::SceneObject* f = guidFinger.Get()) {
        if (f->transform().parent() != &transform()) f->transform().SetParent(&transform(), true);
        Show(f, true);
        // Moved last after the speed button was, so where the two share a parent the finger
        // follows the button.
        f->transform().SetAsLastSibling();
    }
    Show(maskText.Get(), true);
    engine::SceneObject* finger = guidFinger.Get();
    // Without a finger the mask and text still stand; only the animation is left out.
    if (!finger) return;
    auto& tweens = engine::TweenEngine::Of(scene());
    engine::Transform& t = finger->transform();
    guideSeq = tweens.NewSequence();
    // One round takes 0.02 + 0.5 + 0.02 + 0.5 = 1.04 seconds: the finger shrinks to 0.8 and grows
    // back to 1. It repeats until HideTutorial or OnDestroy kills it.
    guideSeq.AppendInterval(0.02f)
        .Append(tweens.Scale(t, Vec3{0.8f, 0.8f, 0}, 0.5f).SetEase(engine::Ease::Linear))
        .AppendInterval(0.02f)
        .Append(tweens.Scale(t, Vec3{1, 1, 0}, 0.5f).SetEase(engine::Ease::Linear));
    guideSeq.SetLoops(-1).SetOwner(this);
}

// Reached after a speed upgrade, whether paid by gold or by video. The stored flag keeps later
// starts of this screen from showing the tutorial.
void Upgrade::EndTutorial() {
    if (!tutorialPending_) return;
    engine::Settings().SetInt(SaveKeys::ISUPGRADEOK, 1);
    tutorialPending_ = false;
    tutorial_ = false;
    HideTutorial();
}

// Writes the level and price texts. With isInit it also binds the click and does the first check;
// after an upgrade the caller runs CheckBtnEnable instead, since spent gold can change the other
// buttons too.
void Upgrade::InitButton(Skill skill, bool isInit) {
    const std::optional<int> price = NextPrice(skill);
    engine::ui::Text* cost = CostLabel(skill);
    if (price) {
        SetText(LevelLabel(skill), "Lv." + std::to_string(LevelOf(skill)));
        SetText(cost, std::to_string(*price));
        if (isInit) {
            Bind(skill);
            CheckButton(skill, false);
        }
    } else {
        SetText(LevelLabel(skill), "MAX");
        if (cost)
            if (engine::Transform* group = cost->transform().parent())
                Show(&group->sceneObject(), false);
        // A skill already at its maximum is checked but not bound, so its button gets no click
        // handler and Update passes over it.
        if (isInit) CheckButton(skill, false);
    }
}

// Decides what a button offers and whether it can be pressed. fromUpdate leaves the pulse alone:
// Update can call this every frame, and restarting the animation each time would hold it at its
// beginning.
void Upgrade::CheckButton(Skill skill, bool fromUpdate) {
    engine::SceneObject* btn = ButtonOf(skill);
    if (!btn) return;
    const std::optional<int> price = NextPrice(skill);
    bool interactable = false;
    if (price) {
        DataManager* data = DataManager::Instance();
        // Exactly enough gold counts as enough. At a price of 100, 100 gold shows the cost, while
        // 99 shows the video offer, which can be pressed only when a video is ready.
        const bool short_ = !data || data->Gold() < *price;
        Show(Child(btn, "cost"), !short_);
        Show(Child(btn, "adupdate"), short_);
        interactable = !short_ || VideoReady();
        SetInteractable(btn, interactable);
        // Must follow SetInteractable, because the animation reads that state to choose between
        // pulsing and resting.
        if (!fromUpdate) DoButtonAnimation(skill);
    } else {
        SetInteractable(btn, false);
        if (engine::ui::Text* label = LevelLabel(skill)) label->color = {0.5f, 0.5f, 0.5f, 1};
        if (skill == Skill::Offline)
            if (engine::ui::Text* cost = CostLabel(skill))
                if (engine::Transform* group = cost->transform().parent())
                    Show(&group->sceneObject(), false);
        // A button reaching its maximum stops pulsing at once.
        if (!fromUpdate) DoButtonAnimation(skill);
    }
    Show(Child(btn, "ImageBg"), !interactable);
}

void Upgrade::CheckBtnEnable(bool fromUpdate) {
    for (Skill s : kSkills)
        CheckButton(s, fromUpdate);
}

void Upgrade::Bind(Skill skill) {
    Slot& slot = slots_[Index(skill)];
    // Keeps a second call from subscribing again. Update also uses the flag to pick the buttons it
    // polls.
    if (slot.bound) return;
    slot.bound = true;
    slot.click = OnClick(ButtonOf(skill), this, [this, skill] { OnButtonClick(skill); });
}

// Stops the pulse so that it does not fight the fixed scales set here. Clearing isUpdate pauses
// the refresh, which could otherwise swap the price for the video offer under the player's finger.
void Upgrade::OnButtonDown(Skill skill) {
    engine::SceneObject* btn = ButtonOf(skill);
    if (!btn) return;
    Slot& slot = slots_[Index(skill)];
    slot.pulse.Kill();
    slot.pulse = {};
    engine::TweenEngine::Of(scene()).KillTweensOf(btn->transform());
    btn->transform().SetLocalScale({1, 1, 1});
    if (engine::SceneObject* cost = Child(btn, "cost"))
        cost->transform().SetLocalScale({1.2f, 1.2f, 1.2f});
    isUpdate = false;
}

void Upgrade::OnButtonUp(Skill skill) {
    if (engine::SceneObject* cost = Child(ButtonOf(skill), "cost"))
        cost->transform().SetLocalScale({1, 1, 1});
    isUpdate = true;
}

void Upgrade::OnButtonClick(Skill skill) {
    engine::SceneObject* btn = ButtonOf(skill);
    if (!btn) return;
    // Follows the offer the player sees rather than comparing gold again; OnUpgrade does its own
    // check before it takes any gold.
    if (Shown(Child(btn, "adupdate"))) {
        GameAd* ad = GameAd::Instance();
        if (ad) {
            // The video can outlast this screen, so the callback holds a handle and does nothing
            // once the screen is gone.
            engine::Handle<Upgrade> self(this);
            const std::string& placement = skill == Skill::Speed   ? PlacementName::Upgrade_Speed
                                           : skill == Skill::Power ? PlacementName::Upgrade_Power
                                                                   : PlacementName::Upgrade_Coin;
            ad->OnShowRewardsAd(placement, [self, skill] {
                if (Upgrade* u = self.Get()) u->OnAdUpgrade(skill);
            });
        }
    } else {
        OnUpgrade(skill);
    }
    // Comes last because OnUpgrade restarts the idle pulse through CheckBtnEnable, and the click
    // animation has to replace it.
    DoClickAnimation(skill);
}

void Upgrade::SaveLevel(Skill skill) {
    DataManager* data = DataManager::Instance();
    switch (skill) {
        case Skill::Speed:
            if (data) data->SetWeaponSpeedSkillLevelId(speedLevel);
            break;
        case Skill::Power:
            if (data) data->SetWeaponPowerSkillLevelId(powerLevel);
            break;
        case Skill::Offline:
            engine::Settings().SetInt(SaveKeys::OFFLINEUPGRADELEVEL, offlineLevel);
            break;
    }
}

// The price is read before the level goes up, since NextPrice would afterwards give the cost of
// the level beyond. At level 3 with 250 gold and a price of 200, this leaves level 4 and 50 gold.
void Upgrade::OnUpgrade(Skill skill) {
    DataManager* data = DataManager::Instance();
    const std::optional<int> price = NextPrice(skill);
    // A click that raced a change (the gold went, the level was reached) buys nothing.
    if (!data || !price || data->Gold() < *price) return;
    LevelOf(skill) += 1;
    data->SetGold(data->Gold() - *price);
    SaveLevel(skill);
    InitButton(skill, false);
    // Covers all three buttons, as the gold just spent may leave another one short.
    CheckBtnEnable(false);
    // Recorded so that the next Update does not take this purchase for a new change in gold.
    curGold = data->Gold();
    if (skill != Skill::Offline) Events::Signal<CTEventType::SKILL_UPDATA>();
    if (skill == Skill::Speed) EndTutorial();
}

// The same steps as OnUpgrade, but without a look at the gold, because the video has paid.
void Upgrade::OnAdUpgrade(Skill skill) {
    if (!NextPrice(skill)) return;  // reached the maximum while the video played
    LevelOf(skill) += 1;
    SaveLevel(skill);
    InitButton(skill, false);
    CheckBtnEnable(false);
    if (skill != Skill::Offline) Events::Signal<CTEventType::SKILL_UPDATA>();
    if (skill == Skill::Speed) EndTutorial();
}

// Plays one pulse of 0.5 seconds up and 0.5 down, then calls itself again. Going round through the
// callback instead of looping lets each pulse check the button afresh, so it stops at scale 1 once
// the button cannot be pressed.
void Upgrade::DoButtonAnimation(Skill skill) {
    engine::SceneObject* btn = ButtonOf(skill);
    if (!btn) return;
    Slot& slot = slots_[Index(skill)];
    slot.pulse.Kill();
    slot.pulse = {};
    auto& tweens = engine::TweenEngine::Of(scene());
    tweens.KillTweensOf(btn->transform());
    engine::ui::Button* button = UiHelpers::ButtonOf(btn);
    if (!button || !button->interactable) {
        btn->transform().SetLocalScale({1, 1, 1});
        return;
    }
    engine::Transform& t = btn->transform();
    slot.pulse = tweens.NewSequence();
    slot.pulse.Append(tweens.Scale(t, 1.1f, 0.5f))
        .Append(tweens.Scale(t, 1.0f, 0.5f))
        .AppendCallback([this, skill] { DoButtonAnimation(skill); });
    // The callback captures a bare this, so the sequence must not outlive the component; OnDestroy
    // kills it as well.
    slot.pulse.SetOwner(this);
}

// A quick bounce of 0.1 seconds up and 0.1 down that takes over the slot's pulse. Its callback
// lets Update refresh the buttons again and brings the idle pulse back.
void Upgrade::DoClickAnimation(Skill skill) {
    engine::SceneObject* btn = ButtonOf(skill);
    if (!btn) return;
    isUpdate = false;
    Slot& slot = slots_[Index(skill)];
    slot.pulse.Kill();
    slot.pulse = {};
    auto& tweens = engine::TweenEngine::Of(scene());
    tweens.KillTweensOf(btn->transform());
    engine::Transform& t = btn->transform();
    slot.pulse = tweens.NewSequence();
    slot.pulse.Append(tweens.Scale(t, 1.2f, 0.1f))
        .Append(tweens.Scale(t, 1.0f, 0.1f))
        .AppendCallback([this, skill] {
            isUpdate = true;
            DoButtonAnimation(skill);
        });
    slot.pulse.SetOwner(this);
    PlayClick();
}

void Upgrade::Update() {
    // A press on a button shows as its price growing until the finger lifts.
    for (Skill s : kSkills) {
        Slot& slot = slots_[Index(s)];
        if (!slot.bound) continue;
        engine::ui::Button* b = UiHelpers::ButtonOf(ButtonOf(s));
        const bool pressed = b && b->isPressed();
        // Comparing with the previous frame turns the held state into one call on press and one on
        // release.
        if (pressed && !slot.wasPressed) OnButtonDown(s);
        if (!pressed && slot.wasPressed) OnButtonUp(s);
        slot.wasPressed = pressed;
    }
    DataManager* data = DataManager::Instance();
    const int gold = data ? data->Gold() : 0;
    // Also once when the video goes away, so a video button does not stay pressable.
    const bool ready = VideoReady();
    const bool readyChanged = ready != lastReady_;
    lastReady_ = ready;
    // While a video is ready the buttons are checked every frame, otherwise only when gold or
    // readiness changes. curGold is written only inside this branch, so gold that changes during a
    // pause is still noticed afterwards.
    if (isUpdate && (gold != curGold || ready || readyChanged)) {
        curGold = gold;
        CheckBtnEnable(true);
    }
    if (isUpdate) RefreshTutorial();
}

// Kills the pulses, the button tweens and the finger's sequence before the base class shuts down,
// since the pulse callbacks would otherwise call into a destroyed object.
void Upgrade::OnDestroy() {
    auto& tweens = engine::TweenEngine::Of(scene());
    for (Skill s : kSkills) {
        slots_[Index(s)].pulse.Kill();
        if (engine::SceneObject* b = ButtonOf(s)) tweens.KillTweensOf(b->transform());
    }
    guideSeq.Kill();
    BaseBehaviour::OnDestroy();
}
