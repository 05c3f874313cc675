/*
 * Holds the level index, gold and random level index in memory and copies each change to the
 * settings store. Only the constructor reads the store, so a value other code writes there later
 * is not noticed by the getters.
 */
#include "game/data/user_model.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/platform/settings_service.h"
#include "game/data/save_manager.h"

namespace {

int KeptLevelId(int value) {
    return std::clamp(value, 0, UserModel::kMaxLevelId);
}

}  // namespace

UserModel::UserModel() {
    auto& store = engine::Settings();
    const int saved = store.GetInt(SaveKeys::levelId0, 0);
    if (saved < 0)
        engine::Log(store.File().string() + ": " + SaveKeys::levelId0 + " " +
                    std::to_string(saved) + " is negative; playing from the first level");
    // The clamped index is not written back: a saved -3 plays as 0 but stays -3 in the store until
    // SetLevelId runs.
    levelId_ = KeptLevelId(saved);
    gold_ = store.GetInt(SaveKeys::gold, 0);
    randomLevelId_ = store.GetInt(SaveKeys::randomLevelId0, 0);
}

void UserModel::SetLevelId(int value) {
    levelId_ = KeptLevelId(value);
    engine::Settings().SetInt(SaveKeys::levelId0, levelId_);
}

void UserModel::SetGold(int value) {
    gold_ = value;
    engine::Settings().SetInt(SaveKeys::gold, value);
    // Emitted last, so a listener that calls Gold() gets the new amount.
    goldChanged.Emit(value);
}

void UserModel::SetRandomLevelId(int value) {
    randomLevelId_ = value;
    engine::Settings().SetInt(SaveKeys::randomLevelId0, value);
}
