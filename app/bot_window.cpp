#include "app/bot_window.h"

#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/ui/settle.h"

namespace BotWindow {
namespace {

// Shown, pressable and at full size up to the window (a pop-in or panel grow has ended).
bool Ready(const engine::SceneObject* o, const engine::Transform* window) {
    if (!o || !o->activeInHierarchy()) return false;
    const auto* button = o->GetComponent<engine::ui::Button>();
    if (!button || !button->IsInteractable()) return false;
    for (const engine::Transform* t = &o->transform(); t && t != window; t = t->parent()) {
        if (t->localScale().x < 0.999f) return false;
    }
    return true;
}

}  // namespace

bool IsOpen(engine::Scene& scene) {
    return scene.FindObjectOfType<Settle>() != nullptr;
}

std::optional<engine::Vec2> NextTap(engine::Scene& scene) {
    Settle* settle = scene.FindObjectOfType<Settle>();
    if (!settle) return std::nullopt;
    for (const engine::SceneObject* o : {settle->NextBtn.Get(), settle->GetGoldBtn.Get()}) {
        if (!Ready(o, &settle->transform())) continue;
        engine::ui::UiSystem::Of(scene).Layout();
        const auto* rect = o->GetComponent<engine::ui::RectTransform>();
        if (!rect || !rect->laidOut()) continue;
        const engine::ui::Rect r = rect->screenRect();
        return engine::Vec2{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    }
    return std::nullopt;
}

}  // namespace BotWindow
