/*
 * Runs a panel that jumps to a level, adds coins, unlocks weapons and sets the AB test value from
 * typed text. Awake finds the children by name, and Start takes the input fields from them and
 * connects the buttons, so the order matters. Each confirm handler reads its field, checks the
 * text, then either shows a red hint and changes nothing or writes through DataManager or
 * UserModel. Hint gives the feedback as a text that rises from the pressed button and fades.
 */
#include "game/ui/select_lv.h"

#include <charconv>
#include <limits>

#include "engine/anim/tween_engine.h"
#include "engine/core/scene.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "game/base/behaviour_extensions.h"
#include "game/base/cfg.h"
#include "game/base/events.h"
#include "game/data/data_manager.h"
#include "game/data/economy.h"
#include "game/data/user_model.h"
#include "game/game_flow/game.h"
#include "game/game_flow/load_manager.h"
#include "game/ui/ui_helpers.h"

using namespace UiHelpers;

namespace {

// Cuts blanks, tabs and line ends from both sides only: " 4 2 " becomes "4 2". Text made of
// nothing else becomes empty, which the handlers treat as no input.
std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    const auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// A missing field reads as empty, so its handler answers with the prompt to enter something.
std::string TextOfField(const engine::Handle<engine::ui::InputField>& f) {
    return f ? f->text() : std::string();
}

void Clear(const engine::Handle<engine::ui::InputField>& f) {
    if (engine::ui::InputField* field = f.Get()) field->SetText("");
}

}  // namespace

// The whole trimmed text must be one number: " 42 " gives 42, while "4 2", "3.5" and a value too
// big for 64 bits give none. A leading plus is refused but a minus is parsed, so callers must
// check the range themselves.
std::optional<int64_t> SelectLv::ParseWhole(const std::string& text) {
    const std::string t = Trim(text);
    if (t.empty()) return std::nullopt;
    int64_t v = 0;
    const char* begin = t.data();
    const char* end = t.data() + t.size();
    if (*begin == '+') return std::nullopt;
    const auto [p, ec] = std::from_chars(begin, end, v);
    if (ec != std::errc() || p != end) return std::nullopt;
    return v;
}

void SelectLv::Awake() {
    BaseBehaviour::Awake();
    const engine::SceneObject* root = &sceneObject();
    SureLvBtn = Child(root, "SureLvBtn");
    SureGoldBtn = Child(root, "SureGoldBtn");
    SureGunBtn = Child(root, "SureGunBtn");
    SureABBtn = Child(root, "SureABBtn");
    HintText = Child(root, "HintText");
    ToggleGun_TF = Child(root, "ToggleGun_TF");
    InputFieldLv_TF = Child(root, "InputFieldLv_TF");
    InputFieldGold_TF = Child(root, "InputFieldGold_TF");
    InputFieldGun_TF = Child(root, "InputFieldGun_TF");
    InputFieldAB_TF = Child(root, "InputFieldAB_TF");
    CloseBtn = Child(root, "CloseBtn");
    ABValueText = Child(root, "ABValueText");
}

void SelectLv::Start() {
    // The input field may sit below the named holder, so it is searched for among the children.
    auto field = [](engine::SceneObject* holder) -> engine::ui::InputField* {
        return holder ? holder->GetComponentInChildren<engine::ui::InputField>(true) : nullptr;
    };
    inputFieldLv = field(InputFieldLv_TF.Get());
    inputFieldGold = field(InputFieldGold_TF.Get());
    inputFieldGun = field(InputFieldGun_TF.Get());
    inputFieldAB = field(InputFieldAB_TF.Get());
    if (engine::SceneObject* t = ToggleGun_TF.Get())
        toggleGun = t->GetComponentInChildren<engine::ui::Toggle>(true);
    clicks_.push_back(OnClick(SureLvBtn.Get(), this, [this] { OnSureLv(); }));
    clicks_.push_back(OnClick(SureGoldBtn.Get(), this, [this] { OnSureGold(); }));
    clicks_.push_back(OnClick(SureGunBtn.Get(), this, [this] { OnSureGun(); }));
    clicks_.push_back(OnClick(SureABBtn.Get(), this, [this] { OnSureAB(); }));
    clicks_.push_back(OnClick(CloseBtn.Get(), this, [this] { OnClose(); }));
    SetText(ABValueText ? ABValueText->GetComponent<engine::ui::Text>() : nullptr,
            LoadManager::GetABTestValueByKey(Cfg::ABTestKey, Cfg::ABTestDefault_value));
}

void SelectLv::OnSureLv() {
    PlayClick();
    const std::string text = TextOfField(inputFieldLv);
    if (Trim(text).empty()) return Hint(SureLvBtn.Get(), "Please enter the level id !", false);
    const std::optional<int64_t> n = ParseWhole(text);
    if (!n) return Hint(SureLvBtn.Get(), "Please enter a whole number !", false);
    // The typed level counts from 1 and the stored id from 0, so the highest accepted entry is
    // kMaxLevelId + 1. The check is made in 64 bits, before the cast to int.
    if (*n < 1 || *n > int64_t{UserModel::kMaxLevelId} + 1)
        return Hint(SureLvBtn.Get(),
                    "Level must be from 1 to " + std::to_string(UserModel::kMaxLevelId + 1) + " !",
                    false);
    // Disabled only after the input has passed, so a wrong entry can be corrected and confirmed
    // again.
    SetInteractable(SureLvBtn.Get(), false);
    const int level = static_cast<int>(*n);
    UserModel::Instance()->SetLevelId(level - 1);
    if (DataManager* data = DataManager::Instance()) {
        for (const auto& row : data->GetAllWeaponInfo()) {
            if (row.unlock_level == 0) continue;
            // Makes the weapons match the chosen level in both directions. For level 5, a weapon
            // with unlock_level 4 is unlocked and owned, while one with 5 is locked and taken away
            // again. Rows with unlock_level 0 keep their state.
            const int on = row.unlock_level < level ? 1 : 0;
            data->WriteWeaponUnlockState(row.id, on);
            data->WriteWeaponObtainState(row.id, on);
        }
    }
    // Windows are told to close before the level is entered.
    Events::Signal<CTEventType::REMOVE_ALL_WINDOW>();
    if (Game* game = Game::Instance()) game->EnterLevel();
}

void SelectLv::OnSureGold() {
    PlayClick();
    const std::string text = TextOfField(inputFieldGold);
    if (Trim(text).empty()) return Hint(SureGoldBtn.Get(), "Please enter coins !", false);
    const std::optional<int64_t> amount = ParseWhole(text);
    if (!amount || *amount < 0)
        return Hint(SureGoldBtn.Get(), "Please enter a whole number of coins !", false);
    DataManager* data = DataManager::Instance();
    if (!data) return;
    // Subtracting from the maximum avoids the overflow that adding a huge amount could cause. With
    // 100 coins held, the largest amount accepted is 2147483547.
    if (*amount > int64_t{std::numeric_limits<int>::max()} - data->Gold())
        return Hint(SureGoldBtn.Get(), "Too many coins !", false);
    data->SetGold(static_cast<int>(data->Gold() + *amount));
    Clear(inputFieldGold);
    Hint(SureGoldBtn.Get(), "Successfully added coins !", true);
}

void SelectLv::OnSureGun() {
    PlayClick();
    DataManager* data = DataManager::Instance();
    if (!data) return;
    const std::string text = TextOfField(inputFieldGun);
    const bool all = toggleGun && toggleGun->isOn;
    if (Trim(text).empty() && !all)
        return Hint(SureGunBtn.Get(), "Please enter the weapon id or tick the checkbox !", false);
    // The ticked box takes precedence: every weapon row is written and a typed id is ignored
    // without being checked.
    if (all) {
        for (const auto& row : data->GetAllWeaponInfo()) {
            data->WriteWeaponUnlockState(row.id, 1);
            data->WriteWeaponObtainState(row.id, 1);
        }
        Clear(inputFieldGun);
        return Hint(SureGunBtn.Get(), "Unlock Weapon Success !", true);
    }
    const std::optional<int64_t> w = ParseWhole(text);
    // The range is tested before the cast, since 4294967297 would otherwise turn into id 1 and
    // find the wrong weapon. Id 1000 is refused with the same message as an unknown one.
    const bool known = w && *w != 1000 && *w >= std::numeric_limits<int>::min() &&
                       *w <= std::numeric_limits<int>::max() &&
                       data->GetWeaponInfo(static_cast<int>(*w)) != nullptr;
    if (!known) return Hint(SureGunBtn.Get(), "Weapon id does not exist !", false);
    data->WriteWeaponUnlockState(static_cast<int>(*w), 1);
    data->WriteWeaponObtainState(static_cast<int>(*w), 1);
    Clear(inputFieldGun);
    Hint(SureGunBtn.Get(), "Unlock Weapon Success !", true);
    if (engine::ui::Toggle* t = toggleGun.Get()) t->SetIsOn(false);
}

// The value is free text; apart from trimming and the check for empty input it is stored as typed.
void SelectLv::OnSureAB() {
    PlayClick();
    const std::string text = Trim(TextOfField(inputFieldAB));
    if (text.empty()) return Hint(SureABBtn.Get(), "Please enter ABTest value!", false);
    if (DataManager* data = DataManager::Instance()) data->SetABTestValue(text);
    Clear(inputFieldAB);
    Hint(SureABBtn.Get(), "Successfully added ABTest value !", true);
}

void SelectLv::OnClose() {
    PlayClick();
    // Disabled before the event goes out, so a second click cannot ask for the removal again.
    SetInteractable(CloseBtn.Get(), false);
    Events::Emit(Events::RemoveWindow{&sceneObject()});
}

// Each call makes its own clone of the template, so hints can overlap in time. The message is
// recorded in hints_ even when there is no template to show it with. Failures are coloured red,
// and successes keep the template's colour.
void SelectLv::Hint(engine::SceneObject* btn, const std::string& txt, bool isSuccess) {
    hints_.push_back(txt);
    engine::SceneObject* tpl = HintText.Get();
    if (!tpl) return;
    engine::SceneObject* clone = scene().Instantiate(*tpl, &transform());
    clone->SetName(tpl->name());
    clone->SetActive(true);
    clone->transform().SetLocalScale({1, 1, 1});
    // The hint starts 40 units above the button and climbs 120 more in one second: a button at y
    // -100 gives a path from -60 to 60. Without a button the base height is 0.
    const float y = btn ? btn->transform().localPosition().y : 0.0f;
    clone->transform().SetLocalPosition({0, y + 40, 0});
    auto* text = clone->GetComponent<engine::ui::Text>();
    if (text) {
        text->SetText(txt);
        if (!isSuccess) text->color = {1, 0, 0, 1};
    }
    auto& tweens = engine::TweenEngine::Of(scene());
    tweenList.push_back(tweens.LocalMoveY(clone->transform(), y + 40 + 120, 1.0f));
    engine::Handle<engine::SceneObject> h(clone);
    // The text stands still for half a second after its climb, then fades for 0.3 seconds and is
    // destroyed. The handle is checked at each stage because the clone may already be gone. A
    // clone without a text component has nothing to fade and is destroyed directly.
    routines.push_back(BehaviourExtensions::Delay(this, 1.5f, [this, h] {
        engine::SceneObject* o = h.Get();
        auto* t = o ? o->GetComponent<engine::ui::Text>() : nullptr;
        if (!t) {
            if (o) scene().Destroy(o);
            return;
        }
        engine::Handle<engine::ui::Text> th(t);
        tweenList.push_back(engine::TweenEngine::Of(scene())
                                .To([th] { return th ? th->color.a : 0.0f; },
                                    [th](float a) {
                                        if (th) th->color.a = a;
                                    },
                                    0.0f, 0.3f)
                                .SetTarget(o)
                                .OnComplete([this, h] {
                                    if (h) scene().Destroy(h.Get());
                                }));
    }));
}
