#include "engine/platform/settings_store.h"

#include <gtest/gtest.h>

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
    EXPECT_TRUE(log.Lines().empty());
}

TEST(SettingsStoreFileTest, TwoStoresOnOneFileSeeEachOthersWrites) {
    TempDir dir;
    auto a = SettingsStore::Open(dir / "settings.db");
    auto b = SettingsStore::Open(dir / "settings.db");
    ASSERT_TRUE(a->SetInt("GOLD", 10));
    EXPECT_EQ(b->GetInt("GOLD", 0), 10);
    ASSERT_TRUE(b->SetInt("GOLD", 11));
    EXPECT_EQ(a->GetInt("GOLD", 0), 11);
}

}  // namespace
}  // namespace engine
