#pragma once
// What a nail sets off on the "Prop" layer, by the prop's tag. The components that react (oil
// drums, traps, missiles) live elsewhere and may be absent: each registers, for its tag, how
// to find itself from the hit object and what to call. A tag with nothing registered sends the
// operation as a message up from the hit object (argument: the tag), so a component may also
// simply answer that message; with neither, the hit sets nothing off.
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/scene_object.h"

namespace PropReactions {

using Reaction = std::function<void(engine::SceneObject& hit)>;

// Replaces the reaction of the tag; an empty function removes it.
void Register(const std::string& tag, Reaction reaction);

// The component T nearest the hit object, on it or above it, if any, runs `operation`.
template <class T>
void RegisterAbove(const std::string& tag, void (T::*operation)()) {
    Register(tag, [operation](engine::SceneObject& hit) {
        if (T* target = hit.GetComponentInParent<T>()) (target->*operation)();
    });
}

// The component T on the hit object itself, if any, runs `operation`.
template <class T>
void RegisterOn(const std::string& tag, void (T::*operation)()) {
    Register(tag, [operation](engine::SceneObject& hit) {
        if (T* target = hit.GetComponent<T>()) (target->*operation)();
    });
}

// Runs the tag's reaction, or sends `operation` up from the hit object when none is registered.
void React(const std::string& tag, engine::SceneObject& hit, std::string_view operation);

}  // namespace PropReactions
