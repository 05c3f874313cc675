// Recording a run's touches and playing them back: the bot's run ends on the same line when
// replayed, a replay that goes another way says so, and a broken recording is refused with
// the field named.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/autoplay.h"
#include "app/game_runner.h"
#include "app/replay.h"
#include "engine/core/log.h"
#include "engine/platform/settings_store.h"
#include "tests/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Keeps the bytes as they are; a file that cannot be opened reads as an empty string.
std::string ReadReplayFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Uses EXPECT because ASSERT needs a function returning void. After a failed parse the caller gets
// a default `Recording`, and the reason stands in the test's output.
Recording Load(const fs::path& file) {
    std::string error;
    std::optional<Recording> r = RecordingFromJson(ReadReplayFile(file), error);
    EXPECT_TRUE(r) << error;
    return r.value_or(Recording{});
}

// Returns the exit code and puts the printed text in `line`, replacing what was there. One closing
// newline is taken off, because `Recording::result` is compared without one.
int Replay(const fs::path& file, std::string& line) {
    Options o;
    o.replay = file;
    std::ostringstream out;
    const int code = RunReplay(o, out);
    line = out.str();
    if (!line.empty() && line.back() == '\n') line.pop_back();
    return code;
}

// The bot wins level 1 from a save with gold in it, taps through the win window and starts
// level 2: the replay, on a save in memory, ends on the same line (gold and level included)
// with the same scene, and leaves the data folder as it was.
TEST(Replay, TheBotsRunThroughTheWinWindowEndsTheSame) {
    TempDir dir;
    {
        // The inner block ends the store's life before the run opens the same file.
        auto store = engine::SettingsStore::Open(dir.path / "settings.db");
        ASSERT_TRUE(store);
        ASSERT_TRUE(store->SetInt("GOLD", 500));
    }
    Options o;
    o.headless = true;
    o.autoplay = true;
    // One level to win, yet the run goes on through the win window, which is why the recorded
    // result below stands at level 2.
    o.levels = 1;
    o.seed = 5;
    o.dataDir = dir.path;
    o.frames = 8000;
    o.record = dir.path / "run.json";
    std::vector<AutoplayResult> results;
    ASSERT_EQ(RunAutoplay(o, results), kExitOk);
    ASSERT_EQ(results.size(), 1u);
    ASSERT_EQ(results[0].result, "win");

    const Recording r = Load(*o.record);
    EXPECT_EQ(r.seed, 5u);
    // The recording holds the gold from before the run, 500, while its result holds the gold after
    // it. A replay needs the former to arrive at the latter.
    EXPECT_EQ(r.saveInts.at("GOLD"), 500) << "the save as the run found it";
    EXPECT_GT(r.touches.size(), 20u);
    const nlohmann::json recorded = nlohmann::json::parse(r.result);
    EXPECT_EQ(recorded["level"], 2) << "the win was collected";
    EXPECT_GT(recorded["gold"].get<int>(), 500);

    // Taken after the recorded run and before the replay, so an unchanged time shows that the
    // replay did not write to the save.
    const auto saved = fs::last_write_time(dir.path / "settings.db");
    std::string line;
    EXPECT_EQ(Replay(*o.record, line), kExitOk);
    EXPECT_EQ(line, r.result);
    EXPECT_EQ(fs::last_write_time(dir.path / "settings.db"), saved);
}

// A short recording: the bot has started the run and fires.
fs::path RecordABeginning(const fs::path& dir) {
    Options o;
    o.headless = true;
    o.autoplay = true;
    o.level = 2;
    o.dataDir = dir;
    // Long enough for the bot to start the run and short enough to stop while it is still going:
    // the caller checks that the state is `Gaming`.
    o.frames = 240;
    o.record = dir / "short.json";
    AutoplayResult result;
    EXPECT_EQ(RunAutoplay(o, result), kExitOk);
    return *o.record;
}

TEST(Replay, AReplayThatEndsOtherwiseSaysSo) {
    TempDir dir;
    const fs::path file = RecordABeginning(dir.path);
    Recording r = Load(file);
    ASSERT_EQ(nlohmann::json::parse(r.result)["state"], "Gaming");
    // The untouched recording is replayed first and must match. That leaves the cleared touches as
    // the cause of the difference found afterwards.
    std::string line;
    ASSERT_EQ(Replay(file, line), kExitOk);
    EXPECT_EQ(line, r.result);

    // Seed, level, frame count and expected result stay as recorded, so the replay covers the same
    // stretch but remains in state `None` where the recording says `Gaming`.
    r.touches.clear();  // nobody starts the run
    const fs::path tampered = dir.path / "tampered.json";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the replay reads it.
    std::ofstream(tampered) << RecordingToJson(r);
    engine::LogCapture log;
    EXPECT_EQ(Replay(tampered, line), kExitReplayDiffers);
    EXPECT_EQ(nlohmann::json::parse(line)["state"], "None");
    EXPECT_TRUE(log.Contains("the recording on"));
}

TEST(Replay, ARecordingSurvivesItsText) {
    // The values are picked to be hard on a text format: a seed beyond 32 bits, a quote inside a
    // string, and steps such as 0.016f that have no exact decimal form.
    Recording r;
    r.commandLine = {"--autoplay"};
    r.seed = 1ull << 60;
    r.level = 7;
    r.remote = {{"ABCDtest", 411111}};
    r.saveInts = {{"levelId0", 6}};
    r.saveTexts = {{"name", "x\"y"}};
    r.screens = {{1, 540, 960}, {30, 720, 1280}};
    r.frameTimes = {0.016f, 0.02f, 0.5f};
    // Has to agree with the three entries in `frameTimes`; a recording whose step count differs
    // from its frames is refused, as the next test shows.
    r.frames = 3;
    // Touches are in frame order, counted from 1. JSON has no NaN, so the second position tests
    // how a missing place is written and read.
    r.touches = {{2, {engine::PointerAction::Down, engine::PointerSource::Mouse, 0, {1.5f, 2}}},
                 {3, {engine::PointerAction::Up, engine::PointerSource::Injected, 0, {NAN, NAN}}}};
    r.result = R"({"frames":3})";
    // The second number needs all 64 bits unsigned: it does not fit a signed 64-bit integer, and a
    // double would round it.
    r.digest = {12, 0xFFFFFFFFFFFFFFF0ull};
    std::string error;
    const auto back = RecordingFromJson(RecordingToJson(r), error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->seed, r.seed);
    EXPECT_EQ(back->level, 7);
    EXPECT_EQ(back->remote, r.remote);
    EXPECT_EQ(back->saveInts, r.saveInts);
    EXPECT_EQ(back->saveTexts, r.saveTexts);
    ASSERT_EQ(back->screens.size(), 2u);
    EXPECT_EQ(back->screens[1].width, 720);
    EXPECT_EQ(back->frameTimes, r.frameTimes) << "steps come back to the bit";
    ASSERT_EQ(back->touches.size(), 2u);
    EXPECT_EQ(back->touches[0].event.source, engine::PointerSource::Mouse);
    EXPECT_EQ(back->touches[0].event.position.x, 1.5f);
    // NaN is unequal even to itself, so `EXPECT_EQ` could not check this.
    EXPECT_TRUE(std::isnan(back->touches[1].event.position.x)) << "a lift where it was";
    EXPECT_EQ(back->result, r.result);
    EXPECT_EQ(back->digest, r.digest);
}

TEST(Replay, BrokenRecordingsNameTheField) {
    Recording good;
    good.frames = 2;
    good.touches = {{1, {engine::PointerAction::Down, engine::PointerSource::Injected, 0, {1, 1}}}};
    // The cases edit parsed JSON and not a `Recording`, since a missing field or a wrong type
    // cannot be expressed in the struct.
    const nlohmann::json base = nlohmann::json::parse(RecordingToJson(good));
    struct Case {
        const char* what;
        std::function<void(nlohmann::json&)> change;
        const char* named;
    };
    // Each case spoils one field of the base recording. With its 2 frames and a touch at frame 1,
    // a single step is too few and a touch moved to frame 0 is too early.
    const Case cases[] = {
        {"newer format", [](nlohmann::json& j) { j["format"] = 2; }, "format"},
        {"no seed", [](nlohmann::json& j) { j.erase("seed"); }, "seed"},
        {"negative level", [](nlohmann::json& j) { j["level"] = -1; }, "level"},
        {"remote text", [](nlohmann::json& j) { j["remote"]["ABCDtest"] = "x"; }, "remote"},
        {"save real", [](nlohmann::json& j) { j["save"]["GOLD"] = 1.5; }, "save"},
        {"steps for other frames", [](nlohmann::json& j) { j["frame_times"] = {0.1}; },
         "frame_times"},
        {"touch action", [](nlohmann::json& j) { j["touches"][0][1] = "poke"; }, "touches"},
        {"touch before frame 1", [](nlohmann::json& j) { j["touches"][0][0] = 0; }, "touches"},
        {"touches out of order",
         [](nlohmann::json& j) {
             j["touches"].push_back({0, "up", "injected", 0, nullptr, nullptr});
         },
         "touches"},
        {"screen of no size",
         [](nlohmann::json& j) {
             j["screens"] = {{1, 0, 960}};
         },
         "screens"},
        {"no digest", [](nlohmann::json& j) { j.erase("digest"); }, "digest"},
    };
    for (const Case& c : cases) {
        // A new copy each time, so that changes do not add up and the error can be tied to this
        // case's field.
        nlohmann::json j = base;
        c.change(j);
        std::string error;
        EXPECT_FALSE(RecordingFromJson(j.dump(), error)) << c.what;
        EXPECT_NE(error.find(c.named), std::string::npos) << c.what << ": " << error;
    }
    std::string error;
    // Text that is not JSON has no field to name; it must still come back as an empty result with
    // a message, not as an exception.
    EXPECT_FALSE(RecordingFromJson("[1,2", error));
    EXPECT_FALSE(error.empty());

    TempDir dir;
    engine::LogCapture log;
    std::string line;
    // A recording that is not there ends with the same exit code as one that is broken.
    EXPECT_EQ(Replay(dir.path / "missing.json", line), kExitBadCommandLine);
    // The format is accepted and everything else is absent, so the error moves on to the seed. The
    // logged line must name the file as well as the field.
    std::ofstream(dir.path / "bad.json") << R"({"format": 1})";
    EXPECT_EQ(Replay(dir.path / "bad.json", line), kExitBadCommandLine);
    EXPECT_TRUE(log.Contains("bad.json: field \"seed\""));
}

}  // namespace
