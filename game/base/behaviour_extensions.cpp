/*
 * Hands delayed calls to the scene's routine scheduler and searches transform trees by name, depth
 * first.
 */
#include "game/base/behaviour_extensions.h"

#include "engine/core/scene.h"

namespace BehaviourExtensions {
engine::RoutineHandle Delay(const engine::Component* mono, float seconds,
                            std::function<void()> onFinished) {
    if (!mono) return {};
    return mono->scene().routines().Delay(mono, seconds, std::move(onFinished));
}
}  // namespace BehaviourExtensions

namespace TransformExtensions {
engine::Transform* GetChildByName(const engine::Transform* root, std::string_view name) {
    if (!root) return nullptr;
    // Testing the direct children before descending keeps a deep match in the first branch from
    // beating a shallow one in a later branch.
    if (engine::Transform* direct = root->Find(name)) return direct;
    for (engine::Transform* child : root->children()) {
        if (engine::Transform* hit = GetChildByName(child, name)) return hit;
    }
    return nullptr;
}
}  // namespace TransformExtensions
