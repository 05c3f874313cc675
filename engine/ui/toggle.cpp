/*
 * Both setters store the value and then call ShowGraphic, which makes the linked graphic's enabled
 * state match isOn.
 */
#include "engine/ui/toggle.h"

namespace engine::ui {

void Toggle::OnEnable() {
    Selectable::OnEnable();
    ShowGraphic();
}

void Toggle::Update() {
    Selectable::Update();
    ShowGraphic();  // the field may have been written directly
}

void Toggle::SetIsOn(bool on) {
    if (on == isOn) return;
    // Stored before the event goes out, so a subscriber that reads isOn sees the new value.
    isOn = on;
    ShowGraphic();
    onValueChanged_.Emit(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn = on;
    ShowGraphic();
}

void Toggle::OnPointerClick(const PointerEvent&) {
    if (IsInteractable()) SetIsOn(!isOn);
}

void Toggle::ShowGraphic() {
    auto* g = dynamic_cast<Graphic*>(ObjectRegistry::Resolve(graphic.Id()));
    if (g && g->enabled() != isOn) g->SetEnabled(isOn);
}

}  // namespace engine::ui
