#pragma once
// The gold counter: shows DataManager.Gold and follows every change of it.
//
//   CHANGE_GOLD  []
#include <vector>

#include "game/base/base_behaviour.h"
#include "game/base/event_manager.h"

class User : public BaseBehaviour {
    ENGINE_COMPONENT(User)
public:
    engine::Handle<engine::SceneObject> GoldText;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnChangeGold(const EventArgs& args);

private:
    void ShowGold();
    std::vector<EventSubscription> subscriptions_;
};
