#pragma once
// A trap holds ordinary nails ready (their nail behaviour switched off, placed and aimed in
// the trap's template) and releases them when it goes off; from then on they fly, pin and
// hurt like the player's nails, with the trap's hurt. The nail behaviour sits on the floor
// above the traps, so it installs here how a ready nail is found and sent off.
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace ReadyNails {

struct Operations {
    // The nail behaviour on exactly this object, switched on or not; null when none.
    std::function<engine::Component*(engine::SceneObject&)> find;
    // The nail deals `hurt` to enemy bones instead of the weapon's hurt.
    std::function<void(engine::Component& nail, int hurt)> setHurt;
    // Switches the nail behaviour on and sends it off at `velocity`.
    std::function<void(engine::Component& nail, const engine::Vec3& velocity)> launch;
};

// Replaces the operations; until installed no object holds a ready nail.
void Install(Operations operations);

// The nail behaviour on the object, or null.
engine::Component* Find(engine::SceneObject& object);
// Every nail on `root` or below it; objects switched off (and what is below them) only when
// asked.
std::vector<engine::Component*> Below(engine::SceneObject& root, bool includeInactive);
void SetHurt(engine::Component& nail, int hurt);
void Launch(engine::Component& nail, const engine::Vec3& velocity);

}  // namespace ReadyNails
