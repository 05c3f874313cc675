#include "game/data/tables/validate_tables.h"

#include "game/data/tables/tables.h"

namespace Table {
namespace {

template <class T>
std::optional<std::string> Check(const std::string& fileName) {
    TableResult<T> result = LoadTable<T>(fileName);
    if (result.ok()) return std::nullopt;
    return result.error;
}

}  // namespace

std::optional<std::string> ValidateAllTables() {
    using Checker = std::optional<std::string> (*)();
    const Checker fixed[] = {
        [] { return Check<EnvironmentCfg>(EnvironmentCfg::FileName()); },
        [] { return Check<BossCfg>(BossCfg::FileName()); },
        [] { return Check<WeaponSpeedSkillCfg>(WeaponSpeedSkillCfg::FileName()); },
        [] { return Check<WeaponPowerSkillCfg>(WeaponPowerSkillCfg::FileName()); },
        [] { return Check<OfflineCfg>(OfflineCfg::FileName()); },
        [] { return Check<SignCfg>(SignCfg::FileName()); },
    };
    for (Checker check : fixed) {
        if (auto error = check()) return error;
    }
    for (const char* variant : LevelCfg::kVariants) {
        if (auto error = Check<LevelCfg>(LevelCfg::FileNameForVariant(variant))) return error;
    }
    for (const char* variant : WepShopCfg::kVariants) {
        if (auto error = Check<WepShopCfg>(WepShopCfg::FileNameForVariant(variant))) return error;
    }
    return std::nullopt;
}

}  // namespace Table
