// Balance tables: variant choice, strict loading with precise errors, level lookups, and the
// shipped data itself.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/asset_paths.h"
#include "engine/core/build_paths.h"
#include "engine/core/log.h"
#include "game/base/cfg.h"
#include "game/data/tables/tables.h"
#include "game/game_flow/load_manager.h"
#include "game/level/level.h"
#include "gtest/gtest.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Points the asset root at a fresh folder for one test and puts everything back afterwards:
// the asset root, the A/B table and its default, and the level lookups' cache.
class TablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved before the root is changed, since TearDown needs it to put the process-wide
        // setting back.
        previousRoot_ = engine::AssetRoot();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test name keep test processes that run side by side out of each
        // other's folders.
        root_ = fs::temp_directory_path() /
                ("pf_tables_" + std::to_string(getpid()) + "_" + info->name());
        // A folder left by a run that stopped early could still hold tables, and the tests that
        // need a missing file would then find one.
        fs::remove_all(root_);
        fs::create_directories(root_ / "tables");
        engine::SetAssetRoot(root_);
        // With no remote value and this default, the level table comes from LevelCfg_341.json and
        // the weapon shop from WepShopCfg_Slow.json. Tests that write only the 341 file depend on
        // this state.
        LoadManager::ABTestDirt.clear();
        Cfg::ABTestDefault_value = "311111";
        // The level lookups keep their tables between calls, so without the reset they could
        // answer from another test's folder.
        Level::ResetCacheForTests();
    }

    void TearDown() override {
        // Cleared again on the way out, so that rows read from this folder do not reach a later
        // test that uses the lookups without this fixture.
        Level::ResetCacheForTests();
        LoadManager::ABTestDirt.clear();
        Cfg::ABTestDefault_value = "311111";
        engine::SetAssetRoot(previousRoot_);
        fs::remove_all(root_);
    }

    // Takes raw text so that a test can write broken JSON. The stream is a temporary that closes
    // at the end of the statement, so the file is complete before a loader opens it.
    void WriteTable(const std::string& fileName, const std::string& text) {
        std::ofstream(root_ / "tables" / fileName) << text;
    }
    void WriteTable(const std::string& fileName, const json& doc) {
        WriteTable(fileName, doc.dump(2));
    }

    // A valid row whose cost follows the level: level 3 costs 300. Tests damage single fields of
    // it, so everything else must stay acceptable to the loader.
    static json SpeedRow(int lev) {
        return {{"speed_lev", lev}, {"speed_expend", lev * 100}, {"speed_grow_index", 1.0}};
    }
    // Levels count from 1 while list indexes count from 0, so the row that an error calls "row 2
    // (0-based)" holds speed_lev 3.
    static json SpeedTable(int rows) {
        json list = json::array();
        for (int i = 1; i <= rows; ++i)
            list.push_back(SpeedRow(i));
        return {{"WeaponSpeedSkillCfgs", list}};
    }
    // Every fifth row gets a boss: id 5 has "hammer_1", id 4 has an empty string. Both arrays are
    // wrapped in an object with an "item" member, the shape the loader expects.
    static json LevelRow(int id) {
        return {{"id", id},
                {"isauto", 1},
                {"environment", 1},
                {"floor", ""},
                {"level", "start_1,mid_1,end_1"},
                {"decoration", ""},
                {"_scenepos", {{"item", {1.0, 2.0, 3.0}}}},
                {"bosstype", id % 5 == 0 ? "hammer_1" : ""},
                {"_offset", {{"item", {0, 0, -1, -1, 5, 5}}}}};
    }
    // The loader refuses a level table with fewer than 30 rows, so a test that wants a successful
    // load must ask for at least that many.
    static json LevelTable(int rows) {
        json list = json::array();
        for (int i = 1; i <= rows; ++i)
            list.push_back(LevelRow(i));
        return {{"LevelCfgs", list}};
    }
    // Only id and name differ between rows, and the name is what a lookup test compares to see
    // which row it got.
    static json EnvironmentTable(int rows) {
        json list = json::array();
        for (int i = 1; i <= rows; ++i) {
            list.push_back({{"id", i},
                            {"name", "env" + std::to_string(i)},
                            {"skybox", ""},
                            {"skycolor", "FF8000"},
                            {"fogcolor", ""},
                            {"fogdistancemin", 0},
                            {"fogdistancemax", 0},
                            {"scene", ""},
                            {"wall", 0},
                            {"fence", 1},
                            {"levelicon", ""},
                            {"replacesrcmats", ""},
                            {"replacedestmats", ""},
                            {"isOpenLight", 1}});
        }
        return {{"EnvironmentCfgs", list}};
    }

    fs::path root_;

private:
    fs::path previousRoot_;
};

// ---------------------------------------------------------------------------------------
// Variant choice

TEST_F(TablesTest, VariantFilesFollowTheAbDigits) {
    struct Case {
        const char* remote;  // nullptr: no remote value, the default applies
        const char* defaultValue;
        const char* levelFile;
        const char* weaponFile;
    };
    // The first digit picks the level file: 4 gives 342, 5 gives 343, and 3 or the unknown 9 gives
    // 341. The fifth digit picks the shop: 1 gives Slow, while another digit or a value too short
    // to have one gives Fast. So "511121" means 343 and Fast, and "5" means the same. An empty
    // remote value still counts as a value: it gives Fast, where the default "311111" would have
    // given Slow.
    const Case cases[] = {
        {nullptr, "311111", "LevelCfg_341.json", "WepShopCfg_Slow.json"},
        {"311111", "311111", "LevelCfg_341.json", "WepShopCfg_Slow.json"},
        {"511121", "311111", "LevelCfg_343.json", "WepShopCfg_Fast.json"},
        {"5", "311111", "LevelCfg_343.json", "WepShopCfg_Fast.json"},
        {"411111", "311111", "LevelCfg_342.json", "WepShopCfg_Slow.json"},
        {"911191", "311111", "LevelCfg_341.json", "WepShopCfg_Fast.json"},
        // "-1" from the remote source means "no value": the default applies.
        {"-1", "411121", "LevelCfg_342.json", "WepShopCfg_Fast.json"},
        // A tester override replaces the default.
        {nullptr, "5", "LevelCfg_343.json", "WepShopCfg_Fast.json"},
        {"", "311111", "LevelCfg_341.json", "WepShopCfg_Fast.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("remote=") + (c.remote ? c.remote : "(none)") +
                     " default=" + c.defaultValue);
        // Cleared for each case, because a row with a null remote must find no entry at all, not
        // the one set by the row before.
        LoadManager::ABTestDirt.clear();
        if (c.remote) LoadManager::ABTestDirt["ABCDtest"] = c.remote;
        Cfg::ABTestDefault_value = c.defaultValue;
        EXPECT_EQ(Table::LevelCfg::FileName(), c.levelFile);
        EXPECT_EQ(Table::WepShopCfg::FileName(), c.weaponFile);
    }
    // This table has a single file, so its name stays the same whatever value the last case left
    // behind.
    EXPECT_EQ(Table::EnvironmentCfg::FileName(), "EnvironmentCfg.json");
}

TEST_F(TablesTest, LoadBytesReadsTheChosenVariant) {
    // Both variants are valid and equally long and differ in one cell. Reading the wrong file
    // would therefore load without an error and be caught only by the level text.
    json table343 = LevelTable(30);
    table343["LevelCfgs"][0]["level"] = "only_in_343";
    WriteTable("LevelCfg_341.json", LevelTable(30));
    WriteTable("LevelCfg_343.json", table343);

    // The remote value wins over the fixture's default, whose leading 3 would have chosen the 341
    // file.
    LoadManager::ABTestDirt["ABCDtest"] = "5";
    const auto rows = Table::LevelCfg::LoadBytes();
    ASSERT_EQ(rows.size(), 30u);
    EXPECT_EQ(rows[0].level, "only_in_343");
}

// ---------------------------------------------------------------------------------------
// Strict loading

TEST_F(TablesTest, ReadsEveryFieldAndOptionalArrays) {
    // Three ways for an array to hold nothing, each in its own row: null in row 0, no member in
    // row 1, and an empty item list in row 2.
    json table = LevelTable(30);
    table["LevelCfgs"][0]["_scenepos"] = nullptr;
    table["LevelCfgs"][1].erase("_offset");
    table["LevelCfgs"][2]["_offset"]["item"] = json::array();
    WriteTable("LevelCfg_341.json", table);

    auto result = Table::LoadTable<Table::LevelCfg>("LevelCfg_341.json");
    ASSERT_TRUE(result.ok()) << result.error;
    ASSERT_EQ(result.rows.size(), 30u);
    // Null and missing both come back as a null pointer, so callers must test the pointer before
    // using the array.
    EXPECT_EQ(result.rows[0].scenepos(), nullptr);
    ASSERT_NE(result.rows[0].offset(), nullptr);
    // The JSON holds whole numbers here, and they are accepted for a float array.
    EXPECT_EQ(*result.rows[0].offset(), (std::vector<float>{0, 0, -1, -1, 5, 5}));
    EXPECT_EQ(result.rows[1].offset(), nullptr);
    ASSERT_NE(result.rows[1].scenepos(), nullptr);
    // Losing _offset must not disturb the other array of the same row.
    EXPECT_EQ(*result.rows[1].scenepos(), (std::vector<float>{1, 2, 3}));
    // Present but empty differs from absent.
    ASSERT_NE(result.rows[2].offset(), nullptr);
    EXPECT_TRUE(result.rows[2].offset()->empty());

    // Index 4 holds id 5, the first row with a boss name, so the bosstype check compares a text
    // that is not empty.
    const Table::LevelCfg& fifth = result.rows[4];
    EXPECT_EQ(fifth.id, 5);
    EXPECT_EQ(fifth.isauto, 1);
    EXPECT_EQ(fifth.environment, 1);
    EXPECT_EQ(fifth.level, "start_1,mid_1,end_1");
    EXPECT_EQ(fifth.bosstype, "hammer_1");
}

TEST_F(TablesTest, BadFilesGiveOneMessageNamingFileRowAndField) {
    const std::string kFile = "WeaponSpeedSkillCfg.json";
    // Builds a valid three-row table and damages one field of one row, so the error can come only
    // from that field. The row is a 0-based index, the same number the message must show.
    auto speedWith = [](int row, const char* field, json value) {
        json t = SpeedTable(3);
        if (value.is_discarded()) {
            t["WeaponSpeedSkillCfgs"][row].erase(field);
        } else {
            t["WeaponSpeedSkillCfgs"][row][field] = value;
        }
        return t.dump(2);
    };
    // A discarded value stands for "remove the field". Null cannot play that part, because a field
    // that is present but null is a case of its own.
    const json kErase = json(json::value_t::discarded);
    json notObjectRow = SpeedTable(3);
    notObjectRow["WeaponSpeedSkillCfgs"][2] = 5;

    struct Case {
        const char* name;
        std::string text;  // empty: no file at all
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"missing file", "", {kFile, "cannot open"}},
        {"not JSON",
         "{\n  \"WeaponSpeedSkillCfgs\": [\n    {\"speed_lev\": 1,,\n",
         {kFile, "not valid JSON", "line 3"}},
        {"top level is a list", "[1, 2]", {kFile, "expected an object"}},
        {"missing wrapper member",
         R"({"Rows": []})",
         {kFile, "missing list member \"WeaponSpeedSkillCfgs\""}},
        {"wrapper member not a list",
         R"({"WeaponSpeedSkillCfgs": {}})",
         {kFile, "\"WeaponSpeedSkillCfgs\" is not a list"}},
        {"row not an object", notObjectRow.dump(), {kFile, "row 2 (0-based)", "not an object"}},
        {"missing field",
         speedWith(1, "speed_expend", kErase),
         {kFile, "row 1 (0-based)", "field \"speed_expend\": missing"}},
        {"string for int",
         speedWith(2, "speed_lev", "3"),
         {kFile, "row 2 (0-based)", "field \"speed_lev\"", "expected an integer", "\"3\""}},
        {"fraction for int",
         speedWith(0, "speed_expend", 1.5),
         {kFile, "row 0 (0-based)", "field \"speed_expend\"", "expected an integer"}},
        {"int out of range",
         speedWith(0, "speed_expend", 3000000000LL),
         {kFile, "row 0 (0-based)", "field \"speed_expend\"", "out of range"}},
        {"string for float",
         speedWith(1, "speed_grow_index", "fast"),
         {kFile, "row 1 (0-based)", "field \"speed_grow_index\"", "expected a number"}},
        {"null for float",
         speedWith(1, "speed_grow_index", nullptr),
         {kFile, "row 1 (0-based)", "field \"speed_grow_index\"", "null"}},
        {"empty list", R"({"WeaponSpeedSkillCfgs": []})", {kFile, "has 0 rows, at least 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the file of the previous case, so that a case with empty text really runs
        // without one. Removing a file that does not exist is not an error here.
        fs::remove(root_ / "tables" / kFile);
        if (!c.text.empty()) WriteTable(kFile, c.text);
        auto result = Table::LoadTable<Table::WeaponSpeedSkillCfg>(kFile);
        EXPECT_FALSE(result.ok());
        // A failed load hands out no rows, not even the good ones read before the bad one: with an
        // error in row 2, rows 0 and 1 are dropped too.
        EXPECT_TRUE(result.rows.empty());
        for (const std::string& part : c.expected) {
            EXPECT_NE(result.error.find(part), std::string::npos)
                << "missing \"" << part << "\" in: " << result.error;
        }
    }
}

TEST_F(TablesTest, LevelTableErrors) {
    // Starts from 30 rows, the smallest table accepted, so that the row count cannot be the cause
    // of the error under test.
    auto levelWith = [](int row, const char* field, json value) {
        json t = LevelTable(30);
        t["LevelCfgs"][row][field] = value;
        return t;
    };
    struct Case {
        const char* name;
        json table;
        std::vector<std::string> expected;
    };
    // Row numbers and the index within an array are both 0-based: in {0, "x"} the text is "item
    // 1". The last case builds its table in place because levelWith can set a field but not remove
    // one. Its index 9 is id 10, a boss row.
    const std::vector<Case> cases = {
        {"fewer than 30 rows", LevelTable(3), {"LevelCfg_341.json", "has 3 rows, at least 30"}},
        {"array as a bare list",
         levelWith(2, "_offset", json::array({1, 2})),
         {"row 2 (0-based)", "field \"_offset\"", "expected null or an object"}},
        {"array without item",
         levelWith(4, "_scenepos", json::object()),
         {"row 4 (0-based)", "field \"_scenepos\"", "missing member \"item\""}},
        {"non-number item",
         levelWith(7, "_offset", {{"item", {0, "x"}}}),
         {"row 7 (0-based)", "field \"_offset\"", "item 1", "expected a number"}},
        {"missing bosstype",
         [] {
             json t = LevelTable(30);
             t["LevelCfgs"][9].erase("bosstype");
             return t;
         }(),
         {"row 9 (0-based)", "field \"bosstype\": missing"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case overwrites the same file, so nothing has to be removed between them.
        WriteTable("LevelCfg_341.json", c.table);
        auto result = Table::LoadTable<Table::LevelCfg>("LevelCfg_341.json");
        EXPECT_FALSE(result.ok());
        for (const std::string& part : c.expected) {
            EXPECT_NE(result.error.find(part), std::string::npos)
                << "missing \"" << part << "\" in: " << result.error;
        }
    }
}

TEST_F(TablesTest, LoadBytesFallsBackToAnEmptyListWithOneLogLine) {
    // The capture must exist before the load, or the line it logs would be missed.
    engine::LogCapture log;
    // Unlike LoadTable, LoadBytes has no error to return. A missing file shows only as an empty
    // list and a log line, so callers must cope with having no rows.
    EXPECT_TRUE(Table::BossCfg::LoadBytes().empty());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("BossCfg.json"));
}

TEST_F(TablesTest, ValidateAllTablesReportsTheFirstBrokenFile) {
    // Nothing in the fixture root: the first table checked is missing.
    const auto error = Table::ValidateAllTables();
    // Stops here if no error came back, since the next line reads the optional's value.
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find("EnvironmentCfg.json"), std::string::npos) << *error;
}

// ---------------------------------------------------------------------------------------
// Level lookups

TEST_F(TablesTest, LevelIdCyclesThroughTheLastThirtyRows) {
    // A hundred rows make the loop run over rows 71 to 100, clearly apart from the rows that are
    // played once.
    WriteTable("LevelCfg_341.json", LevelTable(100));
    EXPECT_EQ(Level::GetLevelCfgCount(), 100);
    // Indexes up to the int maximum land on a row of the loop.
    const std::pair<int, int> cases[] = {{0, 1},    {99, 100},        {100, 71},       {129, 100},
                                         {130, 71}, {2147483646, 97}, {2147483647, 98}};
    // Below 100 the row is index + 1. From there on it is 71 + (index - 100) % 30, so 129 gives 71
    // + 29 = 100 and 130 starts again at 71. For 2147483647 the remainder is 27, which gives 98.
    // Adding 1 to that index first would overflow an int.
    for (auto [index, row] : cases) {
        EXPECT_EQ(Level::GetLevelId(index), row) << "index " << index;
        const Table::LevelCfg* cfg = Level::GetLevelCfg(Level::GetLevelId(index));
        ASSERT_NE(cfg, nullptr);
        // The row fetched by number must carry that number as its id, which ties the 1-based
        // numbering to the order of the list.
        EXPECT_EQ(cfg->id, row);
    }
    // Rows are numbered 1 to 100, so the numbers just outside both ends give null and not the
    // nearest row.
    EXPECT_EQ(Level::GetLevelCfg(0), nullptr);
    EXPECT_EQ(Level::GetLevelCfg(101), nullptr);
}

TEST_F(TablesTest, NegativeLevelIndexPlaysTheFirstRow) {
    WriteTable("LevelCfg_341.json", LevelTable(30));
    engine::LogCapture log;
    EXPECT_EQ(Level::GetLevelId(-4), 1);
    // The count covers the whole capture, so a successful table load must not log anything either.
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(TablesTest, LevelTablesAreCachedUntilReset) {
    WriteTable("LevelCfg_341.json", LevelTable(40));
    WriteTable("EnvironmentCfg.json", EnvironmentTable(2));
    // These two lookups load the tables. They must come before the files and the A/B value change,
    // or the cache would be filled from the new data.
    EXPECT_EQ(Level::GetLevelCfgCount(), 40);
    ASSERT_NE(Level::GetEnvironmentCfg(2), nullptr);

    // A changed A/B value or file does not change the tables already in use.
    LoadManager::ABTestDirt["ABCDtest"] = "5";
    WriteTable("LevelCfg_343.json", LevelTable(50));
    WriteTable("EnvironmentCfg.json", EnvironmentTable(5));
    EXPECT_EQ(Level::GetLevelCfgCount(), 40);
    // Row 3 exists only in the rewritten file, so null shows that the old two-row table is still
    // in use.
    EXPECT_EQ(Level::GetEnvironmentCfg(3), nullptr);

    // After the reset both the choice of variant and the contents are read afresh: 50 rows can
    // come only from the 343 file.
    Level::ResetCacheForTests();
    EXPECT_EQ(Level::GetLevelCfgCount(), 50);
    EXPECT_NE(Level::GetEnvironmentCfg(3), nullptr);
}

TEST_F(TablesTest, EnvironmentLookupIsOneBasedAndBounded) {
    WriteTable("EnvironmentCfg.json", EnvironmentTable(3));
    // Zero, a negative number and one past the last row all give null, so no number can index
    // outside the list.
    EXPECT_EQ(Level::GetEnvironmentCfg(0), nullptr);
    EXPECT_EQ(Level::GetEnvironmentCfg(-1), nullptr);
    EXPECT_EQ(Level::GetEnvironmentCfg(4), nullptr);
    ASSERT_NE(Level::GetEnvironmentCfg(1), nullptr);
    // Number 1 is the first row of the list, at index 0.
    EXPECT_EQ(Level::GetEnvironmentCfg(1)->name, "env1");
    ASSERT_NE(Level::GetEnvironmentCfg(3), nullptr);
    EXPECT_EQ(Level::GetEnvironmentCfg(3)->name, "env3");
}

TEST_F(TablesTest, MissingLevelTableGivesNoRowsAndNoCrash) {
    engine::LogCapture log;
    EXPECT_EQ(Level::GetLevelCfgCount(), 0);
    // With no rows there is nothing to cycle through, yet GetLevelId must still return, and
    // whatever number it gives must lead to a null row.
    EXPECT_EQ(Level::GetLevelCfg(Level::GetLevelId(7)), nullptr);
    EXPECT_EQ(Level::GetEnvironmentCfg(1), nullptr);
    // One line per table, not one per lookup.
    EXPECT_EQ(log.Count("LevelCfg_341.json"), 1);
    EXPECT_EQ(log.Count("EnvironmentCfg.json"), 1);
}

// ---------------------------------------------------------------------------------------
// The shipped data

class ShippedTablesTest : public ::testing::Test {
protected:
    // These tests read the tables in the source tree and write nothing. They go through LoadTable
    // and ValidateAllTables, not the cached lookups, so the asset root is the only thing to put
    // back.
    void SetUp() override {
        previousRoot_ = engine::AssetRoot();
        engine::SetAssetRoot(fs::path(engine::BuildSourceDir()) / "assets");
    }
    void TearDown() override { engine::SetAssetRoot(previousRoot_); }

    template <class T>
    static std::vector<T> Load(const std::string& fileName) {
        // A fatal assertion cannot be used in a function that returns a value, so a failed load is
        // recorded and the rows come back empty. Callers that index into the result must check its
        // size first.
        auto result = Table::LoadTable<T>(fileName);
        EXPECT_TRUE(result.ok()) << result.error;
        return result.rows;
    }

private:
    fs::path previousRoot_;
};

TEST_F(ShippedTablesTest, EveryTableAndVariantValidates) {
    const auto error = Table::ValidateAllTables();
    // The message is built only when the check fails, and the optional holds a value in just that
    // case.
    EXPECT_FALSE(error.has_value()) << *error;
}

// "a" or "a|b" with a <= b; b is absent for a single number.
bool ParseRange(const std::string& text, double& a, double& b) {
    std::istringstream in(text);
    if (!(in >> a)) return false;
    // A single number is a range of one: "3" gives a = b = 3.
    b = a;
    if (in.peek() == '|') {
        in.get();
        if (!(in >> b)) return false;
    }
    // The whole text must be used up: reading a number to the very end sets the end flag, while
    // "3x" leaves a character behind and fails. "2|5" passes and "5|2" fails on the order. After a
    // false result a and b may be partly written and must not be used.
    return in.eof() && a <= b;
}

TEST_F(ShippedTablesTest, LevelsReferToExistingBossesAndEnvironments) {
    const auto bosses = Load<Table::BossCfg>("BossCfg.json");
    const auto environments = Load<Table::EnvironmentCfg>("EnvironmentCfg.json");
    EXPECT_GE(environments.size(), 6u);
    std::set<std::string> bossKeys;
    for (const auto& b : bosses)
        bossKeys.insert(b.bossLevel);

    for (const char* variant : Table::LevelCfg::kVariants) {
        SCOPED_TRACE(variant);
        const auto levels = Load<Table::LevelCfg>(Table::LevelCfg::FileNameForVariant(variant));
        EXPECT_GE(levels.size(), 40u);
        for (size_t i = 0; i < levels.size(); ++i) {
            const auto& row = levels[i];
            SCOPED_TRACE("row " + std::to_string(i));
            // GetLevelCfg is expected to return the row whose id is the number asked for, so ids
            // must run from 1 without gaps or repeats.
            EXPECT_EQ(row.id, static_cast<int>(i) + 1);
            EXPECT_GE(row.environment, 1);
            // The environment is a 1-based number into that table, so its row count is the highest
            // value allowed.
            EXPECT_LE(row.environment, static_cast<int>(environments.size()));
            ASSERT_NE(row.scenepos(), nullptr);
            EXPECT_GE(row.scenepos()->size(), 3u);
            // A level may leave the offset out, but when present it must have exactly six numbers.
            if (row.offset()) {
                EXPECT_EQ(row.offset()->size(), 6u);
            }
            if (row.id % 5 == 0) {
                EXPECT_TRUE(bossKeys.contains(row.bosstype)) << row.bosstype;
                // Enemy replacement (five sections) would also swap the boss.
                EXPECT_LT(std::count(row.level.begin(), row.level.end(), '|'), 4) << row.level;
            } else {
                EXPECT_EQ(row.bosstype, "");
            }
            // A generated level's section 0 names at least a start and an end piece; an
            // authored map is named alone.
            const std::string pieces = row.level.substr(0, row.level.find('|'));
            if (row.isauto == 1) {
                EXPECT_GE(std::count(pieces.begin(), pieces.end(), ','), 1) << row.level;
            } else {
                EXPECT_FALSE(pieces.empty());
            }
        }
    }
}

TEST_F(ShippedTablesTest, BossRangesParse) {
    const auto bosses = Load<Table::BossCfg>("BossCfg.json");
    EXPECT_GE(bosses.size(), 3u);
    for (const auto& b : bosses) {
        SCOPED_TRACE(b.bossLevel);
        double lo = 0, hi = 0;
        // These fields are texts that hold either one number or a range, so a wrong one would pass
        // the table loader and show up only here.
        for (const std::string* field : {&b.bodyHP, &b.handHP, &b.summonType, &b.summonNum,
                                         &b.summonDefenseNum, &b.attackInterval, &b.MissileNum}) {
            EXPECT_TRUE(ParseRange(*field, lo, hi)) << *field;
        }
        // Fatal on failure, because the bounds below would otherwise be checked against numbers
        // left over from another field.
        ASSERT_TRUE(ParseRange(b.attackType, lo, hi));
        EXPECT_GE(lo, 1);
        EXPECT_LE(hi, 3);
        // Parsed a second time because lo and hi now hold the attack type.
        ASSERT_TRUE(ParseRange(b.summonType, lo, hi));
        EXPECT_GE(lo, 1);
    }
}

TEST_F(ShippedTablesTest, WeaponVariantsListTheSameWeapons) {
    const std::set<int> expectedIds = {1, 2, 3, 4, 5, 6, 7, 8, 1000};
    const auto slow = Load<Table::WepShopCfg>("WepShopCfg_Slow.json");
    const auto fast = Load<Table::WepShopCfg>("WepShopCfg_Fast.json");
    // The loop uses one index for both lists, so unequal lengths must stop the test before it
    // reads past the shorter one.
    ASSERT_EQ(slow.size(), fast.size());
    std::set<int> unlockLevels;
    for (size_t i = 0; i < slow.size(); ++i) {
        SCOPED_TRACE("weapon " + std::to_string(slow[i].id));
        EXPECT_EQ(slow[i].id, fast[i].id);
        EXPECT_GE(slow[i].shoot_interval, fast[i].shoot_interval);
        // Together with the line above, this keeps the slow interval above zero as well.
        EXPECT_GT(fast[i].shoot_interval, 0.0f);
        EXPECT_GT(slow[i].shoot_speed, 0.0f);
        EXPECT_GT(slow[i].hurt, 0.0f);
        EXPECT_EQ(slow[i].wep_pic, "weapon_" + std::to_string(slow[i].id));
        // The win screen takes the first weapon of a level; two on one level would hide one.
        if (slow[i].unlock_level != 0) {
            // The insert reports false for a level already in the set. Zero is left out of the
            // check, so several weapons may share it.
            EXPECT_TRUE(unlockLevels.insert(slow[i].unlock_level).second);
        }
    }
    std::set<int> ids;
    for (const auto& w : slow)
        ids.insert(w.id);
    // Compared as sets, so a missing or an extra weapon fails while the order of the rows does not
    // matter.
    EXPECT_EQ(ids, expectedIds);
}

TEST_F(ShippedTablesTest, SkillLaddersStartAtOneAndGrow) {
    const auto speed = Load<Table::WeaponSpeedSkillCfg>("WeaponSpeedSkillCfg.json");
    const auto power = Load<Table::WeaponPowerSkillCfg>("WeaponPowerSkillCfg.json");
    const auto offline = Load<Table::OfflineCfg>("OfflineCfg.json");
    // At least two rows each, so that row 0 can be read and the loops below have a pair to
    // compare.
    ASSERT_GE(speed.size(), 2u);
    ASSERT_GE(power.size(), 2u);
    ASSERT_GE(offline.size(), 2u);
    EXPECT_FLOAT_EQ(speed[0].speed_grow_index, 1.0f);
    EXPECT_FLOAT_EQ(power[0].power_grow_index, 1.0f);
    for (size_t i = 1; i < speed.size(); ++i) {
        EXPECT_EQ(speed[i].speed_lev, static_cast<int>(i) + 1);
        // The speed index may only fall or stay level from step to step, while the power index
        // further down may only rise or stay level. The price must rise strictly in both.
        EXPECT_LE(speed[i].speed_grow_index, speed[i - 1].speed_grow_index);
        EXPECT_GT(speed[i].speed_expend, speed[i - 1].speed_expend);
    }
    for (size_t i = 1; i < power.size(); ++i) {
        EXPECT_EQ(power[i].power_lev, static_cast<int>(i) + 1);
        EXPECT_GE(power[i].power_grow_index, power[i - 1].power_grow_index);
        EXPECT_GT(power[i].power_expend, power[i - 1].power_expend);
    }
    for (size_t i = 1; i < offline.size(); ++i) {
        // Index 1 is the second row and must be level 2.
        EXPECT_EQ(offline[i].coin_lev, static_cast<int>(i) + 1);
        EXPECT_GT(offline[i].coin_expend, offline[i - 1].coin_expend);
        EXPECT_GT(offline[i].coin_grow_index, 0.0f);
    }
}

TEST_F(ShippedTablesTest, SignInGivesGoldThenAWeaponOnDaySeven) {
    const auto sign = Load<Table::SignCfg>("SignCfg.json");
    const auto weapons = Load<Table::WepShopCfg>("WepShopCfg_Fast.json");
    // Fatal, because the seventh entry is read by index below.
    ASSERT_EQ(sign.size(), 7u);
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(sign[i].day, static_cast<int>(i) + 1);
        EXPECT_EQ(sign[i].thing, 1);
        EXPECT_GT(sign[i].amount, 0);
    }
    // Thing 1 marks the six gold days, so the last day must have another kind, and its id must
    // then name a weapon.
    EXPECT_NE(sign[6].thing, 1);
    const int weaponId = sign[6].id;
    // Searching the fast list is enough, since another test demands the same ids in both shop
    // variants.
    EXPECT_TRUE(std::any_of(weapons.begin(), weapons.end(),
                            [&](const Table::WepShopCfg& w) { return w.id == weaponId; }));
}

}  // namespace
