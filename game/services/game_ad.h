#pragma once
// The one place that talks to the advert and publisher SDKs. For now: the level start and end
// notifications; rewarded videos and the rate-us flow come with the advert work.
#include <optional>

#include "game/base/scene_singleton.h"

class GameAd : public SceneSingleton<GameAd> {
    ENGINE_COMPONENT(GameAd)
public:
    void OnGameStarted(int level, std::optional<int> score = std::nullopt);
    // The score is not reported.
    void OnGameFinished(bool isFinish, int level, std::optional<int> score = std::nullopt);
};
