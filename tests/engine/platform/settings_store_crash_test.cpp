// A writer killed at an arbitrary moment must never lose a value whose set had returned.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <string>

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

// Runs in the forked child: endless SetInt("k<i>", base + i), each acknowledged with i on the
// pipe only after the set returned. Never returns into the test framework.
[[noreturn]] void WriteUntilKilled(const fs::path& file, int base, int ackFd) {
    auto store = SettingsStore::Open(file);
    if (!store->IsDurable()) _exit(2);
    for (int i = 0;; ++i) {
        if (!store->SetInt(Key(i), base + i)) _exit(3);
        if (write(ackFd, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(4);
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
    // Acknowledgements still in the pipe count too: their sets had returned.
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
        // The set after the last acknowledgement may or may not have landed; later keys must
        // still hold what earlier rounds acknowledged.
        const auto old = expected.find(acked);
        const int oldValue = old != expected.end() ? old->second : -1;
        const int pending = store->GetInt(Key(acked), -1);
        EXPECT_TRUE(pending == oldValue || pending == base + acked) << pending;
        if (pending == base + acked) expected[acked] = pending;
        for (const auto& [key, value] : expected) {
            if (key > acked) {
                ASSERT_EQ(store->GetInt(Key(key), -1), value) << Key(key);
            }
        }
    }
}

}  // namespace
}  // namespace engine
