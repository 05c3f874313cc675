// The bot's printed wins are saved progress: the program killed right after printing one
// still has it in the store on the next start.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/build_paths.h"
#include "engine/platform/settings_store.h"
#include "tests/temp_dir.h"

namespace fs = std::filesystem;
extern char** environ;

namespace {

// Sanitized builds are about ten times slower: one kill there, three in release.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kKills = 1;
#else
constexpr int kKills = 3;
#endif

// Starts the program playing on through the save and returns the first line it prints with
// a win, having SIGKILLed it the moment the line arrived; empty if none came.
std::string PlayUntilAWinIsPrinted(const fs::path& dataDir) {
    const std::string program = std::string(engine::BuildBinaryDir()) + "/pinfall";
    const std::string data = dataDir.string();
    std::vector<std::string> args = {program, "--headless", "--autoplay", "--levels",
                                     "20",    "--seed",     "1",          "--frames",
                                     "8000",  "--data-dir", data};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    int fds[2];
    if (pipe(fds) != 0) return "";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    pid_t child = 0;
    const int rc = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        ADD_FAILURE() << "cannot start " << program;
        return "";
    }

    std::string pending, win;
    char buf[4096];
    pollfd p{fds[0], POLLIN, 0};
    // A hang guard, not a speed check.
    while (win.empty() && poll(&p, 1, 600'000) > 0) {
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        pending.append(buf, static_cast<std::size_t>(n));
        for (std::size_t end; win.empty() && (end = pending.find('\n')) != std::string::npos;) {
            const std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            if (line.find("\"result\":\"win\"") != std::string::npos) {
                kill(child, SIGKILL);
                win = line;
            }
        }
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(fds[0]);
    return win;
}

TEST(AutoplayKill, EveryPrintedWinIsInTheSave) {
    TempDir dir;
    for (int level = 1; level <= kKills; ++level) {
        SCOPED_TRACE("kill " + std::to_string(level));
        const std::string line = PlayUntilAWinIsPrinted(dir.path);
        ASSERT_FALSE(line.empty()) << "no win printed";
        const auto json = nlohmann::json::parse(line);
        // Each start goes on from the saved level: the last kill lost nothing.
        EXPECT_EQ(json["level"], level);
        auto store = engine::SettingsStore::Open(dir.path / "settings.db");
        ASSERT_GE(store->GetInt("levelId0", 0), level) << line;
    }
}

}  // namespace
