/*
 * Tests the command line parser, then whole runs of the program. Parse hands an argument list to
 * ParseCommandLine; RunHeadless plays a number of frames on a data folder and returns the JSON
 * line that RunGame writes. The program tests work in temporary data folders of their own, so no
 * save carries over from one test to another, and several open settings.db afterwards to see what
 * the run stored.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/command_line.h"
#include "app/game_runner.h"
#include "engine/core/build_paths.h"
#include "engine/core/log.h"
#include "engine/platform/settings_store.h"
#include "engine/render/image_io.h"
#include "tests/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Puts a program name in front, where argv[0] stands in a real launch, so the tests list only the
// options.
ParsedCommandLine Parse(std::vector<const char*> args) {
    args.insert(args.begin(), "pinfall");
    return ParseCommandLine(static_cast<int>(args.size()), args.data());
}

TEST(CommandLine, GoodAndBadLines) {
    auto ok = Parse({"--headless", "--frames", "120", "--seed", "7", "--data-dir", "/tmp/x", "--ab",
                     "ABCDtest=411111"});
    // Asserted rather than expected: after a parse error the option checks below would mean
    // nothing.
    ASSERT_TRUE(ok.error.empty()) << ok.error;
    EXPECT_TRUE(ok.options.headless);
    EXPECT_EQ(ok.options.frames, 120);
    EXPECT_EQ(ok.options.seed, 7u);
    EXPECT_EQ(ok.options.dataDir, fs::path("/tmp/x"));
    EXPECT_EQ(ok.options.ab.at("ABCDtest"), 411111);
    EXPECT_EQ(ok.options.levels, 0) << "one level unless asked";

    auto on = Parse({"--autoplay", "--levels", "10", "--seed", "1"});
    ASSERT_TRUE(on.error.empty()) << on.error;
    EXPECT_EQ(on.options.levels, 10);
    // 0 stands for no level given. It cannot be confused with a request, since "--level 0" is
    // among the bad lines below.
    EXPECT_EQ(on.options.level, 0);
    EXPECT_FALSE(on.options.ads) << "the remote value decides unless asked";

    auto bot = Parse({"--autoplay", "--bot", "idle", "--ads", "noreward", "--fps"});
    ASSERT_TRUE(bot.error.empty()) << bot.error;
    EXPECT_TRUE(bot.options.botIdle);
    EXPECT_EQ(bot.options.ads, engine::LocalAdMode::NoReward);
    EXPECT_TRUE(bot.options.fps);

    auto shown = Parse({"--autoplay", "--window", "--stats"});
    ASSERT_TRUE(shown.error.empty()) << shown.error;
    EXPECT_TRUE(shown.options.window);
    EXPECT_TRUE(shown.options.stats);

    auto recorded = Parse({"--autoplay", "--level", "4", "--record", "run.json"});
    ASSERT_TRUE(recorded.error.empty()) << recorded.error;
    EXPECT_EQ(recorded.options.record, fs::path("run.json"));
    auto replayed = Parse({"--replay", "run.json", "--stats"});
    ASSERT_TRUE(replayed.error.empty()) << replayed.error;
    EXPECT_EQ(replayed.options.replay, fs::path("run.json"));

    // Each line must give an error. They cover missing and malformed values, unknown options,
    // options that need --autoplay beside them (--levels, --bot, --window), and pairs that
    // contradict each other, such as --window with --headless.
    const std::vector<std::vector<const char*>> bad = {
        {"--frames"},
        {"--frames", "-3"},
        {"--frames", "12x"},
        {"--seed", "abc"},
        {"--ab", "ABCDtest"},
        {"--ab", "=5"},
        {"--ab", "GunType=FishGun"},
        {"--bogus"},
        {"--data-dir", ""},
        {"--level", "0"},
        {"--level"},
        {"--autoplay", "--levels", "0"},
        {"--autoplay", "--levels"},
        {"--levels", "3"},
        {"--autoplay", "--levels", "3", "--level", "2"},
        {"--ads", "sometimes"},
        {"--ads"},
        {"--autoplay", "--bot", "aggressive"},
        {"--bot", "idle"},
        {"--window"},
        {"--autoplay", "--window", "--headless"},
        {"--record"},
        {"--replay", ""},
        // a replay brings its own seed, level, save and touches
        {"--replay", "run.json", "--seed", "1"},
        {"--replay", "run.json", "--level", "2"},
        {"--replay", "run.json", "--autoplay"},
        {"--replay", "run.json", "--record", "again.json"}};
    for (const auto& args : bad) {
        EXPECT_FALSE(Parse(args).error.empty()) << args[0] << " " << args.size();
    }
}

// Fills Options directly, without going through the parser.
nlohmann::json RunHeadless(const fs::path& dataDir, int frames,
                           std::vector<std::pair<std::string, int>> ab = {}) {
    Options o;
    o.headless = true;
    o.frames = frames;
    o.dataDir = dataDir;
    for (auto& [k, v] : ab)
        o.ab[k] = v;
    std::ostringstream out;
    // An ASSERT cannot be used in a function that returns a value. After a failed run the code
    // goes on to the parse, which throws if the output is not JSON, and that fails the test too.
    EXPECT_EQ(RunGame(o, out), kExitOk);
    return nlohmann::json::parse(out.str());
}

TEST(Program, HeadlessRunReachesTheGameSceneAndReports) {
    TempDir dir;
    const auto line = RunHeadless(dir.path, 120);
    EXPECT_EQ(line["scene"], "GameScene");
    EXPECT_EQ(line["state"], "None")
        << "the level is built, the player placed; waiting for the first touch";
    EXPECT_EQ(line["level"], 1);
    EXPECT_EQ(line["gold"], 0);
    EXPECT_EQ(line["frames"], 120);
    EXPECT_TRUE(fs::exists(dir.path / "settings.db"));
}

TEST(Program, StatsAddFrameTimesToTheLine) {
    TempDir dir;
    Options o;
    o.headless = true;
    o.frames = 90;
    o.dataDir = dir.path;
    o.stats = true;
    std::ostringstream out;
    ASSERT_EQ(RunGame(o, out), kExitOk);
    const auto line = nlohmann::json::parse(out.str());
    EXPECT_EQ(line["stats_frames"], 90) << "every frame played is counted";
    const double p50 = line["frame_p50_ms"], p95 = line["frame_p95_ms"];
    const double p99 = line["frame_p99_ms"], max = line["frame_max_ms"];
    // Checking the median alone is enough: the comparisons below put the other three at or above
    // it, so they are positive as well.
    EXPECT_GT(p50, 0.0);
    EXPECT_LE(p50, p95);
    EXPECT_LE(p95, p99);
    EXPECT_LE(p99, max);
    const std::string phase = line["worst_phase"];
    EXPECT_TRUE(phase == "update" || phase == "fixed_step" || phase == "render" || phase == "ui" ||
                phase == "audio" || phase == "save" || phase == "level_build")
        << phase;
    // A phase is a part of a frame, so its worst time cannot exceed the longest frame.
    EXPECT_LE(double(line["worst_phase_ms"]), max);

    // The same run on the same data folder with only the stats switch off, so the missing field
    // can be put down to the switch.
    Options plain = o;
    plain.stats = false;
    std::ostringstream quiet;
    ASSERT_EQ(RunGame(plain, quiet), kExitOk);
    EXPECT_FALSE(nlohmann::json::parse(quiet.str()).contains("frame_p50_ms")) << "only when asked";
}

TEST(Program, LevelFlagStartsThereWithoutTouchingTheSave) {
    TempDir dir;
    Options o;
    o.headless = true;
    o.frames = 30;
    o.dataDir = dir.path;
    o.level = 3;
    std::ostringstream out;
    ASSERT_EQ(RunGame(o, out), kExitOk);
    EXPECT_EQ(nlohmann::json::parse(out.str())["level"], 3);
    auto store = engine::SettingsStore::Open(dir.path / "settings.db");
    // The store keeps an index counted from 0, so a run that had saved its starting level would
    // leave 2 here.
    EXPECT_EQ(store->GetInt("levelId0", 0), 0);
}

// Renders the loading scene (frame 1) and the game scene, keeping the pictures in the build
// folder so they can be looked at.
TEST(Program, HeadlessScreenshotsOfTheLoadingAndGameScenes) {
    const fs::path shots = fs::path(engine::BuildBinaryDir()) / "screenshots";
    fs::create_directories(shots);
    struct Shot {
        const char* file;
        int frame;
        const char* scene;
    };
    for (const Shot& s :
         {Shot{"loading_scene.png", 1, "LoadingScene"}, Shot{"game_scene.png", 20, "GameScene"}}) {
        TempDir dir;
        Options o;
        o.headless = true;
        o.frames = s.frame;
        o.dataDir = dir.path;
        o.screenshot = shots / s.file;
        // The picture is taken on the last frame played, so the scene named in the output line is
        // the one in the picture.
        o.atFrame = s.frame;
        std::ostringstream out;
        ASSERT_EQ(RunGame(o, out), kExitOk);
        const auto line = nlohmann::json::parse(out.str());
        // The screenshots folder outlives a test run, so an older picture could still load below.
        // This check makes sure that this run wrote one.
        ASSERT_EQ(line["screenshot"], true) << s.file;
        EXPECT_EQ(line["scene"], s.scene);
        engine::ImagePtr shot = engine::LoadImageFile(*o.screenshot);
        ASSERT_TRUE(shot);
        EXPECT_EQ(shot->width, 540);
        EXPECT_EQ(shot->height, 960);
    }
    // The game scene's top is sky: blue outweighs red.
    engine::ImagePtr game = engine::LoadImageFile(shots / "game_scene.png");
    ASSERT_TRUE(game);
    // Row 10, column 270, the middle of a picture 540 wide, at four bytes a pixel: (10 * 540 +
    // 270) * 4 = 22680. Byte 0 is red and byte 2 is blue.
    const uint8_t* top = &game->pixels[(10 * game->width + 270) * 4];
    EXPECT_GT(top[2], top[0]);
}

TEST(Program, SavedProgressIsThereOnTheNextLaunch) {
    TempDir dir;
    RunHeadless(dir.path, 30);
    {
        // The block ends the store's scope before the second run opens the same file.
        auto store = engine::SettingsStore::Open(dir.path / "settings.db");
        EXPECT_EQ(store->GetInt("USEWEAPONID", 0), 3) << "the first run chose a weapon";
        store->SetInt("GOLD", 1234);
        store->SetInt("levelId0", 4);
    }
    const auto line = RunHeadless(dir.path, 30);
    EXPECT_EQ(line["gold"], 1234);
    // The saved index 4 is level 5, as the index counts from 0.
    EXPECT_EQ(line["level"], 5);
}

TEST(Program, BrokenTableStopsBeforeTheSaveIsTouched) {
    TempDir assets, data;
    // A full copy of the assets, so that the one table overwritten next is the only thing wrong
    // with them.
    fs::copy(fs::path(engine::BuildSourceDir()) / "assets", assets.path,
             fs::copy_options::recursive);
    std::ofstream(assets.path / "tables" / "SignCfg.json") << R"({"SignCfgs": [{"day": "one"}]})";
    setenv("PINFALL_ASSETS", assets.path.c_str(), 1);
    Options o;
    o.headless = true;
    o.frames = 10;
    o.dataDir = data.path;
    std::ostringstream out;
    engine::LogCapture log;
    // The code is kept and checked only after unsetenv. An ASSERT here would return early and
    // leave the variable set, and later tests in this process would read the broken copy.
    const int code = RunGame(o, out);
    unsetenv("PINFALL_ASSETS");
    EXPECT_EQ(code, kExitBadContent);
    EXPECT_EQ(log.Count("SignCfg.json"), 1);
    // A normal run creates this file, so its absence shows that the program stopped before opening
    // the save.
    EXPECT_FALSE(fs::exists(data.path / "settings.db"));
}

TEST(Program, MalformedRemoteValuesFileIsIgnoredWithOneLine) {
    TempDir dir;
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // run reads it.
    std::ofstream(dir.path / "remote_config.json") << "{ not json";
    // Has to exist before the run starts, or the line logged about the file would not be counted.
    engine::LogCapture log;
    const auto line = RunHeadless(dir.path, 20);
    EXPECT_EQ(log.Count("remote_config.json"), 1);
    EXPECT_EQ(line["scene"], "GameScene");
}

}  // namespace
