/*
 * Checks how ResolveDataDir picks a directory from a command-line path, XDG_DATA_HOME, HOME or a
 * fallback under the working directory. Each table row sets both variables through EnvVar guards,
 * makes one call and compares the path. The environment belongs to the whole process, so the
 * guards put back what they found when a test ends. A separate test checks that resolving a path
 * leaves the disk untouched.
 */
#include "engine/platform/data_dir.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "tests/engine/platform/temp_dir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Sets or clears one environment variable for the life of the guard.
class EnvVar {
public:
    EnvVar(const char* name, const char* value) : name_(name) {
        // Copied because the setenv or unsetenv below may invalidate the pointer getenv returned.
        if (const char* old = getenv(name)) old_ = old;
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~EnvVar() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    EnvVar(const EnvVar&) = delete;
    EnvVar& operator=(const EnvVar&) = delete;

private:
    // Held as a bare pointer, so the string must outlive the guard; the tests pass literals.
    const char* name_;
    std::optional<std::string> old_;
};

struct DirCase {
    const char* name;
    std::optional<fs::path> commandLine;
    const char* xdgDataHome;  // null: unset
    const char* home;         // null: unset
    fs::path expected;
};

class ResolveDataDirTest : public ::testing::TestWithParam<DirCase> {};

const DirCase kCases[] = {
    {"CommandLineWins", "/games/saves", "/xdg", "/home/p", "/games/saves"},
    {"RelativeCommandLineKept", "saves", "/xdg", "/home/p", "saves"},
    {"EmptyCommandLineIsIgnored", fs::path(), "/xdg", "/home/p", "/xdg/pinfall"},
    {"XdgDataHome", std::nullopt, "/xdg/data", "/home/p", "/xdg/data/pinfall"},
    {"RelativeXdgIsIgnored", std::nullopt, "xdg/data", "/home/p", "/home/p/.local/share/pinfall"},
    {"EmptyXdgIsIgnored", std::nullopt, "", "/home/p", "/home/p/.local/share/pinfall"},
    {"Home", std::nullopt, nullptr, "/home/p", "/home/p/.local/share/pinfall"},
    {"EmptyHomeIsIgnored", std::nullopt, nullptr, "", "./pinfall-data"},
    {"NothingSet", std::nullopt, nullptr, nullptr, "./pinfall-data"},
};

// The row's name becomes part of the test name, so it must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, ResolveDataDirTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(ResolveDataDirTest, PicksTheFirstUsableSource) {
    const DirCase& c = GetParam();
    EnvVar xdg("XDG_DATA_HOME", c.xdgDataHome);
    EnvVar home("HOME", c.home);
    EXPECT_EQ(ResolveDataDir(c.commandLine, "pinfall"), c.expected);
}

TEST(ResolveDataDirCreationTest, CreatesNothing) {
    engine::testing::TempDir dir;
    // HOME stays as it is: an absolute XDG_DATA_HOME is used before it.
    EnvVar xdg("XDG_DATA_HOME", (dir / "data").c_str());
    const fs::path resolved = ResolveDataDir(std::nullopt, "pinfall");
    EXPECT_EQ(resolved, dir / "data" / "pinfall");
    EXPECT_FALSE(fs::exists(dir / "data"));
}

}  // namespace
}  // namespace engine
