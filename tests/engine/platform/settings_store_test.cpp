#include "engine/platform/settings_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "tests/engine/platform/temp_dir.h"

namespace engine {
namespace {

using engine::testing::TempDir;
using namespace std::string_literals;

// The same behaviour is expected from a store file and from a memory-only store.
enum class Backing { kFile, kMemory };

class SettingsStoreTest : public ::testing::TestWithParam<Backing> {
protected:
    std::unique_ptr<SettingsStore> OpenStore() {
        return GetParam() == Backing::kFile ? SettingsStore::Open(dir_ / "settings.db")
                                            : SettingsStore::OpenInMemory();
    }

    TempDir dir_;
    LogCapture log_;
};

INSTANTIATE_TEST_SUITE_P(Backings, SettingsStoreTest,
                         ::testing::Values(Backing::kFile, Backing::kMemory), [](const auto& info) {
                             return info.param == Backing::kFile ? "File" : "Memory";
                         });

TEST_P(SettingsStoreTest, FreshStoreReturnsTheGivenDefaults) {
    auto store = OpenStore();
    EXPECT_EQ(store->GetInt("GOLD", 0), 0);
    EXPECT_EQ(store->GetInt("WEAPONSPEEDSKILLLEVEALID", 1), 1);
    EXPECT_EQ(store->GetInt("never", -42), -42);
    EXPECT_EQ(store->GetString("ABTESTVALUE", ""), "");
    EXPECT_EQ(store->GetString("LASTONLINETIME", "0"), "0");
    EXPECT_TRUE(log_.Lines().empty());
}

TEST_P(SettingsStoreTest, ValuesRoundTripAndOverwrite) {
    auto store = OpenStore();
    for (int value : {5, -3, 0, INT_MIN, INT_MAX}) {
        ASSERT_TRUE(store->SetInt("GOLD", value));
        EXPECT_EQ(store->GetInt("GOLD", 77), value);
    }
    ASSERT_TRUE(store->SetString("SIGNDATE", "2024-05-01"));
    EXPECT_EQ(store->GetString("SIGNDATE", ""), "2024-05-01");
    ASSERT_TRUE(store->SetString("SIGNDATE", "later"));
    EXPECT_EQ(store->GetString("SIGNDATE", ""), "later");

    // An empty string is a stored value, not a missing one.
    ASSERT_TRUE(store->SetString("SIGNDATE", ""));
    EXPECT_EQ(store->GetString("SIGNDATE", "default"), "");
    EXPECT_TRUE(log_.Lines().empty());
}

TEST_P(SettingsStoreTest, AKeyHoldsTheTypeItWasLastSetWith) {
    auto store = OpenStore();
    ASSERT_TRUE(store->SetString("k", "12"));
    EXPECT_EQ(store->GetInt("k", -1), -1);  // no conversion of the text
    EXPECT_EQ(store->GetString("k", ""), "12");

    ASSERT_TRUE(store->SetInt("k", 5));
    EXPECT_EQ(store->GetInt("k", -1), 5);
    EXPECT_EQ(store->GetString("k", "def"), "def");

    ASSERT_TRUE(store->SetString("k", "back to text"));
    EXPECT_EQ(store->GetInt("k", -1), -1);
    EXPECT_EQ(store->GetString("k", ""), "back to text");
}

TEST_P(SettingsStoreTest, KeysAndValuesAreStoredLiterally) {
    const std::vector<std::string> keys = {
        "x'); DROP TABLE settings;--",
        "it's",
        "say \"hi\"",
        "a;b;c",
        "",
        "%_*?",
        "?1",
        "line\nbreak",
        std::string("nul\0byte", 8),
        "nul",
        "\xc3\xa9t\xc3\xa9",  // UTF-8 text
        "WEAPONUNLOCKSTATE_3",
        "WEAPONUNLOCKSTATE_30",
    };
    auto store = OpenStore();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        ASSERT_TRUE(store->SetInt(keys[i], static_cast<int>(i) + 100)) << i;
        ASSERT_TRUE(store->SetString(keys[i] + "#text", "value of " + keys[i])) << i;
    }
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(store->GetInt(keys[i], -1), static_cast<int>(i) + 100) << i;
        EXPECT_EQ(store->GetString(keys[i] + "#text", ""), "value of " + keys[i]) << i;
    }
    const std::string sqlValue = "'); DELETE FROM settings; --\0tail"s;
    ASSERT_TRUE(store->SetString("sql", sqlValue));
    EXPECT_EQ(store->GetString("sql", ""), sqlValue);
    EXPECT_EQ(store->GetInt(keys[0], -1), 100);  // the table is still there
}

TEST(SettingsStoreFileTest, ValuesSurviveCloseAndReopen) {
    TempDir dir;
    const auto file = dir / "nested" / "folder" / "settings.db";  // folders are created
    {
        auto store = SettingsStore::Open(file);
        ASSERT_TRUE(store->IsDurable());
        ASSERT_TRUE(store->SetInt("GOLD", 1));
        ASSERT_TRUE(store->SetInt("GOLD", 250));
        ASSERT_TRUE(store->SetString("SIGNDATE", "stamp"));
        ASSERT_TRUE(store->SetInt("mixed", 9));
        ASSERT_TRUE(store->SetString("mixed", "text wins"));
    }
    LogCapture log;
    auto store = SettingsStore::Open(file);
    EXPECT_EQ(store->GetInt("GOLD", 0), 250);
    EXPECT_EQ(store->GetString("SIGNDATE", ""), "stamp");
    EXPECT_EQ(store->GetInt("mixed", -1), -1);
    EXPECT_EQ(store->GetString("mixed", ""), "text wins");
    EXPECT_EQ(store->GetInt("never", 3), 3);
    ASSERT_EQ(log.Lines().size(), 1u) << "only the int read of a text key is worth a line";
    EXPECT_NE(log.Lines()[0].find("\"mixed\""), std::string::npos);
}

TEST(SettingsStoreFileTest, AStoreReadsWhatAnotherHadSavedWhenItOpened) {
    // Each store answers from its own memory: a second one (another game process) sees what
    // was saved before it opened, and later sets of its own.
    TempDir dir;
    auto a = SettingsStore::Open(dir / "settings.db");
    ASSERT_TRUE(a->SetInt("GOLD", 10));
    ASSERT_TRUE(a->Flush());
    auto b = SettingsStore::Open(dir / "settings.db");
    EXPECT_EQ(b->GetInt("GOLD", 0), 10);
    ASSERT_TRUE(b->SetInt("GOLD", 11));
    EXPECT_EQ(b->GetInt("GOLD", 0), 11);
    ASSERT_TRUE(b->Flush());
    b.reset();
    a.reset();
    EXPECT_EQ(SettingsStore::Open(dir / "settings.db")->GetInt("GOLD", 0), 11) << "last save wins";
}

// Values that no set of the game writes, put into the file by hand or by another program.
struct ForeignValue {
    const char* name;
    const char* sql;  // the value as an SQL literal
    bool isInt;       // what a get of that kind finds
    bool isText;
};

TEST(SettingsStoreFileTest, AValueOfTheWrongTypeReadsAsTheDefaultWithOneLine) {
    const ForeignValue cases[] = {
        {"text", "'12'", false, true},
        {"real", "3.5", false, false},
        {"blob", "x'00ff'", false, false},
        {"huge int", "1099511627776", false, false},  // beyond int
        {"int", "7", true, false},
    };
    TempDir dir;
    const auto file = dir / "settings.db";
    SettingsStore::Open(file).reset();  // the schema
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        for (const ForeignValue& c : cases) {
            const std::string sql =
                "INSERT INTO settings VALUES('" + std::string(c.name) + "', " + c.sql + ")";
            ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
        }
        sqlite3_close(db);
    }
    LogCapture log;
    auto store = SettingsStore::Open(file);
    EXPECT_TRUE(log.Lines().empty());
    for (const ForeignValue& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        const int asInt = store->GetInt(c.name, -9);
        const std::string asText = store->GetString(c.name, "def");
        EXPECT_EQ(asInt, c.isInt ? 7 : -9);
        EXPECT_EQ(asText, c.isText ? "12" : "def");
        // One line for the first get of the wrong kind, naming the file and key; no more
        // until the key is set again.
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].find(file.string()), std::string::npos);
        EXPECT_NE(log.Lines()[0].find("\"" + std::string(c.name) + "\""), std::string::npos);
        EXPECT_NE(log.Lines()[0].find("default"), std::string::npos);
        store->GetInt(c.name, -9);
        store->GetString(c.name, "def");
        EXPECT_EQ(log.Lines().size(), 1u);
        // A set of the game's own puts it right.
        ASSERT_TRUE(store->SetInt(c.name, 5));
        log.Clear();
        EXPECT_EQ(store->GetInt(c.name, -9), 5);
        EXPECT_TRUE(log.Lines().empty());
    }
}

TEST(SettingsStoreFileTest, LongValuesAreCutInLogLines) {
    TempDir dir;
    auto store = SettingsStore::Open(dir / "settings.db");
    ASSERT_TRUE(store->SetString("SIGNDATE", std::string(100'000, 'y')));
    LogCapture log;
    EXPECT_EQ(store->GetInt("SIGNDATE", 0), 0);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_LT(log.Lines()[0].size(), 300u);
}

}  // namespace
}  // namespace engine
