/*
 * Shows an award's amount and adds it to the run's rewards in the same call, so calling it twice
 * for one hint counts the gold twice.
 */
#include "game/ui/hint.h"

#include "engine/ui/text.h"
#include "game/data/data_manager.h"
#include "game/data/economy.h"
#include "game/ui/ui_helpers.h"

void Hint::Awake() {
    BaseBehaviour::Awake();
    HintText = UiHelpers::Child(&sceneObject(), "HintText");
    GoldImage = UiHelpers::Child(&sceneObject(), "GoldImage");
}

void Hint::SetHintTxt(int value) {
    // Widened to 64 bits so the sum cannot overflow before it is clamped.
    if (DataManager* data = DataManager::Instance())
        data->SetInGameRewards(Economy::ClampGold(int64_t{data->InGameRewards()} + value));
    if (HintText)
        UiHelpers::SetText(HintText->GetComponent<engine::ui::Text>(), "+" + std::to_string(value));
}
