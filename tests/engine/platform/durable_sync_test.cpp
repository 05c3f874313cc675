#include "engine/platform/durable_sync.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "engine/platform/settings_store.h"
#include "tests/engine/platform/temp_dir.h"

namespace engine {
namespace {

using engine::testing::TempDir;

// Records the files the store asks to make durable; uninstalls itself afterwards. The
// store's writer may run the hook on its own thread.
struct RecordingHook {
    std::vector<std::filesystem::path> files;
    RecordingHook() {
        SetDurableSyncHook([this](const std::filesystem::path& f) { files.push_back(f); });
    }
    ~RecordingHook() { SetDurableSyncHook(nullptr); }
};

TEST(DurableSync, RunsAfterEverySavedCommitOfAStoreFile) {
    TempDir dir;
    RecordingHook hook;
    auto store = SettingsStore::Open(dir / "settings.db");
    ASSERT_TRUE(store->IsDurable());
    const size_t atOpen = hook.files.size();
    ASSERT_TRUE(store->SetInt("LEVEL", 2));
    ASSERT_TRUE(store->SetString("NAME", "x"));
    ASSERT_TRUE(store->Flush());
    // The writer may take both sets in one commit.
    const size_t afterSets = hook.files.size();
    ASSERT_GE(afterSets, atOpen + 1);
    EXPECT_EQ(hook.files.back(), dir / "settings.db");
    // Reads change nothing that needs saving.
    EXPECT_EQ(store->GetInt("LEVEL", 0), 2);
    ASSERT_TRUE(store->Flush());
    EXPECT_EQ(hook.files.size(), afterSets);
}

TEST(DurableSync, NotForStoresThatKeepNothing) {
    RecordingHook hook;
    auto memory = SettingsStore::OpenInMemory();
    ASSERT_TRUE(memory->SetInt("LEVEL", 2));
    // A store whose file cannot be used runs from memory; its sets report false.
    TempDir dir;
    { std::ofstream(dir / "plain") << "x"; }  // a file where the store's folder goes
    auto fallback = SettingsStore::Open(dir / "plain" / "settings.db");
    ASSERT_FALSE(fallback->IsDurable());
    EXPECT_FALSE(fallback->SetInt("LEVEL", 2));
    EXPECT_TRUE(hook.files.empty());
}

TEST(DurableSync, NoHookIsFine) {
    TempDir dir;
    SetDurableSyncHook(nullptr);
    auto store = SettingsStore::Open(dir / "settings.db");
    EXPECT_TRUE(store->SetInt("LEVEL", 3));
    RunDurableSync(dir / "settings.db");
}

}  // namespace
}  // namespace engine
