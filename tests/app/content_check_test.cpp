// The start-up check of the content: a broken required template stops the program with exit
// code 3 before the save exists, for the game and the bot alike.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "app/autoplay.h"
#include "app/command_line.h"
#include "app/game_runner.h"
#include "engine/core/build_paths.h"
#include "engine/core/log.h"
#include "tests/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Reads in binary, so the bytes reach `breakIt` exactly as shipped. A file that cannot be opened
// gives an empty string, not an error.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(ContentCheck, BrokenRequiredTemplatesStopTheProgramBeforeTheSave) {
    struct Case {
        const char* name;
        const char* file;  // under assets/
        // Gets the shipped text and returns what is written in its place.
        std::function<std::string(const std::string& shipped)> breakIt;
        const char* logged;
    };
    // The cases break in different ways: text cut off halfway, valid JSON without the component, a
    // name that is a number, and a template that leads back to itself.
    const Case cases[] = {
        {"truncated win window", "GUI/victory_ui.tpl.json",
         [](const std::string& s) { return s.substr(0, s.size() / 2); }, "victory_ui"},
        {"win window without its component", "GUI/victory_ui.tpl.json",
         [](const std::string&) {
             return std::string(R"({"name": "victory_ui", "nodes": [{"name": "victory_ui"}]})");
         },
         "\"Settle\""},
        {"player name not text", "Characters/Player.tpl.json",
         [](const std::string&) { return std::string(R"({"nodes": [{"name": 5}]})"); },
         "Player.tpl.json"},
        {"self-including nail", "Bullet/Bullet_3.tpl.json",
         [](const std::string&) {
             // The second node names `Bullet/Bullet_3`, this file's own path under assets/ without
             // `.tpl.json`, so following it comes back here.
             return std::string(R"({"nodes": [{"name": "b", "components": [{"type": "Bullet"}]},)"
                                R"( {"name": "n", "parent": 0, "template": "Bullet/Bullet_3"}]})");
         },
         "includes itself"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh folders in each round keep one broken template out of the next case, and a
        // settings.db found below can only come from this round's runs.
        TempDir assets, data;
        const fs::path shipped = fs::path(engine::BuildSourceDir()) / "assets";
        fs::copy(shipped, assets.path, fs::copy_options::recursive);
        std::ofstream(assets.path / c.file, std::ios::trunc)
            << c.breakIt(ReadFile(shipped / c.file));
        // The checks from here to `unsetenv` are EXPECTs, which carry on after a failure, so a
        // failed check does not leave the variable set for later tests.
        setenv("PINFALL_ASSETS", assets.path.c_str(), 1);
        Options o;
        o.headless = true;
        o.frames = 10;
        o.dataDir = data.path;
        std::ostringstream out;
        engine::LogCapture log;
        EXPECT_EQ(RunGame(o, out), kExitBadContent);
        EXPECT_GE(log.Count(c.logged), 1) << "one line names the template";
        EXPECT_FALSE(fs::exists(data.path / "settings.db"));

        o.autoplay = true;
        std::vector<AutoplayResult> results;
        EXPECT_EQ(RunAutoplay(o, results, {}), kExitBadContent);
        EXPECT_TRUE(results.empty());
        EXPECT_FALSE(fs::exists(data.path / "settings.db"));
        unsetenv("PINFALL_ASSETS");
    }
}

TEST(ContentCheck, LongCommandLineValuesAreQuotedInPart) {
    // The trailing x keeps the value from being a number. The argument is 100010 bytes long, so an
    // error under 200 cannot quote it whole.
    const std::string huge = "ABCDtest=" + std::string(100000, '7') + "x";
    const char* args[] = {"pinfall", "--ab", huge.c_str()};
    const ParsedCommandLine parsed = ParseCommandLine(3, args);
    ASSERT_FALSE(parsed.error.empty());
    EXPECT_LT(parsed.error.size(), 200u) << parsed.error;
    EXPECT_NE(parsed.error.find("bytes"), std::string::npos) << parsed.error;
}

}  // namespace
