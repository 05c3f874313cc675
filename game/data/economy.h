#pragma once
// How the tables turn into the economy: weapon attributes after skills, upgrade prices and
// offline earnings. Pure functions over table rows.
#include <cstdint>
#include <optional>
#include <vector>

#include "game/data/tables/tables.h"

namespace Economy {

// Gold and awards are ints that never go negative. Sums and products of them are worked out
// wide and brought back here: past the int maximum they stay at the maximum, below zero
// they are none.
int ClampGold(int64_t amount);

// Seconds between shots: the weapon's interval times the speed skill's factor.
float ShootInterval(const Table::WepShopCfg& weapon, const Table::WeaponSpeedSkillCfg* speedRow);
// Nail speed: the weapon's speed times the power skill's factor.
float BulletSpeed(const Table::WepShopCfg& weapon, const Table::WeaponPowerSkillCfg* powerRow);

// Price of the next level of a skill; none when the skill is at its maximum.
std::optional<int> NextSpeedUpgradePrice(const std::vector<Table::WeaponSpeedSkillCfg>& rows,
                                         int currentLevel);
std::optional<int> NextPowerUpgradePrice(const std::vector<Table::WeaponPowerSkillCfg>& rows,
                                         int currentLevel);
// The offline upgrade from level L costs the row at 0-based position L.
std::optional<int> NextOfflineUpgradePrice(const std::vector<Table::OfflineCfg>& rows,
                                           int offlineLevel);

inline constexpr float kOfflineEarningsCap = 4800;
// Gold earned while away: the growth of the row for the current level (position level - 1)
// times minutes times ten, capped. An out-of-range level earns nothing.
float OfflineEarnings(const std::vector<Table::OfflineCfg>& rows, int offlineLevel,
                      float offlineMinutes);

}  // namespace Economy
