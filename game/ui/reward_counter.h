#pragma once
// Counts the gold of award hints into DataManager.InGameRewards the moment each hint is
// raised, so the win window can pay it out. The HUD does this when it shows a hint; until the
// HUD exists this small listener sits on the game controller's object instead.
//
//   HINT_NUMBER  [world position: engine::Vec3, amount: int]
#include <vector>

#include "game/base/base_behaviour.h"
#include "game/base/event_manager.h"

class InGameRewardCounter : public BaseBehaviour {
    ENGINE_COMPONENT(InGameRewardCounter)
public:
    void Awake() override;
    void OnDestroy() override;

    void OnHintNumber(const EventArgs& args);

private:
    std::vector<EventSubscription> subscriptions_;
};
