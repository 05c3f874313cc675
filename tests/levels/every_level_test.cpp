// Every level of every level-table variant can be won: the bot plays each one with seed 1 from
// a save standing at that level, the way a player reaches it. Rows that differ only in their
// id build the same level from the same seed, so each distinct row is played once, under the
// first level number that has it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "app/game_runner.h"
#include "engine/core/build_paths.h"
#include "engine/core/scene.h"
#include "engine/platform/settings_store.h"
#include "engine/puppet/puppet.h"
#include "game/enemies/boss.h"
#include "game/enemies/missile.h"
#include "tests/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// The longest win takes the bot about 14,200 frames (enemies that run at the player, a death
// and a resurrection by video); a stuck run fails at this limit.
constexpr int64_t kLevelFrames = 20000;

// digit 0 of the remote value "ABCDtest" that picks each table variant
const std::map<std::string, int> kVariantDigit = {{"341", 3}, {"342", 4}, {"343", 5}};

// The table's rows; none when it cannot be read (then no case is made and the run fails).
nlohmann::json Rows(const std::string& variant) {
    std::ifstream in(fs::path(engine::BuildSourceDir()) / "assets/tables" /
                     ("LevelCfg_" + variant + ".json"));
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (!doc.is_object() || !doc.contains("LevelCfgs") || !doc["LevelCfgs"].is_array())
        return nlohmann::json::array();
    return doc["LevelCfgs"];
}

// The row without its id: what the level is built from.
std::string BuildKey(nlohmann::json row) {
    row.erase("id");
    return row.dump();
}

struct LevelCase {
    std::string variant;
    int level = 0;
    std::vector<std::string> sameAs;  // other levels (variant:level) with the same row
};

void PrintTo(const LevelCase& c, std::ostream* os) {
    *os << "table " << c.variant << " level " << c.level;
}

// Distinct rows across the three variants, in table order.
std::vector<LevelCase> DistinctLevels() {
    std::vector<LevelCase> cases;
    std::map<std::string, size_t> byKey;
    for (const auto& [variant, digit] : kVariantDigit) {
        const nlohmann::json rows = Rows(variant);
        for (size_t i = 0; i < rows.size(); ++i) {
            const std::string key = BuildKey(rows[i]);
            const int level = static_cast<int>(i) + 1;
            if (auto it = byKey.find(key); it != byKey.end()) {
                cases[it->second].sameAs.push_back(variant + ":" + std::to_string(level));
                continue;
            }
            byKey[key] = cases.size();
            cases.push_back({variant, level, {}});
        }
    }
    return cases;
}

std::string Describe(const AutoplayResult& r) {
    return "level " + std::to_string(r.level) + " " + r.result + " frames " +
           std::to_string(r.frames) + " shots " + std::to_string(r.shots) + " hits " +
           std::to_string(r.hits) + " kills " + std::to_string(r.kills);
}

class EveryLevel : public testing::TestWithParam<LevelCase> {};

TEST_P(EveryLevel, IsWonByTheBotWithSeedOne) {
    const LevelCase& c = GetParam();
    TempDir dir;
    {
        auto store = engine::SettingsStore::Open(dir.path / "settings.db");
        ASSERT_TRUE(store);
        ASSERT_TRUE(store->SetInt("levelId0", c.level - 1));
        // Measured on the level alone: the upgrade tutorial is done and the seven sign-ins
        // taken, as they are by the time a player gets this far.
        ASSERT_TRUE(store->SetInt("ISUPGRADEOK", 1));
        ASSERT_TRUE(store->SetInt("SIGNDAY", 7));
    }
    Options o;
    o.headless = true;
    o.autoplay = true;
    o.levels = 1;
    o.seed = 1;
    o.dataDir = dir.path;
    o.frames = kLevelFrames;
    o.ab["ABCDtest"] = kVariantDigit.at(c.variant) * 100000 + 11111;
    std::vector<AutoplayResult> results;
    ASSERT_EQ(RunAutoplay(o, results), kExitOk);
    ASSERT_EQ(results.size(), 1u);
    std::string also;
    for (const std::string& s : c.sameAs)
        also += " " + s;
    EXPECT_EQ(results[0].level, c.level);
    EXPECT_EQ(results[0].result, "win")
        << "table " << c.variant << ": " << Describe(results[0])
        << (also.empty() ? "" : "; the same row is also level" + also);
}

// Test names carry the variant and third of the table, so ctest can run them in groups.
std::string CaseName(const testing::TestParamInfo<LevelCase>& info) {
    const LevelCase& c = info.param;
    const int third = (c.level - 1) / 15 + 1;
    return "v" + c.variant + "_part" + std::to_string(third) + "_level" + std::to_string(c.level);
}

INSTANTIATE_TEST_SUITE_P(Tables, EveryLevel, testing::ValuesIn(DistinctLevels()), CaseName);

}  // namespace

namespace {

bool ArmLost(const Enemy& e) {
    const engine::Puppet* p = e.puppet.Get();
    if (!p) return false;
    for (engine::HumanoidBone bone :
         {engine::HumanoidBone::LUpperArm, engine::HumanoidBone::RUpperArm}) {
        const int m = p->MuscleIndex(bone);
        if (m >= 0 && !p->muscle(m).connected) return true;
    }
    return false;
}

// A picture of a boss fight, taken `delay` frames after its moment first comes.
struct BossMoment {
    std::string file;
    int delay;
    std::function<bool(engine::Scene&)> happened;
};

// Every fifth level of the default table is a boss fight, and the bot wins it against the boss
// its row names (the JSON line's "boss"). Pictures of the fights are kept in the build folder
// (screenshots/): each boss rising, a strike summoning, an arm lost, a missile volley.
TEST(BossLevels, TheBotBeatsTheBossesOfLevelsFiveToTwenty) {
    const fs::path shots = fs::path(engine::BuildBinaryDir()) / "screenshots";
    fs::create_directories(shots);
    auto boss = [](engine::Scene& s, auto pred) {
        for (Enemy* e : s.FindObjectsOfType<Enemy>())
            if (e->isBoss && pred(*e)) return true;
        return false;
    };
    auto rising = [&](engine::Scene& s) {
        return boss(s, [](Enemy& e) {
            const auto* b = dynamic_cast<const Boss*>(&e);
            return b && !b->firstRised && !b->isRised;
        });
    };
    const struct {
        int level;
        const char* boss;
        std::vector<BossMoment> moments;
    } cases[] = {
        {5,
         "BossEnemy",
         {{"boss_hammer_rising.png", 40, rising},
          {"boss_hammer_summons.png", 4,
           [](engine::Scene& s) {
               for (Enemy* e : s.FindObjectsOfType<Enemy>())
                   if (e->isSummon) return true;
               return false;
           }},
          {"boss_arm_lost.png", 3, [&](engine::Scene& s) { return boss(s, ArmLost); }}}},
        {10, "BossQtzEnemy", {{"boss_qtz_rising.png", 40, rising}}},
        {15,
         "BossDhfEnemy",
         {{"boss_spell_rising.png", 40, rising},
          {"boss_missile_volley.png", 12,
           [](engine::Scene& s) {
               int flying = 0;
               for (Missile* m : s.FindObjectsOfType<Missile>())
                   flying += m->isMoving ? 1 : 0;
               return flying >= 2;
           }}}},
        {20, "BossEnemy", {}},
    };
    for (const auto& c : cases) {
        TempDir dir;
        {
            auto store = engine::SettingsStore::Open(dir.path / "settings.db");
            ASSERT_TRUE(store);
            ASSERT_TRUE(store->SetInt("levelId0", c.level - 1));
        }
        Options o;
        o.headless = true;
        o.autoplay = true;
        o.levels = 1;
        o.seed = 1;
        o.dataDir = dir.path;
        o.frames = kLevelFrames;
        std::map<std::string, int64_t> due;
        std::map<std::string, bool> taken;
        for (const BossMoment& m : c.moments)
            fs::remove(shots / m.file);
        AutoplayHooks hooks;
        if (!c.moments.empty())
            hooks.capture = [&](engine::Scene& scene, int64_t frame) -> std::optional<fs::path> {
                for (const BossMoment& m : c.moments) {
                    if (taken[m.file]) continue;
                    if (!due.count(m.file) && m.happened(scene)) due[m.file] = frame + m.delay;
                    if (due.count(m.file) && frame >= due[m.file]) {
                        taken[m.file] = true;
                        return shots / m.file;
                    }
                }
                return std::nullopt;
            };
        std::vector<AutoplayResult> results;
        ASSERT_EQ(RunAutoplay(o, results, hooks), kExitOk);
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].result, "win") << "level " << c.level << ": " << Describe(results[0]);
        EXPECT_EQ(results[0].boss, c.boss) << "level " << c.level;
        for (const BossMoment& m : c.moments)
            EXPECT_TRUE(taken[m.file] && fs::exists(shots / m.file)) << m.file << " never came";
    }
}

}  // namespace
