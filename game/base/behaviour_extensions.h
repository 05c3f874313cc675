#pragma once
// Small helpers shared by every component: a delayed call, and a search for a named
// descendant where a direct child wins over a deeper one.
#include <functional>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/routines.h"

namespace BehaviourExtensions {
// Calls onFinished once after `seconds` of game time (0 = the next frame). The routine belongs
// to `mono` and ends with it.
engine::RoutineHandle Delay(const engine::Component* mono, float seconds,
                            std::function<void()> onFinished);
}  // namespace BehaviourExtensions

namespace TransformExtensions {
engine::Transform* GetChildByName(const engine::Transform* root, std::string_view name);
}  // namespace TransformExtensions
