/*
 * Gives the pop-ups their flight targets, reward pictures, payouts and time stamp. It keeps no
 * state: targets are searched in the current scene on each call, and payouts go straight to
 * DataManager.
 */
#include "game/ui/pop_helper.h"

#include <cmath>

#include "engine/core/scene.h"
#include "engine/core/wall_clock.h"
#include "game/base/res_manager.h"
#include "game/data/data_manager.h"
#include "game/data/economy.h"
#include "game/ui/ui_helpers.h"

engine::SceneObject* PopHelper::goldTarget() {
    engine::Scene* scene = engine::Scene::Current();
    engine::SceneObject* user = scene ? scene->Find("Canvas/main_ui/user") : nullptr;
    return UiHelpers::Child(user, "GoldImage");
}

engine::SceneObject* PopHelper::weaponTarget() {
    engine::Scene* scene = engine::Scene::Current();
    return UiHelpers::Child(scene ? scene->Find("Canvas/main_ui") : nullptr, "ShopBtn");
}

// The shop atlas is tried first, so it wins when both atlases hold the name.
engine::ui::SpritePtr PopHelper::GetWeaponByPath(const std::string& name) {
    for (const char* atlas : {"GUI/shop", "GUI/ui"}) {
        if (auto a = engine::ui::SpriteAtlas::Load(atlas))
            if (engine::ui::SpritePtr s = a->TryFind(name)) return s;
    }
    return nullptr;
}

void PopHelper::SaveGold(int count) {
    // The sum is widened to 64 bits so it cannot overflow before ClampGold sees it.
    if (DataManager* data = DataManager::Instance())
        data->SetGold(Economy::ClampGold(int64_t{data->Gold()} + count));
}

void PopHelper::SaveWeapon(int id) {
    DataManager* data = DataManager::Instance();
    if (!data) return;
    data->WriteWeaponUnlockState(id, 1);
    data->WriteWeaponObtainState(id, 1);
}

// Rounds to the nearest second and yields plain digits, the form PopManager::ParseStamp accepts.
std::string PopHelper::GetTimeStamp() {
    return std::to_string(static_cast<int64_t>(std::llround(engine::WallClockSeconds())));
}
