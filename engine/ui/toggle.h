#pragma once
// An on/off control: a click flips it and reports the new value; `graphic` (a check mark) is
// shown while it is on.
#include <functional>

#include "engine/input/event_stream.h"
#include "engine/ui/selectable.h"

namespace engine::ui {

class Toggle : public Selectable {
    ENGINE_COMPONENT(Toggle)
public:
    bool isOn = true;
    Handle<Graphic> graphic;

    void Reflect(FieldVisitor& v) override {
        Selectable::Reflect(v);
        v.Field("isOn", isOn);
        v.Field("graphic", graphic);
    }
    void OnEnable() override;
    void Update() override;

    // Reports a change to the subscribers; setting the same value reports nothing.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    EventStream<bool>& onValueChanged() { return onValueChanged_; }
    [[nodiscard]] Subscription OnValueChanged(const Component* owner,
                                              std::function<void(bool)> fn) {
        return onValueChanged_.Subscribe(owner, std::move(fn));
    }

    void OnPointerClick(const PointerEvent& e) override;

private:
    void ShowGraphic();

    EventStream<bool> onValueChanged_;
};

}  // namespace engine::ui
