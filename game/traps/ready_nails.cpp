/*
 * Looks up nails in the scene and passes hurt and launch orders on to one shared set of callbacks.
 * Everything here reads that same set, so Install has to run before a trap searches or fires;
 * until then searches come back empty and orders do nothing.
 */
#include "game/traps/ready_nails.h"

#include "engine/core/scene_object.h"

namespace ReadyNails {
namespace {
Operations& Ops() {
    static Operations ops;
    return ops;
}

// Depth first, a parent ahead of its children, so nails come out in hierarchy order.
void Collect(engine::SceneObject& o, bool includeInactive, std::vector<engine::Component*>& out) {
    // activeSelf: while a trap wakes, its children may not read active in the hierarchy yet.
    if (!includeInactive && !o.activeSelf()) return;
    if (engine::Component* nail = Find(o)) out.push_back(nail);
    for (engine::Transform* child : o.transform().children())
        Collect(child->sceneObject(), includeInactive, out);
}
}  // namespace

void Install(Operations operations) {
    Ops() = std::move(operations);
}

engine::Component* Find(engine::SceneObject& object) {
    return Ops().find ? Ops().find(object) : nullptr;
}

std::vector<engine::Component*> Below(engine::SceneObject& root, bool includeInactive) {
    std::vector<engine::Component*> out;
    Collect(root, includeInactive, out);
    return out;
}

void SetHurt(engine::Component& nail, int hurt) {
    if (Ops().setHurt) Ops().setHurt(nail, hurt);
}

void Launch(engine::Component& nail, const engine::Vec3& velocity) {
    if (Ops().launch) Ops().launch(nail, velocity);
}

}  // namespace ReadyNails
