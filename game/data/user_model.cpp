#include "game/data/user_model.h"

#include "engine/platform/settings_service.h"
#include "game/data/save_manager.h"

UserModel::UserModel() {
    auto& store = engine::Settings();
    levelId_ = store.GetInt(SaveKeys::levelId0, 0);
    gold_ = store.GetInt(SaveKeys::gold, 0);
    randomLevelId_ = store.GetInt(SaveKeys::randomLevelId0, 0);
}

void UserModel::SetLevelId(int value) {
    levelId_ = value;
    engine::Settings().SetInt(SaveKeys::levelId0, value);
}

void UserModel::SetGold(int value) {
    gold_ = value;
    engine::Settings().SetInt(SaveKeys::gold, value);
    goldChanged.Emit(value);
}

void UserModel::SetRandomLevelId(int value) {
    randomLevelId_ = value;
    engine::Settings().SetInt(SaveKeys::randomLevelId0, value);
}
