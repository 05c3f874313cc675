#include "game/services/game_ad.h"

#include "engine/platform/publisher_sdk.h"

void GameAd::OnGameStarted(int level, std::optional<int> score) {
    engine::PublisherSdk::Instance().LevelStarted(level);
}

void GameAd::OnGameFinished(bool isFinish, int level, std::optional<int> score) {
    auto& sdk = engine::PublisherSdk::Instance();
    if (isFinish)
        sdk.LevelCompleted(level);
    else
        sdk.LevelFailed(level);
}
