#pragma once
// Base of the controls a finger works (buttons, toggles): the interactable switch, colour
// tints of a target graphic for the normal, pressed and disabled looks, and a short press
// feedback that scales the element to `pressScale` and back.
#include "engine/core/component.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_handler.h"

namespace engine::ui {

class Selectable : public Component, public PointerHandler {
public:
    bool interactable = true;
    Handle<Graphic> targetGraphic;  // null: the graphic on this object
    Color normalColor = Color::White();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float pressScale = 0.95f;

    void Reflect(FieldVisitor& v) override {
        v.Field("interactable", interactable);
        v.Field("targetGraphic", targetGraphic);
        v.Field("normalColor", normalColor);
        v.Field("pressedColor", pressedColor);
        v.Field("disabledColor", disabledColor);
        v.Field("pressScale", pressScale);
    }
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // Interactable, enabled, active, and no canvas group above forbids it.
    bool IsInteractable() const;
    void SetInteractable(bool on) { interactable = on; }
    bool isPressed() const { return presses_ > 0; }

    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;

protected:
    Graphic* ResolveTarget() const;
    // Applies tint and scale; `step` is seconds of scale animation (0 jumps).
    void RefreshLook(float step);

private:
    Handle<RectTransform> rect_;
    int presses_ = 0;
    float shownScale_ = 1;
};

}  // namespace engine::ui
