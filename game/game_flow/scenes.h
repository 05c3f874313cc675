#pragma once
// The two scenes of the game: the loading scene and the game scene.
#include "engine/core/scene.h"

namespace Scenes {
inline constexpr const char* kLoading = "LoadingScene";
inline constexpr const char* kGame = "GameScene";

// A level number to start at instead of the saved one (0 = the saved level); the tester
// switch of the game scene, set from the command line.
inline int startLevel = 0;
// The testers' switch: the settings drawer's privacy button opens the level-select window.
inline bool tester = false;

void BuildLoadingScene(engine::Scene& scene);
void BuildGameScene(engine::Scene& scene);
void RegisterAll(engine::Scene& scene);
}  // namespace Scenes
