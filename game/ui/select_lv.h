#pragma once
// The testers' window ("GUI/select_lv_ui"), reachable when Cfg::isCanSelectLV is on (the
// --tester switch): jump to any level with the weapons of the levels before it, add gold,
// unlock weapons, and store an override for the "ABCDtest" value. Each action answers with a
// floating message above its button, red when nothing was done. Text that is not a whole
// number, or a number out of range, is refused that way too.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/event_stream.h"
#include "game/base/base_behaviour.h"

namespace engine::ui {
class InputField;
class Toggle;
}  // namespace engine::ui

class SelectLv : public BaseBehaviour {
    ENGINE_COMPONENT(SelectLv)
public:
    engine::Handle<engine::SceneObject> SureLvBtn, SureGoldBtn, SureGunBtn, SureABBtn, HintText;
    engine::Handle<engine::SceneObject> ToggleGun_TF, InputFieldLv_TF, InputFieldGold_TF,
        InputFieldGun_TF, InputFieldAB_TF, CloseBtn, ABValueText;
    engine::Handle<engine::ui::InputField> inputFieldLv, inputFieldGold, inputFieldGun,
        inputFieldAB;
    engine::Handle<engine::ui::Toggle> toggleGun;

    void Awake() override;
    void Start() override;

    void OnSureLv();
    void OnSureGold();
    void OnSureGun();
    void OnSureAB();
    void OnClose();
    void Hint(engine::SceneObject* btn, const std::string& txt, bool isSuccess);

    // A whole number in decimal, surrounding spaces allowed; none for anything else.
    static std::optional<int64_t> ParseWhole(const std::string& text);
    // The floating messages shown so far (for tests and the bot), oldest first.
    const std::vector<std::string>& hints() const { return hints_; }

private:
    std::vector<engine::Subscription> clicks_;
    std::vector<std::string> hints_;
};
