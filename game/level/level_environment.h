#pragma once
// The render side of a level's look: fog, sky, camera background and material swaps, applied
// by the Level component when it is created and before its first frame.
#include "game/level/level.h"

namespace engine {
class Scene;
}

namespace LevelEnvironment {

// Makes levels in this scene apply their look; the game's scenes do at registration. Levels
// in a scene without it (logic-only tests) leave the renderer's settings alone.
void Install(engine::Scene& scene);

// What Level calls when it is created (atCreation) and before its first frame.
void Apply(Level& level, bool atCreation);

// The Level's own fog values: fog on or off, start/end unless NaN, colour unless transparent
// black.
void ApplyAtCreation(Level& level);

// Camera clear mode and background, then the environment row of the level's table row: fog,
// sky colour or sky material, and the material swaps of every mesh renderer below the level.
void ApplyBeforeFirstFrame(Level& level);

}  // namespace LevelEnvironment
