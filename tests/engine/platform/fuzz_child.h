#pragma once
// A bounded, seeded fuzz loop in a child process, so a crash or a sanitizer report fails the
// test with the number of the input that caused it instead of ending the test program.
// Input i of a target is made from (seed, i) alone: rerun with the same numbers to get it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <random>
#include <string>

namespace engine::testing {

// `check(rng, i)` handles input i and returns "" or what was wrong with the result.
inline void FuzzInChild(const std::string& target, uint64_t seed, int inputs,
                        const std::function<std::string(std::mt19937_64& rng, int i)>& check) {
    // The child writes the input it is on here before starting it.
    auto* current = static_cast<volatile int*>(
        mmap(nullptr, sizeof(int), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(current, MAP_FAILED);
    *current = -1;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        std::string problem;
        for (int i = 0; i < inputs && problem.empty(); ++i) {
            *current = i;
            std::mt19937_64 rng(seed * 1'000'003u + static_cast<uint64_t>(i));
            problem = check(rng, i);
            if (!problem.empty()) problem = "input " + std::to_string(i) + ": " + problem;
        }
        const ssize_t n = write(fds[1], problem.data(), problem.size());
        _exit(n == static_cast<ssize_t>(problem.size()) ? 0 : 1);
    }
    close(fds[1]);
    std::string problem;
    char buf[512];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;)
        problem.append(buf, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    const int last = *current;
    munmap(const_cast<int*>(current), sizeof(int));
    if (WIFSIGNALED(status)) {
        ADD_FAILURE() << target << ": signal " << WTERMSIG(status) << " on input " << last
                      << " (seed " << seed << ")";
    } else {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << target << ": the child failed on input " << last;
    }
    EXPECT_EQ(problem, "") << target << " (seed " << seed << ")";
}

}  // namespace engine::testing
