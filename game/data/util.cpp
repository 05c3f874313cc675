/*
 * Offers wall-clock time stamps and a hit test for the interface. ClickUI casts at the pointer
 * position, takes the first hit whose object is still alive, and climbs from it to the object that
 * handles pointers.
 */
#include "game/data/util.h"

#include <cmath>

#include "engine/core/scene.h"
#include "engine/core/wall_clock.h"
#include "engine/input/touch.h"
#include "engine/ui/ui_system.h"

int64_t Util::GetTimeStamps() {
    return static_cast<int64_t>(std::floor(engine::WallClockSeconds()));
}

double Util::GetTimeStampMs() {
    // 12.3456 s becomes 12345 whole milliseconds, then 12.345 s: the rest is cut off, not rounded.
    return std::floor(engine::WallClockSeconds() * 1000.0) * 0.001;
}

engine::SceneObject* Util::ClickUI() {
    engine::Scene* scene = engine::Scene::Current();
    return scene ? ClickUI(*scene) : nullptr;
}

engine::SceneObject* Util::ClickUI(engine::Scene& scene) {
    engine::Touch* touch = scene.GetSystem<engine::Touch>();
    if (!touch || !touch->hasPointer()) return nullptr;
    auto& events = engine::ui::UiSystem::Of(scene).events();
    const engine::ui::RaycastHit hit =
        FindFirstRaycast(events.RaycastAll(touch->pointerPosition()));
    engine::SceneObject* object = hit.object.Get();
    if (!object) return nullptr;
    // A click on a label inside a button thus yields the button when the label handles no pointers
    // itself.
    if (engine::SceneObject* handler = engine::ui::EventSystem::FindPointerHandlerObject(object))
        return handler;
    return object;
}

engine::ui::RaycastHit Util::FindFirstRaycast(
    const std::vector<engine::ui::RaycastHit>& candidates) {
    for (const auto& hit : candidates) {
        if (hit.object) return hit;
    }
    return {};
}
