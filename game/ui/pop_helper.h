#pragma once
// Small helpers of the pop-ups: where the HUD's gold counter and shop button are, reward
// pictures, paying gold and weapons, and the online time stamp.
#include <string>

#include "engine/core/math.h"
#include "engine/ui/sprite_atlas.h"

namespace engine {
class SceneObject;
}

class PopHelper {
public:
    // The HUD's "GoldImage" under "Canvas/main_ui/user" and its "ShopBtn"; null when absent.
    static engine::SceneObject* goldTarget();
    static engine::SceneObject* weaponTarget();
    // A reward picture by name (weapon pictures from the shop atlas, others from the
    // interface atlas); null when neither has it.
    static engine::ui::SpritePtr GetWeaponByPath(const std::string& name);
    static void SaveGold(int count);
    // The weapon becomes unlocked and owned.
    static void SaveWeapon(int id);
    // Whole seconds since 1970-01-01 UTC, in decimal.
    static std::string GetTimeStamp();
};
