#pragma once

namespace engine {

// Registers the animation module's component types (Animator, RigPart) for templates.
void RegisterAnimComponents();

}  // namespace engine
