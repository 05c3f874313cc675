#pragma once
// A control that reports clicks: a press and a release on it with no drag in between, while
// it is interactable. Subscribers hold the returned token; the subscription ends with the
// token, or as soon as the owning component passed in is destroyed.
#include <functional>

#include "engine/input/event_stream.h"
#include "engine/ui/selectable.h"

namespace engine::ui {

class Button : public Selectable {
    ENGINE_COMPONENT(Button)
public:
    EventStream<>& onClick() { return onClick_; }
    [[nodiscard]] Subscription OnClick(const Component* owner, std::function<void()> fn) {
        return onClick_.Subscribe(owner, std::move(fn));
    }

    void OnPointerClick(const PointerEvent& e) override;
    // Clicks from code (keyboard shortcuts, the autoplay bot), under the same rules.
    void Click();

private:
    EventStream<> onClick_;
};

}  // namespace engine::ui
