// A writer killed at an arbitrary moment must never lose a value the store reported saved.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/settings_store.h"
#include "tests/engine/platform/temp_dir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using engine::testing::TempDir;

std::string Key(int i) {
    return "k" + std::to_string(i);
}

// Runs in the forked child: endless SetInt("k<i>", base + i) in bursts of 1 to 64 sets, so
// the writer coalesces them into batches of every size; each set is acknowledged with i on
// the pipe only once the store reports it saved. Never returns into the test framework.
[[noreturn]] void WriteUntilKilled(const fs::path& file, int base, int ackFd) {
    auto store = SettingsStore::Open(file);
    if (!store->IsDurable()) _exit(2);
    std::mt19937 rng(static_cast<unsigned>(base));
    std::vector<uint64_t> seqs;  // of set i, for every i not yet acknowledged
    int next = 0;
    int acked = 0;
    for (;;) {
        const int burst = 1 + static_cast<int>(rng() % 64);
        for (int b = 0; b < burst; ++b, ++next) {
            if (!store->SetInt(Key(next), base + next)) _exit(3);
            seqs.push_back(store->LastSetSeq());
        }
        while (acked < next) {
            store->WaitSaved(seqs[static_cast<std::size_t>(acked)], std::chrono::seconds(10));
            const uint64_t saved = store->SavedSeq();
            if (saved < seqs[static_cast<std::size_t>(acked)]) _exit(5);
            for (; acked < next && seqs[static_cast<std::size_t>(acked)] <= saved; ++acked) {
                if (write(ackFd, &acked, sizeof acked) != static_cast<ssize_t>(sizeof acked))
                    _exit(4);
            }
        }
    }
}

// Reads one acknowledgement; false at end of stream. A stuck child fails the test rather than
// hanging it (the limit is generous: this is a hang guard, not a speed check).
bool ReadAck(int fd, int* i) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 60'000) <= 0) return false;
    ssize_t n;
    do
        n = read(fd, i, sizeof *i);
    while (n < 0 && errno == EINTR);
    return n == static_cast<ssize_t>(sizeof *i);
}

// Starts a writer, lets it get `minAcks` sets acknowledged, SIGKILLs it mid-stream and returns
// how many sets it acknowledged in total.
int RunAndKillWriter(const fs::path& file, int base, int minAcks) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        WriteUntilKilled(file, base, fds[1]);
    }
    close(fds[1]);
    int acked = 0;
    int i = 0;
    while (acked < minAcks && ReadAck(fds[0], &i)) {
        EXPECT_EQ(i, acked);
        ++acked;
    }
    if (child > 0) {
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status)) << "writer stopped early, exit " << WEXITSTATUS(status);
    }
    // Acknowledgements still in the pipe count too: their sets were saved.
    while (ReadAck(fds[0], &i)) {
        EXPECT_EQ(i, acked);
        ++acked;
    }
    close(fds[0]);
    return acked;
}

TEST(SettingsStoreCrashTest, KilledWriterNeverLosesAnAcknowledgedValue) {
    TempDir dir;
    const fs::path file = dir / "settings.db";
    std::map<int, int> expected;  // key index -> last acknowledged value

    // Each round overwrites the keys of the last one, so a stale value coming back shows too.
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const int base = round * 1'000'000;
        const int acked = RunAndKillWriter(file, base, 200);
        ASSERT_GE(acked, 200);

        LogCapture log;
        auto store = SettingsStore::Open(file);
        EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();  // intact, nothing moved aside
        for (int i = 0; i < acked; ++i) {
            ASSERT_EQ(store->GetInt(Key(i), -1), base + i) << Key(i);
            expected[i] = base + i;
        }
        // Sets after the last acknowledgement may or may not have landed, but commits are
        // whole and in order: what landed is a run of keys right after the acknowledged
        // ones, and every later key still holds what earlier rounds put there.
        int landed = acked;
        while (store->GetInt(Key(landed), -1) == base + landed) {
            expected[landed] = base + landed;
            ++landed;
        }
        for (const auto& [key, value] : expected) {
            if (key >= landed) {
                ASSERT_EQ(store->GetInt(Key(key), -1), value) << Key(key);
            }
        }
    }
}

}  // namespace
}  // namespace engine
