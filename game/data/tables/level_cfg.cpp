/*
 * Chooses one of the level table variants from the A/B test value, then reads its rows. Besides
 * the field types, a row's level text is checked according to isauto: a piece description must
 * parse, and a map name must be plain. Either failure is recorded in the reader like any other
 * field error.
 */
#include "game/data/tables/level_cfg.h"

#include "engine/core/abbreviate.h"
#include "game/base/cfg.h"
#include "game/data/ab_test_values.h"
#include "game/data/tables/piece_description.h"
#include "game/data/tables/table_loader.h"

namespace Table {

std::string LevelCfg::GetValueByKey(const std::string& key) {
    if (key == "4") return "342";
    if (key == "5") return "343";
    return "341";
}

std::string LevelCfg::FileNameForVariant(const std::string& variant) {
    return "LevelCfg_" + variant + ".json";
}

std::string LevelCfg::FileName() {
    const auto digit = ABTestValues::At(Cfg::ABTestKey, Cfg::ABTestDefault_value, 0);
    // A missing digit becomes an empty key, which falls through to variant "341".
    return FileNameForVariant(GetValueByKey(digit.value_or("")));
}

LevelCfg LevelCfg::ReadRow(FieldReader& r) {
    LevelCfg c;
    r.Int("id", c.id);
    r.Int("isauto", c.isauto);
    r.Require(
        c.isauto == 0 || c.isauto == 1, "isauto",
        "must be 1 (built from pieces) or 0 (an authored map), found " + std::to_string(c.isauto));
    r.Int("environment", c.environment);
    r.String("floor", c.floor);
    r.String("level", c.level);
    // Both branches ask for ok(), since after an earlier error isauto or level may still hold its
    // default and checking it would be pointless.
    if (r.ok() && c.isauto == 1) {
        std::string error;
        // Parsed only to test it; the row keeps the original text, not the parsed result.
        const bool readable = ParsePieceDescription(c.level, error).has_value();
        r.Require(readable, "level", error);
    } else if (r.ok()) {
        r.Require(IsPlainAssetName(c.level), "level",
                  "must name an authored map (letters, digits, '_', '-'), found \"" +
                      engine::Abbreviate(c.level) + "\"");
    }
    r.String("decoration", c.decoration);
    r.FloatArray("_scenepos", c._scenepos);
    r.String("bosstype", c.bosstype);
    r.FloatArray("_offset", c._offset);
    return c;
}

std::vector<LevelCfg> LevelCfg::LoadBytes() {
    return LoadOrLog<LevelCfg>(FileName());
}

}  // namespace Table
