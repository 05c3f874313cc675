#pragma once
// The three upgrade ladders: shooting speed, power and offline earnings. Each row is one
// level with the gold price of reaching it and the factor it gives.
#include <cstddef>
#include <string>
#include <vector>

namespace Table {

class FieldReader;

struct WeaponSpeedSkillCfg {
    int speed_lev = 0;           // skill level, from 1
    int speed_expend = 0;        // gold price of reaching this level
    float speed_grow_index = 0;  // factor on the weapon's shoot_interval

    static constexpr const char* kListMember = "WeaponSpeedSkillCfgs";
    static constexpr size_t kMinRows = 1;
    static std::string FileName() { return "WeaponSpeedSkillCfg.json"; }
    static WeaponSpeedSkillCfg ReadRow(FieldReader& r);
    static std::vector<WeaponSpeedSkillCfg> LoadBytes();
};

struct WeaponPowerSkillCfg {
    int power_lev = 0;
    int power_expend = 0;
    float power_grow_index = 0;  // factor on the weapon's shoot_speed

    static constexpr const char* kListMember = "WeaponPowerSkillCfgs";
    static constexpr size_t kMinRows = 1;
    static std::string FileName() { return "WeaponPowerSkillCfg.json"; }
    static WeaponPowerSkillCfg ReadRow(FieldReader& r);
    static std::vector<WeaponPowerSkillCfg> LoadBytes();
};

struct OfflineCfg {
    int coin_lev = 0;
    int coin_expend = 0;        // gold price of the upgrade to this row
    float coin_grow_index = 0;  // offline gold per minute is ten times this

    static constexpr const char* kListMember = "OfflineCfgs";
    static constexpr size_t kMinRows = 1;
    static std::string FileName() { return "OfflineCfg.json"; }
    static OfflineCfg ReadRow(FieldReader& r);
    static std::vector<OfflineCfg> LoadBytes();
};

}  // namespace Table
