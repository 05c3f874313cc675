/*
 * Keeps a control's tint and scale in step with its state. Pointer events change a press count,
 * and RefreshLook, run on those events and on each Update, derives the look from that count and
 * IsInteractable.
 */
#include "engine/ui/selectable.h"

#include <cmath>

#include "engine/core/scene.h"
#include "engine/ui/canvas.h"

namespace engine::ui {

void Selectable::Awake() {
    rect_ = &EnsureRectTransform(sceneObject());
}

void Selectable::OnEnable() {
    RefreshLook(0);
}

void Selectable::OnDisable() {
    presses_ = 0;
    shownScale_ = 1;
    if (RectTransform* rt = rect_.Get()) rt->SetVisualScale(1);
    if (Graphic* g = ResolveTarget()) g->SetTint(normalColor);
}

void Selectable::Update() {
    RefreshLook(scene().time().unscaledDeltaTime);
}

bool Selectable::IsInteractable() const {
    return interactable && isActiveAndEnabled() && !isDestroying() &&
           GroupsAllowInteraction(sceneObject());
}

void Selectable::OnPointerDown(const PointerEvent&) {
    if (!IsInteractable()) return;
    // A count, so lifting one of two fingers leaves the control pressed.
    ++presses_;
    RefreshLook(0.0f);
}

void Selectable::OnPointerUp(const PointerEvent&) {
    // The count may already have been reset while the finger was down.
    if (presses_ > 0) --presses_;
    RefreshLook(0.0f);
}

Graphic* Selectable::ResolveTarget() const {
    // A template may point the handle at any component; only a graphic will do.
    if (!targetGraphic.Id().IsNull())
        return dynamic_cast<Graphic*>(ObjectRegistry::Resolve(targetGraphic.Id()));
    // Only an unset handle falls back to this object's graphic.
    return GetComponent<Graphic>();
}

void Selectable::RefreshLook(float step) {
    const bool canUse = IsInteractable();
    if (!canUse) presses_ = 0;
    const bool pressed = canUse && presses_ > 0;
    if (Graphic* g = ResolveTarget())
        g->SetTint(!canUse ? disabledColor : pressed ? pressedColor : normalColor);
    // Eases towards the pressed or resting size over about a tenth of a second.
    const float want = pressed ? pressScale : 1.0f;
    // At 1/60 s this closes half the gap, 1 to 0.975 for a pressScale of 0.95. A step of 0 changes
    // the tint but leaves the scale for Update.
    shownScale_ += (want - shownScale_) * std::min(1.0f, step * 30.0f);
    if (std::fabs(want - shownScale_) < 1e-3f) shownScale_ = want;
    if (RectTransform* rt = rect_.Get()) rt->SetVisualScale(shownScale_);
}

}  // namespace engine::ui
