/*
 * Works out balances, weapon figures, upgrade prices and offline pay from the values passed in,
 * keeping no state. A null skill row leaves a weapon at its base value. A price lookup with no
 * next row gives nullopt.
 */
#include "game/data/economy.h"

#include <algorithm>
#include <limits>

namespace Economy {

int ClampGold(int64_t amount) {
    // The 64-bit parameter lets a sum made in 64 bits pass the int range and still be clamped:
    // 2147483648 gives 2147483647, and -5 gives 0.
    return static_cast<int>(std::clamp<int64_t>(amount, 0, std::numeric_limits<int>::max()));
}

float ShootInterval(const Table::WepShopCfg& weapon, const Table::WeaponSpeedSkillCfg* speedRow) {
    return weapon.shoot_interval * (speedRow ? speedRow->speed_grow_index : 1.0f);
}

float BulletSpeed(const Table::WepShopCfg& weapon, const Table::WeaponPowerSkillCfg* powerRow) {
    return weapon.shoot_speed * (powerRow ? powerRow->power_grow_index : 1.0f);
}

std::optional<int> NextSpeedUpgradePrice(const std::vector<Table::WeaponSpeedSkillCfg>& rows,
                                         int currentLevel) {
    for (const auto& r : rows) {
        if (r.speed_lev == currentLevel + 1) return r.speed_expend;
    }
    return std::nullopt;
}

std::optional<int> NextPowerUpgradePrice(const std::vector<Table::WeaponPowerSkillCfg>& rows,
                                         int currentLevel) {
    for (const auto& r : rows) {
        if (r.power_lev == currentLevel + 1) return r.power_expend;
    }
    return std::nullopt;
}

std::optional<int> NextOfflineUpgradePrice(const std::vector<Table::OfflineCfg>& rows,
                                           int offlineLevel) {
    if (offlineLevel < 0 || static_cast<size_t>(offlineLevel) >= rows.size()) return std::nullopt;
    // OfflineEarnings reads row level - 1, so the current level is the index of the next row: at
    // level 2 the price comes from rows[2].
    return rows[static_cast<size_t>(offlineLevel)].coin_expend;
}

float OfflineEarnings(const std::vector<Table::OfflineCfg>& rows, int offlineLevel,
                      float offlineMinutes) {
    const int index = offlineLevel - 1;
    if (index < 0 || static_cast<size_t>(index) >= rows.size() || offlineMinutes <= 0) return 0;
    // A coin_grow_index of 2 over 3 minutes gives 2 * 30 = 60, unless the cap is lower.
    return std::min(rows[static_cast<size_t>(index)].coin_grow_index * (offlineMinutes * 10),
                    kOfflineEarningsCap);
}

}  // namespace Economy
