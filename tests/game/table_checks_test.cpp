// The table check's rules beyond types: values that can never work, and the pieces, enemy kinds
// and maps a level row names. Each failure names the file, the row and the field.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/asset_paths.h"
#include "engine/core/build_paths.h"
#include "game/base/cfg.h"
#include "game/data/tables/tables.h"
#include "game/game_flow/load_manager.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// A copy of the shipped tables beside links to the shipped pieces, maps and enemies.
class TableChecksTest : public ::testing::Test {
protected:
    // The tables are copied because the tests edit them, while pieces, maps and enemies are links
    // to the shipped folders: writing below those links would change the real assets. The test
    // values are cleared and the default is fixed, so nothing left by another test decides which
    // tables are in use.
    void SetUp() override {
        previous_ = engine::AssetRoot();
        const fs::path shipped = fs::path(engine::BuildSourceDir()) / "assets";
        // The process id and the test name keep parallel runs apart. A leftover folder of the same
        // name is removed first.
        root_ = fs::temp_directory_path() /
                ("pf_table_checks_" + std::to_string(getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_);
        fs::copy(shipped / "tables", root_ / "tables", fs::copy_options::recursive);
        fs::create_directory_symlink(shipped / "Assets", root_ / "Assets");
        fs::create_directory_symlink(shipped / "Enemys", root_ / "Enemys");
        engine::SetAssetRoot(root_);
        LoadManager::ABTestDirt.clear();
        Cfg::ABTestDefault_value = "311111";
    }
    // The asset root is put back before the folder goes, so it never points at a deleted path.
    // remove_all deletes the links themselves and does not follow them into the shipped assets.
    void TearDown() override {
        engine::SetAssetRoot(previous_);
        fs::remove_all(root_);
    }
    // A missing or malformed file makes parse throw, which fails the test at once.
    json Read(const std::string& file) {
        std::ifstream in(root_ / "tables" / file);
        return json::parse(in);
    }
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // check reads it.
    void Write(const std::string& file, const json& doc) {
        std::ofstream(root_ / "tables" / file) << doc.dump(1);
    }
    // The shipped file with one edit, written back.
    void Edit(const std::string& file, const std::function<void(json&)>& change) {
        json doc = Read(file);
        change(doc);
        Write(file, doc);
    }
    // Looks for each part anywhere in the message, in no set order, and reports every missing part
    // instead of stopping at the first.
    static void ExpectNames(const std::string& error, const std::vector<std::string>& parts) {
        for (const std::string& part : parts)
            EXPECT_NE(error.find(part), std::string::npos) << "missing " << part << " in " << error;
    }

    fs::path root_;

private:
    // The asset root is shared by the whole process, so the old one is kept for TearDown().
    fs::path previous_;
};

// Each case breaks one field of one row and expects the message to lead back to it.
TEST_F(TableChecksTest, ValuesThatCanNeverWorkAreRejectedByFileRowAndField) {
    struct Case {
        const char* file;
        const char* list;
        int row;
        const char* field;
        json value;
        std::vector<std::string> expected;  // besides file, row and field
    };
    // Rows and the sections between the bars count from 0. In
    // "start_1,mid_1,end_1|1|enemy_1|0,999|0,0" the pieces are section 0 and "0,999" is section 3;
    // in the case before it, the 2000000000 sits in section 1 and the message must mention 64.
    const Case cases[] = {
        {"LevelCfg_341.json", "LevelCfgs", 3, "isauto", 2, {"found 2"}},
        {"LevelCfg_341.json", "LevelCfgs", 4, "level", "", {"empty"}},
        {"LevelCfg_341.json", "LevelCfgs", 5, "level", "}}{garbage!", {"section 0"}},
        {"LevelCfg_341.json",
         "LevelCfgs",
         6,
         "level",
         "start_1,mid_1,end_1|2000000000",
         {"section 1", "64"}},
        {"LevelCfg_341.json",
         "LevelCfgs",
         8,
         "level",
         "start_1,mid_1,end_1|1|enemy_1|0,999|0,0",
         {"section 3"}},
        {"WepShopCfg_Fast.json", "WepShopCfgs", 2, "shoot_speed", 0, {"greater than 0"}},
        {"WepShopCfg_Slow.json", "WepShopCfgs", 1, "shoot_interval", -0.5, {"greater than 0"}},
        {"WeaponSpeedSkillCfg.json",
         "WeaponSpeedSkillCfgs",
         0,
         "speed_grow_index",
         0,
         {"greater than 0"}},
        {"WeaponPowerSkillCfg.json",
         "WeaponPowerSkillCfgs",
         0,
         "power_grow_index",
         -1,
         {"greater than 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.field);
        // Starts each case from the shipped file, so one edit is in effect at a time. The
        // overwrite option is needed because copy_file reports an error when the target exists.
        fs::copy_file(fs::path(engine::BuildSourceDir()) / "assets" / "tables" / c.file,
                      root_ / "tables" / c.file, fs::copy_options::overwrite_existing);
        Edit(c.file, [&](json& doc) { doc[c.list][c.row][c.field] = c.value; });
        const auto error = Table::ValidateAllTables();
        // Must be an ASSERT: the lines below dereference the optional, which is undefined when it
        // is empty.
        ASSERT_TRUE(error.has_value());
        ExpectNames(*error, {c.file, "row " + std::to_string(c.row),
                             std::string("field \"") + c.field + "\""});
        ExpectNames(*error, c.expected);
        fs::copy_file(fs::path(engine::BuildSourceDir()) / "assets" / "tables" / c.file,
                      root_ / "tables" / c.file, fs::copy_options::overwrite_existing);
    }
    // With every file restored the check passes, which shows that the errors above came from the
    // edits and not from the copied tables.
    EXPECT_FALSE(Table::ValidateAllTables().has_value()) << "the fixture is restored";
}

// These level texts are well formed, but name something that does not exist. The cases touch three
// LevelCfg files, so the check has to cover the tables that the current test value does not select
// as well.
TEST_F(TableChecksTest, LevelRowsMustNameExistingPiecesEnemiesAndMaps) {
    struct Case {
        const char* file;
        int row;
        int isauto;
        const char* level;
        std::vector<std::string> expected;
    };
    // isauto decides how the text is read: with 1 it is a list of pieces, with optional enemy
    // sections, and with 0 it is the name of an authored map.
    const Case cases[] = {
        {"LevelCfg_342.json", 4, 1, "start_1,mid_9,end_1|1", {"piece", "mid_9"}},
        {"LevelCfg_343.json",
         8,
         1,
         "start_1,mid_1,end_1|1|enemy_1,enemy_77|0,0|0,0",
         {"enemy kind", "enemy_77"}},
        {"LevelCfg_341.json", 9, 0, "map_nowhere", {"authored map", "map_nowhere"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        Edit(c.file, [&](json& doc) {
            doc["LevelCfgs"][c.row]["isauto"] = c.isauto;
            doc["LevelCfgs"][c.row]["level"] = c.level;
        });
        const auto error = Table::ValidateAllTables();
        ASSERT_TRUE(error.has_value());
        ExpectNames(*error, {c.file, "row " + std::to_string(c.row), "field \"level\""});
        ExpectNames(*error, c.expected);
        // Restored before the next case, as an error left in this file could be reported in place
        // of the one expected there.
        fs::copy_file(fs::path(engine::BuildSourceDir()) / "assets" / "tables" / c.file,
                      root_ / "tables" / c.file, fs::copy_options::overwrite_existing);
    }
}

// 1e309 is above the largest double, about 1.8e308. It is written as raw text because a json
// number can't hold it: it would become infinity, which dump() writes as null.
TEST_F(TableChecksTest, NumbersBeyondADoubleAndLongValuesGiveOneShortMessage) {
    // Out of range while parsing: no row object exists yet, so the path says where.
    std::ofstream(root_ / "tables" / "SignCfg.json")
        << R"({"SignCfgs": [{"day": 1}, {"day": 2, "thing": 1e309}]})";
    auto result = Table::LoadTable<Table::SignCfg>("SignCfg.json");
    ASSERT_FALSE(result.ok());
    // The index in the path counts from 0, so [1] is the entry with day 2.
    ExpectNames(result.error, {"SignCfg.json", "out_of_range", "SignCfgs[1].thing"});

    // A 100 KB value is quoted in part only.
    json doc = Read("LevelCfg_341.json");
    doc["LevelCfgs"][2]["level"] = std::string(100000, 'z') + "|1";
    Write("LevelCfg_341.json", doc);
    // SignCfg.json is still broken at this point, so the level table is loaded by itself instead
    // of through the check of all tables.
    auto levels = Table::LoadTable<Table::LevelCfg>("LevelCfg_341.json");
    ASSERT_FALSE(levels.ok());
    // 100000 letters plus "|1" make the 100002 bytes. The message gives the full size, yet must
    // stay under 400 characters itself.
    ExpectNames(levels.error, {"row 2", "field \"level\"", "100002 bytes"});
    EXPECT_LT(levels.error.size(), 400u) << levels.error;
}

}  // namespace
