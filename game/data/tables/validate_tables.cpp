/*
 * Loads the table files once, throws the rows away and reports the first error as text. Check is
 * enough for tables that only need their own fields tested; level files go through CheckLevels,
 * which also looks on disk for the templates their rows name. ValidateAllTables runs the fixed
 * tables first, then the level variants, then the shop variants.
 */
#include "game/data/tables/validate_tables.h"

#include <filesystem>

#include "engine/assets/resources.h"
#include "engine/core/asset_paths.h"
#include "game/data/tables/piece_description.h"
#include "game/data/tables/tables.h"

namespace Table {
namespace {

template <class T>
std::optional<std::string> Check(const std::string& fileName) {
    TableResult<T> result = LoadTable<T>(fileName);
    if (result.ok()) return std::nullopt;
    return result.error;
}

bool TemplateExists(const std::string& path) {
    // With an error_code the lookup returns false instead of throwing, so a path that cannot be
    // examined counts as a missing template.
    std::error_code ec;
    return std::filesystem::is_regular_file(
        engine::AssetPath(engine::Resources::TemplateFile(path)), ec);
}

// The first piece, enemy kind or authored map a row names that has no template file.
std::optional<std::string> MissingTemplate(const LevelCfg& row) {
    std::vector<std::pair<std::string, std::string>> wanted;  // (what, path)
    // The meaning of row.level depends on isauto: with 1 it is a piece description to parse,
    // otherwise it is the name of one authored map.
    if (row.isauto != 1) {
        wanted.push_back({"authored map", LevelCfg::kMapFolder + row.level});
    } else {
        std::string unused;
        const auto d = ParsePieceDescription(row.level, unused);
        if (!d) return std::nullopt;  // the loader reported it already
        for (const std::string& piece : d->pieces)
            wanted.push_back({"piece", LevelCfg::kPieceFolder + piece});
        for (const std::string& kind : d->enemyKinds)
            wanted.push_back({"enemy kind", LevelCfg::kEnemyFolder + kind});
    }
    // Tested in the order gathered, pieces before enemy kinds, so a row lacking one of each names
    // the piece.
    for (const auto& [what, path] : wanted) {
        if (!TemplateExists(path))
            return what + " \"" + path + "\" has no template file (" +
                   engine::Resources::TemplateFile(path) + ")";
    }
    return std::nullopt;
}

std::optional<std::string> CheckLevels(const std::string& fileName) {
    TableResult<LevelCfg> result = LoadTable<LevelCfg>(fileName);
    // Templates are looked up only after the whole file has loaded, so the rows below have passed
    // ReadRow.
    if (!result.ok()) return result.error;
    for (size_t i = 0; i < result.rows.size(); ++i) {
        if (auto missing = MissingTemplate(result.rows[i])) {
            // The index in result.rows is also the row's place in the file, because a successful
            // load keeps each row in order.
            return engine::AssetPath("tables/" + fileName).string() + ": row " + std::to_string(i) +
                   " (0-based) of \"" + LevelCfg::kListMember + "\", field \"level\": " + *missing;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> ValidateAllTables() {
    using Checker = std::optional<std::string> (*)();
    // Lambdas without captures convert to plain function pointers, which lets checks of different
    // record types share one array.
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
    // FileName picks a single variant at run time, so the loops here and below go through
    // kVariants to reach the others as well.
    for (const char* variant : LevelCfg::kVariants) {
        if (auto error = CheckLevels(LevelCfg::FileNameForVariant(variant))) return error;
    }
    for (const char* variant : WepShopCfg::kVariants) {
        if (auto error = Check<WepShopCfg>(WepShopCfg::FileNameForVariant(variant))) return error;
    }
    return std::nullopt;
}

}  // namespace Table
