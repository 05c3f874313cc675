/*
 * Writes the player's gold into the counter's label, once at start and again on each CHANGE_GOLD
 * event. The event's arguments go unused: the amount is read afresh from DataManager.
 */
#include "game/ui/user.h"

#include "game/data/data_manager.h"
#include "game/data/format_money.h"
#include "game/ui/ui_helpers.h"

void User::Awake() {
    BaseBehaviour::Awake();
    GoldText = UiHelpers::Child(&sceneObject(), "GoldText");
}

void User::Start() {
    subscriptions_.emplace_back(CTEventType::CHANGE_GOLD, CallBack(this, &User::OnChangeGold));
    ShowGold();
}

void User::OnDestroy() {
    subscriptions_.clear();
    BaseBehaviour::OnDestroy();
}

void User::OnChangeGold(const EventArgs&) {
    ShowGold();
}

// With no DataManager the label is still written, as a gold of 0.
void User::ShowGold() {
    DataManager* data = DataManager::Instance();
    UiHelpers::SetText(UiHelpers::TextOf(&sceneObject(), "GoldText"),
                       BigNumber(data ? data->Gold() : 0, 0, 1000).ToString());
}
