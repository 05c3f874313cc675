#pragma once
// The layer names the game and its content share.
namespace GameLayers {
// Names the game's layers in the engine's table; safe to call more than once.
void Register();
}  // namespace GameLayers
