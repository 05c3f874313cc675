// Sets reach the disk through the save writer: the caller never waits, a value counts as saved
// once its commit completed, failures are retried, and nothing queued is lost on a clean exit.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/platform/settings_service.h"
#include "engine/platform/settings_store.h"
#include "tests/engine/platform/temp_dir.h"
#include "tests/engine/platform/test_backend.h"

namespace engine {
namespace {

using engine::testing::TempDir;
using engine::testing::TestBackend;
using engine::testing::TestDisk;
using namespace std::chrono_literals;

std::unique_ptr<SettingsStore> StoreOn(const std::shared_ptr<TestDisk>& disk,
                                       SettingsStore::WriterMode mode) {
    return SettingsStore::OpenWith(std::make_unique<TestBackend>(disk), {}, "test.db", mode);
}

TEST(SaveWriterTest, SetsAnswerAtOnceAndCountAsSavedWhenTheirCommitCompletes) {
    auto disk = std::make_shared<TestDisk>();
    disk->Hold();
    auto store = StoreOn(disk, SettingsStore::WriterMode::kBackground);

    ASSERT_TRUE(store->SetInt("GOLD", 1));
    const uint64_t first = store->LastSetSeq();
    ASSERT_TRUE(disk->WaitForHeldCommit());  // the commit of GOLD=1 is stuck on the disk
    // Meanwhile the game goes on: its sets return and its gets see them.
    ASSERT_TRUE(store->SetInt("GOLD", 2));
    ASSERT_TRUE(store->SetInt("GOLD", 3));
    ASSERT_TRUE(store->SetString("SIGNDATE", "today"));
    EXPECT_EQ(store->GetInt("GOLD", 0), 3);
    EXPECT_EQ(store->GetString("SIGNDATE", ""), "today");
    EXPECT_FALSE(store->IsSaved("GOLD"));
    EXPECT_FALSE(store->IsSaved("SIGNDATE"));
    EXPECT_TRUE(store->IsSaved("never set"));
    EXPECT_EQ(store->SavedSeq(), 0u);

    disk->Release();
    ASSERT_TRUE(store->WaitSaved(first, 10s));
    ASSERT_TRUE(store->Flush());
    EXPECT_TRUE(store->IsSaved("GOLD"));
    EXPECT_TRUE(store->IsSaved("SIGNDATE"));
    EXPECT_EQ(store->SavedSeq(), store->LastSetSeq());
    std::lock_guard lock(disk->mutex);
    // The three sets made while the disk was busy went out as one commit of two values.
    ASSERT_EQ(disk->batchSizes.size(), 2u);
    EXPECT_EQ(disk->batchSizes[1], 2u);
    EXPECT_EQ(std::get<int>(disk->committed["GOLD"]), 3);
    EXPECT_EQ(std::get<std::string>(disk->committed["SIGNDATE"]), "today");
}

TEST(SaveWriterTest, AFailedCommitIsLoggedOnceAndRetriedUntilItLands) {
    for (auto mode : {SettingsStore::WriterMode::kBackground, SettingsStore::WriterMode::kInline}) {
        const bool inline_ = mode == SettingsStore::WriterMode::kInline;
        SCOPED_TRACE(inline_ ? "inline" : "background");
        auto disk = std::make_shared<TestDisk>();
        disk->failNext = 3;
        LogCapture log;
        auto store = StoreOn(disk, mode);
        ASSERT_TRUE(store->SetInt("GOLD", 40));
        EXPECT_EQ(store->GetInt("GOLD", 0), 40);
        if (inline_) {
            // Without a thread the retries happen when the store is next used.
            EXPECT_FALSE(store->IsSaved("GOLD"));
            EXPECT_FALSE(store->Flush());
            EXPECT_FALSE(store->Flush());
            EXPECT_TRUE(store->Flush());
        } else {
            ASSERT_TRUE(store->WaitSaved(store->LastSetSeq(), 30s)) << "retried without asking";
        }
        EXPECT_TRUE(store->IsSaved("GOLD"));
        EXPECT_EQ(disk->Attempts(), 4);
        ASSERT_EQ(log.Lines().size(), 2u);
        EXPECT_EQ(log.Lines()[0],
                  "settings store \"test.db\": cannot save 1 value (\"GOLD\"): disk on fire; kept "
                  "in memory, trying again");
        EXPECT_EQ(log.Lines()[1],
                  "settings store \"test.db\": saved 1 value after 3 failed attempts");
        EXPECT_EQ(store->WriterStats().failedCommits, 3u);
        EXPECT_EQ(store->WriterStats().commits, 1u);
    }
}

TEST(SaveWriterTest, AValueSetWhileItsCommitFailsIsTheOneThatLands) {
    auto disk = std::make_shared<TestDisk>();
    disk->failNext = 1;
    disk->Hold();
    auto store = StoreOn(disk, SettingsStore::WriterMode::kBackground);
    ASSERT_TRUE(store->SetInt("levelId0", 4));
    ASSERT_TRUE(disk->WaitForHeldCommit());
    ASSERT_TRUE(store->SetInt("levelId0", 5));  // newer than the batch about to fail
    LogCapture log;
    disk->Release();
    ASSERT_TRUE(store->Flush());
    std::lock_guard lock(disk->mutex);
    EXPECT_EQ(std::get<int>(disk->committed["levelId0"]), 5);
}

TEST(SaveWriterTest, InlineModeCommitsBeforeTheSetReturns) {
    auto disk = std::make_shared<TestDisk>();
    auto store = StoreOn(disk, SettingsStore::WriterMode::kInline);
    ASSERT_TRUE(store->SetInt("GOLD", 9));
    EXPECT_TRUE(store->IsSaved("GOLD"));
    std::lock_guard lock(disk->mutex);
    EXPECT_EQ(std::get<int>(disk->committed["GOLD"]), 9);
}

TEST(SaveWriterTest, ClosingTheStoreWaitsForASlowDisk) {
    auto disk = std::make_shared<TestDisk>();
    disk->delay = 100ms;
    auto store = StoreOn(disk, SettingsStore::WriterMode::kBackground);
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(store->SetInt("k" + std::to_string(i), i));
    store.reset();
    std::lock_guard lock(disk->mutex);
    ASSERT_EQ(disk->committed.size(), 20u);
    EXPECT_EQ(std::get<int>(disk->committed["k19"]), 19);
}

TEST(SaveWriterTest, ValuesQueuedAtAProcessExitAreInTheFile) {
    // The program's store lives in the settings service; a clean exit (return from main or
    // exit()) destroys it, which flushes.
    TempDir dir;
    const auto file = dir / "settings.db";
    std::fflush(nullptr);  // the child's exit must not write the test's buffered output again
    const pid_t child = fork();
    if (child == 0) {
        InstallSettings(SettingsStore::Open(file));
        for (int i = 0; i < 200; ++i)
            Settings().SetInt("k" + std::to_string(i), i * 3);
        Settings().SetString("LASTONLINETIME", "1700000000");
        std::exit(Settings().IsDurable() ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    auto store = SettingsStore::Open(file);
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(store->GetInt("k" + std::to_string(i), -1), i * 3) << i;
    EXPECT_EQ(store->GetString("LASTONLINETIME", ""), "1700000000");
}

}  // namespace
}  // namespace engine
