// Balance tables under mutation: every input either loads or is rejected with a message; none
// may throw or crash.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "game/data/tables/tables.h"
#include "tests/fuzz/asset_sandbox.h"  // ReadShipped
#include "tests/fuzz/fuzz_harness.h"

namespace {

struct TableKind {
    const char* listMember;
    std::string fileName;
    std::function<bool(const std::string& text, const std::string& fileName)> load;
};

template <class T>
TableKind Kind(std::string fileName) {
    return {T::kListMember, std::move(fileName),
            [](const std::string& text, const std::string& file) {
                return Table::LoadTableFromText<T>(text, file).ok();
            }};
}

std::vector<TableKind> Kinds() {
    using namespace Table;
    return {Kind<EnvironmentCfg>(EnvironmentCfg::FileName()),
            Kind<BossCfg>(BossCfg::FileName()),
            Kind<WeaponSpeedSkillCfg>(WeaponSpeedSkillCfg::FileName()),
            Kind<WeaponPowerSkillCfg>(WeaponPowerSkillCfg::FileName()),
            Kind<OfflineCfg>(OfflineCfg::FileName()),
            Kind<SignCfg>(SignCfg::FileName()),
            Kind<LevelCfg>(LevelCfg::FileNameForVariant("341")),
            Kind<WepShopCfg>(WepShopCfg::FileNameForVariant("Fast"))};
}

// The kind whose list member the text names first; a text naming none is read as levels.
const TableKind& KindOf(const std::vector<TableKind>& kinds, const std::string& text) {
    const TableKind* best = &kinds[6];
    size_t bestAt = std::string::npos;
    for (const TableKind& k : kinds) {
        const size_t at = text.find(std::string("\"") + k.listMember + "\"");
        if (at < bestAt) {
            bestAt = at;
            best = &k;
        }
    }
    return *best;
}

TEST(TableFuzz, MutatedTablesLoadOrAreRejected) {
    const std::vector<TableKind> kinds = Kinds();
    size_t loaded = 0;
    fuzz::Target target;
    target.name = "tables";
    for (const char* file : {"EnvironmentCfg.json", "BossCfg.json", "WeaponSpeedSkillCfg.json",
                             "WeaponPowerSkillCfg.json", "OfflineCfg.json", "SignCfg.json",
                             "LevelCfg_341.json", "LevelCfg_342.json", "LevelCfg_343.json",
                             "WepShopCfg_Fast.json", "WepShopCfg_Slow.json"}) {
        target.corpus.push_back(fuzz::AssetSandbox::ReadShipped(std::string("tables/") + file));
    }
    // Each of these aborted the game once.
    target.knownCrashers = {
        R"({"BossCfgs": [{"bossLevel": 1e309}]})",
        R"({"SignCfgs": [{"day": -1e309, "thing": 1, "icon": "", "id": 1, "amount": 1}]})",
        R"({"WepShopCfgs": [{"id": 3, "wep_name": "x", "shoot_interval": 1e400}]})",
    };
    target.run = [&](const std::string& input) {
        const TableKind& kind = KindOf(kinds, input);
        engine::LogCapture quiet;
        if (kind.load(input, "tables/" + kind.fileName)) ++loaded;
    };
    const fuzz::Outcome outcome = fuzz::Run(target);
    // Some inputs must stay loadable, or the checks past the parser go untried.
    EXPECT_GT(loaded, outcome.inputs / 50) << "of " << outcome.inputs;
}

}  // namespace
