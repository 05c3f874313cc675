#pragma once
// Runs a check as a user that file permissions apply to. Root ignores them, so as root the
// check runs in a forked child that has become "nobody"; otherwise it runs in place. The
// check returns an empty string when it passed, else what went wrong.
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace engine::testing {

constexpr uid_t kNobody = 65534;

inline std::string RunUnprivileged(const std::function<std::string()>& check) {
    if (geteuid() != 0) return check();
    int fds[2];
    if (pipe(fds) != 0) return "pipe failed";
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        if (setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(10);
        const std::string result = check();
        const ssize_t written = write(fds[1], result.data(), result.size());
        _exit(written == static_cast<ssize_t>(result.size()) ? 0 : 11);
    }
    close(fds[1]);
    std::string result;
    char buf[512];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;)
        result.append(buf, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "the unprivileged check did not finish (status " + std::to_string(status) + ")";
    return result;
}

}  // namespace engine::testing
