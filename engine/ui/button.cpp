/*
 * Pointer and code clicks share one path, gated by IsInteractable.
 */
#include "engine/ui/button.h"

namespace engine::ui {

void Button::OnPointerClick(const PointerEvent&) {
    Click();
}

void Button::Click() {
    if (IsInteractable()) onClick_.Emit();
}

}  // namespace engine::ui
