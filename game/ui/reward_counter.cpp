/*
 * Adds the amount of each gold hint to the running in-game reward in DataManager. It listens from
 * Awake until OnDestroy.
 */
#include "game/ui/reward_counter.h"
#include "game/base/events.h"

#include "engine/core/log.h"
#include "game/data/data_manager.h"
#include "game/data/economy.h"

void InGameRewardCounter::Awake() {
    BaseBehaviour::Awake();
    subscriptions_.emplace_back(CTEventType::HINT_NUMBER,
                                CallBack(this, &InGameRewardCounter::OnHintNumber));
}

void InGameRewardCounter::OnDestroy() {
    subscriptions_.clear();  // unsubscribes only while the bus still exists
    BaseBehaviour::OnDestroy();
}

// Arguments that do not read as a hint are logged and leave the count unchanged. The sum is made
// in 64 bits, so it cannot overflow before the clamp.
void InGameRewardCounter::OnHintNumber(const EventArgs& args) {
    const std::optional<Events::HintNumber> hint = Events::ReadHintNumber(args);
    if (!hint) {
        engine::Log("InGameRewardCounter: HINT_NUMBER needs an int amount as argument 1");
        return;
    }
    if (DataManager* data = DataManager::Instance())
        data->SetInGameRewards(Economy::ClampGold(int64_t{data->InGameRewards()} + hint->amount));
}
