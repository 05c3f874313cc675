// How the store copes with a bad file, an intact file it cannot use, an unusable path and
// failing writes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/settings_store.h"
#include "tests/engine/platform/temp_dir.h"
#include "tests/engine/platform/unprivileged.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using engine::testing::RunUnprivileged;
using engine::testing::TempDir;

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

std::string Garbage(std::size_t size) {
    std::mt19937 rng(1234);
    std::string out(size, '\0');
    for (char& c : out)
        c = static_cast<char>(rng());
    return out;
}

void Exec(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Files in `dir` named "<store>.corrupt-<stamp>" (not their -wal/-shm companions).
std::vector<fs::path> AsideFiles(const fs::path& dir, const std::string& store) {
    std::vector<fs::path> out;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        const bool companion = name.ends_with("-wal") || name.ends_with("-shm");
        if (name.starts_with(store + ".corrupt-") && !companion) out.push_back(entry.path());
    }
    return out;
}

struct Damage {
    const char* name;
    std::function<void(const fs::path&)> apply;
};
void PrintTo(const Damage& d, std::ostream* os) {
    *os << d.name;
}

class CorruptStoreTest : public ::testing::TestWithParam<Damage> {};

const Damage kDamages[] = {
    {"GarbageOverWholeFile", [](const fs::path& f) { WriteBytes(f, Garbage(fs::file_size(f))); }},
    {"ShortTextFile", [](const fs::path& f) { WriteBytes(f, "not a database\n"); }},
    {"GarbageOverTablePage",
     [](const fs::path& f) {
         // Page 1 (header and schema) stays valid; the settings table on page 2 is destroyed.
         std::string bytes = ReadBytes(f);
         ASSERT_GE(bytes.size(), 8192u);
         bytes.replace(4096, 4096, Garbage(4096));
         WriteBytes(f, bytes);
     }},
    {"TruncatedToFirstPage", [](const fs::path& f) { fs::resize_file(f, 4096); }},
};

INSTANTIATE_TEST_SUITE_P(Damages, CorruptStoreTest, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(CorruptStoreTest, IsMovedAsideAndAFreshStoreStarts) {
    TempDir dir;
    const fs::path file = dir / "settings.db";
    {
        auto store = SettingsStore::Open(file);
        for (int i = 0; i < 50; ++i)
            ASSERT_TRUE(store->SetInt("key" + std::to_string(i), i));
    }
    GetParam().apply(file);
    const std::string damaged = ReadBytes(file);

    LogCapture log;
    auto store = SettingsStore::Open(file);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Count(file.string()), 1);
    EXPECT_EQ(log.Count("moved it aside"), 1);

    // The bad file is kept, byte for byte, for anyone who wants to look at it.
    const auto aside = AsideFiles(dir.path(), "settings.db");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(ReadBytes(aside[0]) == damaged);
    EXPECT_EQ(log.Count(aside[0].string()), 1);

    EXPECT_TRUE(store->IsDurable());
    EXPECT_EQ(store->GetInt("key7", -1), -1);
    ASSERT_TRUE(store->SetInt("key7", 70));
    store.reset();

    log.Clear();
    store = SettingsStore::Open(file);
    EXPECT_EQ(store->GetInt("key7", -1), 70);
    EXPECT_TRUE(log.Lines().empty());
}

TEST(SettingsStoreRecoveryTest, CompanionFilesMoveWithTheBadStore) {
    TempDir dir;
    const fs::path file = dir / "settings.db";
    WriteBytes(file, Garbage(8192));
    WriteBytes(dir / "settings.db-wal", "old log");
    WriteBytes(dir / "settings.db-shm", "old index");

    LogCapture log;
    auto store = SettingsStore::Open(file);
    EXPECT_EQ(log.Lines().size(), 1u);
    const auto aside = AsideFiles(dir.path(), "settings.db");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadBytes(aside[0].string() + "-wal"), "old log");
    EXPECT_TRUE(fs::exists(aside[0].string() + "-shm"));  // only an index; SQLite may rebuild it
    EXPECT_TRUE(store->SetInt("GOLD", 3));
    EXPECT_EQ(store->GetInt("GOLD", 0), 3);
}

TEST(SettingsStoreRecoveryTest, EmptyFileIsAFreshStore) {
    // What a crash during the very first start can leave behind.
    TempDir dir;
    const fs::path file = dir / "settings.db";
    WriteBytes(file, "");
    LogCapture log;
    auto store = SettingsStore::Open(file);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_TRUE(store->IsDurable());
    EXPECT_TRUE(store->SetInt("GOLD", 4));
    EXPECT_TRUE(AsideFiles(dir.path(), "settings.db").empty());
}

// Files SQLite does not call corrupt, but the store cannot use: sound saves that must be left
// exactly as they are (another program's database, a newer game's save, a file the user may
// not open, a companion path that is in the way).
struct Obstacle {
    const char* name;
    std::function<void(const fs::path& file)> apply;
    std::function<void(const fs::path& file)> undo;  // what the user would do about it
    bool asOtherUser = false;                        // permission bits, which root ignores
};
void PrintTo(const Obstacle& o, std::ostream* os) {
    *os << o.name;
}

const Obstacle kObstacles[] = {
    {"ForeignDatabase", [](const fs::path& f) { Exec(f, "PRAGMA application_id = 1234"); },
     [](const fs::path& f) { Exec(f, "PRAGMA application_id = 1346784339"); }},
    {"NewerSchemaVersion", [](const fs::path& f) { Exec(f, "PRAGMA user_version = 2"); },
     [](const fs::path& f) { Exec(f, "PRAGMA user_version = 1"); }},
    {"WalPathIsAFolder",
     [](const fs::path& f) { fs::create_directories(f.string() + "-wal/inside"); },
     [](const fs::path& f) { fs::remove_all(f.string() + "-wal"); }},
    {"NoPermissions", [](const fs::path& f) { fs::permissions(f, fs::perms::none); },
     [](const fs::path& f) { fs::permissions(f, fs::perms::owner_read | fs::perms::owner_write); },
     true},
};

class IntactStoreTest : public ::testing::TestWithParam<Obstacle> {};

INSTANTIATE_TEST_SUITE_P(Obstacles, IntactStoreTest, ::testing::ValuesIn(kObstacles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(IntactStoreTest, IsLeftAloneAndTheGameRunsFromMemory) {
    TempDir dir;
    fs::permissions(dir.path(), fs::perms::all);  // the check may run as another user
    const fs::path file = dir / "settings.db";
    {
        auto store = SettingsStore::Open(file);
        ASSERT_TRUE(store->SetInt("GOLD", 55));
    }
    GetParam().apply(file);
    const std::string before = ReadBytes(file);

    const auto check = [&]() -> std::string {
        LogCapture log;
        auto store = SettingsStore::Open(file);
        if (store->IsDurable()) return "the store claims to be durable";
        if (log.Lines().size() != 1) return std::to_string(log.Lines().size()) + " log lines";
        const std::string line = log.Lines()[0];
        if (line.find(file.string()) == std::string::npos ||
            line.find("changes will not be saved") == std::string::npos) {
            return "log line: " + line;
        }
        if (line.find("moved") != std::string::npos) return "log line: " + line;
        store->SetInt("GOLD", 1);  // kept for this run only
        if (store->GetInt("GOLD", 0) != 1) return "the run does not see its own set";
        return "";
    };
    EXPECT_EQ(GetParam().asOtherUser ? RunUnprivileged(check) : check(), "");

    EXPECT_TRUE(AsideFiles(dir.path(), "settings.db").empty());
    EXPECT_TRUE(ReadBytes(file) == before) << "the file was changed";
    GetParam().undo(file);
    LogCapture log;
    auto store = SettingsStore::Open(file);
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
    EXPECT_EQ(store->GetInt("GOLD", 0), 55) << "the progress is all there";
}

struct BadPath {
    const char* name;
    // Prepares the folder and returns the store path to open.
    std::function<fs::path(const fs::path& dir)> make;
};
void PrintTo(const BadPath& p, std::ostream* os) {
    *os << p.name;
}

class UnusablePathTest : public ::testing::TestWithParam<BadPath> {};

const BadPath kBadPaths[] = {
    {"PathIsAFolder",
     [](const fs::path& dir) {
         fs::create_directories(dir / "settings.db" / "inside");
         return dir / "settings.db";
     }},
    {"FolderIsAFile",
     [](const fs::path& dir) {
         WriteBytes(dir / "plain", "x");
         return dir / "plain" / "settings.db";
     }},
};

INSTANTIATE_TEST_SUITE_P(Paths, UnusablePathTest, ::testing::ValuesIn(kBadPaths),
                         [](const auto& info) { return std::string(info.param.name); });

// These fail for every user, root included, unlike permission bits.
TEST_P(UnusablePathTest, RunsFromMemoryAndReportsEverySetAsNotSaved) {
    TempDir dir;
    const fs::path file = GetParam().make(dir.path());
    LogCapture log;
    auto store = SettingsStore::Open(file);
    ASSERT_NE(store, nullptr);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Count(file.string()), 1);
    EXPECT_EQ(log.Count("changes will not be saved"), 1);
    EXPECT_FALSE(store->IsDurable());

    log.Clear();
    EXPECT_FALSE(store->SetInt("GOLD", 7));
    EXPECT_FALSE(store->SetString("SIGNDATE", "today"));
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_NE(log.Lines()[0].find("\"GOLD\""), std::string::npos);
    EXPECT_NE(log.Lines()[0].find(file.string()), std::string::npos);
    EXPECT_NE(log.Lines()[1].find("\"SIGNDATE\""), std::string::npos);
    // The game still runs consistently for this session.
    EXPECT_EQ(store->GetInt("GOLD", 0), 7);
    EXPECT_EQ(store->GetString("SIGNDATE", ""), "today");
    EXPECT_TRUE(AsideFiles(dir.path(), "settings.db").empty());
}

// Caps the size of files this process may write, like a full disk; root is bound by it too.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        oldHandler_ = signal(SIGXFSZ, SIG_IGN);  // get EFBIG instead of being killed
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit saved_{};
    sighandler_t oldHandler_;
};

TEST(SettingsStoreRecoveryTest, CommitsFailingOnAFullDiskAreLoggedAndRetried) {
    TempDir dir;
    const fs::path file = dir / "settings.db";
    auto store = SettingsStore::Open(file);
    ASSERT_TRUE(store->SetInt("GOLD", 1));
    ASSERT_TRUE(store->Flush());

    LogCapture log;
    {
        FileSizeLimit limit(1024);  // smaller than the files already are
        EXPECT_TRUE(store->SetString("big", std::string(256 * 1024, 'x')));
        EXPECT_TRUE(store->SetInt("GOLD", 2));
        EXPECT_EQ(store->GetInt("GOLD", 0), 2) << "the game sees its sets at once";
        EXPECT_FALSE(store->Flush());
        EXPECT_FALSE(store->IsSaved("GOLD"));
        EXPECT_FALSE(store->IsSaved("big"));
    }
    // One line for the failing disk, not one per attempt.
    EXPECT_EQ(log.Count("cannot save"), 1);
    EXPECT_EQ(log.Count(file.string()), 1);

    // Once there is room again the writer gets there by itself.
    ASSERT_TRUE(store->WaitSaved(store->LastSetSeq(), std::chrono::seconds(30)));
    EXPECT_TRUE(store->IsSaved("GOLD"));
    EXPECT_EQ(log.Count("saved 2 values after"), 1);
    store.reset();
    log.Clear();
    store = SettingsStore::Open(file);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(store->GetInt("GOLD", 0), 2);
    EXPECT_EQ(store->GetString("big", "none").size(), 256u * 1024u);
}

TEST(SettingsStoreRecoveryTest, ReadOnlyFileIsReadButSetsFail) {
    TempDir dir;
    fs::permissions(dir.path(), fs::perms::all);  // the check may run as another user
    const fs::path file = dir / "settings.db";
    {
        auto store = SettingsStore::Open(file);
        ASSERT_TRUE(store->SetInt("GOLD", 12));
    }
    fs::permissions(file, fs::perms::owner_read);
    if (geteuid() == 0) {
        ASSERT_EQ(chown(file.c_str(), engine::testing::kNobody, 0), 0);
    }

    const std::string problem = RunUnprivileged([&]() -> std::string {
        LogCapture log;
        auto store = SettingsStore::Open(file);
        if (store->GetInt("GOLD", 0) != 12) return "the saved value is not read";
        if (store->IsDurable()) return "the store claims to be durable";
        if (log.Lines().size() != 1 || log.Count("read-only") != 1) return "open log lines";
        log.Clear();
        if (store->SetInt("GOLD", 13)) return "the set claims success";
        if (log.Lines().size() != 1 || log.Count("\"GOLD\"") != 1) return "set log lines";
        if (store->IsSaved("GOLD")) return "the set claims to be saved";
        return "";
    });
    EXPECT_EQ(problem, "");
    EXPECT_TRUE(AsideFiles(dir.path(), "settings.db").empty());
    fs::permissions(file, fs::perms::owner_all);
    auto store = SettingsStore::Open(file);
    EXPECT_EQ(store->GetInt("GOLD", 0), 12);
}

}  // namespace
}  // namespace engine
