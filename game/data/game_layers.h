#pragma once
// The layer names the game and its content share.
namespace engine {
class Scene;
}

namespace GameLayers {
// Names the game's layers in the engine's table; safe to call more than once.
void Register();
// Loads which layers collide ("physics/layers.json") into the scene's physics world. A missing
// or malformed file logs one line and leaves every pair colliding.
void ApplyCollisionMatrix(engine::Scene& scene);
}  // namespace GameLayers
