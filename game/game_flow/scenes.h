#pragma once
// The two scenes of the game: the loading scene and the game scene.
#include "engine/core/scene.h"

namespace Scenes {
inline constexpr const char* kLoading = "LoadingScene";
inline constexpr const char* kGame = "GameScene";

void BuildLoadingScene(engine::Scene& scene);
void BuildGameScene(engine::Scene& scene);
void RegisterAll(engine::Scene& scene);
}  // namespace Scenes
