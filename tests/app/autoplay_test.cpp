// The bot plays headless through the touch layer: one level by the tester switch, on through
// the save collecting each win's prize, and the same seed plays the same game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "app/autoplay.h"
#include "app/game_runner.h"
#include "engine/ads/local_ads.h"
#include "engine/core/build_paths.h"
#include "engine/core/log.h"
#include "engine/platform/settings_store.h"
#include "game/data/tables/level_cfg.h"
#include "game/data/tables/upgrade_cfgs.h"
#include "tests/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Sanitized builds run about ten times slower: they replay level 3 fewer times and play on
// through fewer levels. The release build plays levels 1 to 12, as `pinfall --headless
// --autoplay --levels 12 --seed 1` does: boss levels 5 and 10, the weapons won at levels 3, 6
// and 10 taken in the shop, and upgrades bought from level 6 on.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kDeterminismRuns = 2;
constexpr int kLevelsOnThroughTheSave = 2;
#else
constexpr int kDeterminismRuns = 20;
constexpr int kLevelsOnThroughTheSave = 12;
#endif
// A level takes the bot 3000 to 4000 frames; a bot that is stuck fails well before 20000.
constexpr int64_t kLevelFrames = 8000;

std::string Describe(const AutoplayResult& r) {
    return "level " + std::to_string(r.level) + " " + r.result + " frames " +
           std::to_string(r.frames) + " shots " + std::to_string(r.shots) + " hits " +
           std::to_string(r.hits) + " kills " + std::to_string(r.kills) + " gold " +
           std::to_string(r.gold);
}

TEST(Autoplay, ClearsLevelOneWithSeedOne) {
    TempDir dir;
    Options o;
    o.headless = true;
    o.level = 1;
    o.seed = 1;
    o.dataDir = dir.path;
    o.frames = kLevelFrames;
    AutoplayResult r;
    ASSERT_EQ(RunAutoplay(o, r), kExitOk);
    EXPECT_EQ(r.level, 1);
    EXPECT_EQ(r.result, "win") << Describe(r);
    EXPECT_GT(r.kills, 0);
    EXPECT_GE(r.shots, r.hits > 0 ? 1 : 0);
    EXPECT_GT(r.gold, 0) << "kills pay";
    EXPECT_LT(r.frames, kLevelFrames);
    auto store = engine::SettingsStore::Open(dir.path / "settings.db");
    EXPECT_EQ(store->GetInt("levelId0", 0), 0) << "the tester switch leaves the save alone";
}

// Gold the saved skill levels cost, from level 1 up.
int UpgradeSpend(const engine::SettingsStore& store) {
    int spent = 0;
    const int speed = store.GetInt("WEAPONSPEEDSKILLLEVEALID", 1);
    for (const auto& row : Table::WeaponSpeedSkillCfg::LoadBytes())
        if (row.speed_lev >= 2 && row.speed_lev <= speed) spent += row.speed_expend;
    const int power = store.GetInt("WEAPONPOWERSKILLLEVEALID", 1);
    for (const auto& row : Table::WeaponPowerSkillCfg::LoadBytes())
        if (row.power_lev >= 2 && row.power_lev <= power) spent += row.power_expend;
    const auto offline = Table::OfflineCfg::LoadBytes();
    const int level = store.GetInt("OFFLINEUPGRADELEVEL", 1);
    for (int i = 1; i < level && i < static_cast<int>(offline.size()); ++i)
        spent += offline[static_cast<size_t>(i)].coin_expend;
    return spent;
}

// Plays levels 1..k from a fresh save and checks the save afterwards: every level won, the
// saved level index is k, and the gold held plus what the upgrades cost is at least every
// prize (300, or 1000 on every fifth level, plus the award gold of that run). The bot takes
// each weapon a win unlocks by video in the shop and buys upgrades as it goes.
void PlayOnThroughTheSave(int k) {
    TempDir dir;
    Options o;
    o.headless = true;
    o.autoplay = true;
    o.levels = k;
    o.seed = 1;
    o.dataDir = dir.path;
    std::vector<AutoplayResult> results;
    std::vector<int> heard;
    AutoplayHooks hooks;
    hooks.onLevel = [&](const AutoplayResult& r) { heard.push_back(r.level); };
    engine::LogCapture lines;
    ASSERT_EQ(RunAutoplay(o, results, hooks), kExitOk);
    EXPECT_EQ(lines.Count("Did not add"), 0) << "every event the HUD and windows use is heard";
    EXPECT_EQ(lines.Count("not found"), 0) << "every template and window the run opens exists";
    ASSERT_EQ(static_cast<int>(results.size()), k)
        << (results.empty() ? "no level" : Describe(results.back()));
    int prizes = 0;
    for (int i = 0; i < k; ++i) {
        const AutoplayResult& r = results[static_cast<size_t>(i)];
        EXPECT_EQ(r.level, i + 1);
        EXPECT_EQ(r.result, "win") << Describe(r);
        EXPECT_GT(r.kills, 0) << Describe(r);
        prizes += ((i + 1) % 5 == 0 ? 1000 : 300) + r.gold;
    }
    EXPECT_EQ(heard.size(), results.size()) << "one report per level as it ends";
    auto store = engine::SettingsStore::Open(dir.path / "settings.db");
    EXPECT_EQ(store->GetInt("levelId0", -1), k);
    EXPECT_GE(store->GetInt("GOLD", 0) + UpgradeSpend(*store), prizes);
    if (k >= 4) {
        // Weapon 1 is won at level 3 and taken in the shop before level 4.
        EXPECT_NE(store->GetInt("USEWEAPONID", 3), 3);
        EXPECT_EQ(results.back().weapon, store->GetInt("USEWEAPONID", 3));
    }
    if (k >= 6) {
        EXPECT_GT(std::max(store->GetInt("WEAPONSPEEDSKILLLEVEALID", 1),
                           store->GetInt("WEAPONPOWERSKILLLEVEALID", 1)),
                  1);
        EXPECT_EQ(results.back().upgrades[0], store->GetInt("WEAPONSPEEDSKILLLEVEALID", 1));
    }
}

TEST(Autoplay, PlaysOnThroughTheSaveCollectingEachPrize) {
    // Soldiers, the weapons won at levels 3, 6 and 10, the arenas of levels 5 and 10.
    PlayOnThroughTheSave(kLevelsOnThroughTheSave);
}

// The demo: the bot plays in a window (SDL's offscreen driver here), frames timed, and the
// window's own frame is written as the screenshot.
TEST(Autoplay, PlaysInAWindowWithFrameStats) {
    TempDir dir;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Options o;
    o.autoplay = true;
    o.window = true;
    o.stats = true;
    o.level = 1;
    o.dataDir = dir.path;
    o.frames = 120;  // a beginning is enough
    o.screenshot = fs::path(engine::BuildBinaryDir()) / "screenshots" / "autoplay_window.png";
    o.atFrame = 100;
    fs::create_directories(o.screenshot->parent_path());
    fs::remove(*o.screenshot);
    std::vector<AutoplayResult> results;
    AutoplayHooks hooks;
    hooks.paced = false;
    ASSERT_EQ(RunAutoplay(o, results, hooks), kExitOk);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].frames, 120);
    ASSERT_TRUE(results[0].stats);
    EXPECT_EQ(results[0].stats->frames, 120);
    EXPECT_GT(results[0].stats->p50Ms, 0.0);
    EXPECT_TRUE(fs::exists(*o.screenshot)) << "drawn in the window";
}

TEST(Autoplay, PlayingOnStopsAtTheFirstLevelNotWon) {
    TempDir dir;
    Options o;
    o.headless = true;
    o.autoplay = true;
    o.levels = 3;
    o.dataDir = dir.path;
    o.frames = 200;  // far too short to win
    std::vector<AutoplayResult> results;
    ASSERT_EQ(RunAutoplay(o, results), kExitOk);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].result, "fail");
    EXPECT_EQ(results[0].frames, 200);
    auto store = engine::SettingsStore::Open(dir.path / "settings.db");
    EXPECT_EQ(store->GetInt("levelId0", 0), 0) << "no win, no step forward";
}

// The bot plays the level table that the remote A/B values pick, like the game: from the data
// folder's remote_config.json, and from --ab over it.
TEST(Autoplay, PlaysTheTableTheRemoteValuesPick) {
    struct Case {
        const char* what;
        const char* file;  // remote_config.json, or none
        std::map<std::string, int> ab;
        const char* table;
    };
    for (const Case& c : {Case{"no values", nullptr, {}, "LevelCfg_341.json"},
                          Case{"--ab", nullptr, {{"ABCDtest", 411111}}, "LevelCfg_342.json"},
                          Case{"file", R"({"ABCDtest": 511111})", {}, "LevelCfg_343.json"},
                          Case{"--ab over the file",
                               R"({"ABCDtest": 511111})",
                               {{"ABCDtest", 411111}},
                               "LevelCfg_342.json"}}) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        if (c.file) std::ofstream(dir.path / "remote_config.json") << c.file;
        Options o;
        o.headless = true;
        o.autoplay = true;
        o.dataDir = dir.path;
        o.ab = c.ab;
        o.frames = 120;
        AutoplayResult r;
        ASSERT_EQ(RunAutoplay(o, r), kExitOk);
        EXPECT_EQ(Table::LevelCfg::FileName(), c.table);
    }
}

TEST(Autoplay, SameSeedPlaysTheSameLevelThree) {
    std::string first;
    for (int i = 0; i < kDeterminismRuns; ++i) {
        TempDir dir;
        Options o;
        o.headless = true;
        o.level = 3;
        o.seed = 1;
        o.dataDir = dir.path;
        o.frames = kLevelFrames;
        AutoplayResult r;
        ASSERT_EQ(RunAutoplay(o, r), kExitOk);
        const std::string line = Describe(r);
        if (i == 0) {
            first = line;
            EXPECT_EQ(r.result, "win") << line;
        } else {
            ASSERT_EQ(line, first) << "run " << i + 1;
        }
    }
}

}  // namespace

// A bot that never fires dies; the fail window then offers the resurrection by video, and the
// bot takes it when a video is ready and declines otherwise. A decline restarts the level
// (the run is lost, the save stays where it was); a video that does not reward, or a show that
// fails, grants nothing. Every mode leads on: no death locks the game.
TEST(Autoplay, IdleBotDiesAndTheFailWindowLeadsOnInEveryAdvertMode) {
    struct Case {
        engine::LocalAdMode ads;
        bool resurrects;
    };
    std::vector<Case> cases = {{engine::LocalAdMode::None, false}};
#if !defined(__SANITIZE_ADDRESS__)
    // Sanitized builds play only the plainest branch; these replay the same code slower.
    cases.push_back({engine::LocalAdMode::NoReward, false});
    cases.push_back({engine::LocalAdMode::Fail, false});
    cases.push_back({engine::LocalAdMode::Ready, true});  // plays on for a few deaths
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(engine::ToString(c.ads));
        TempDir dir;
        Options o;
        o.headless = true;
        o.autoplay = true;
        o.levels = 1;
        o.botIdle = true;
        o.ads = c.ads;
        o.dataDir = dir.path;
        o.frames = kLevelFrames;
        std::vector<AutoplayResult> results;
        engine::LogCapture lines;
        ASSERT_EQ(RunAutoplay(o, results), kExitOk);
        EXPECT_EQ(lines.Count("Did not add"), 0) << "every event the screens use is heard";
        EXPECT_EQ(lines.Count("not found"), 0) << "every template the screens use exists";
        ASSERT_EQ(results.size(), 1u);
        const AutoplayResult& r = results[0];
        EXPECT_EQ(r.shots, 0) << "the idle bot never fires";
        EXPECT_LT(r.frames, kLevelFrames) << "a death leads on: " << Describe(r);
        std::ifstream log(dir.path / "analytics.jsonl");
        int failed = 0;
        for (std::string line; std::getline(log, line);)
            failed += line.find("\"level_failed\"") != std::string::npos;
        EXPECT_GE(failed, 1) << "the death is reported";
        auto store = engine::SettingsStore::Open(dir.path / "settings.db");
        if (c.resurrects) {
            EXPECT_GE(r.resurrections, 1);
            EXPECT_EQ(failed, r.resurrections + (r.result == "fail" ? 1 : 0));
        } else {
            EXPECT_EQ(r.result, "fail");
            EXPECT_EQ(r.resurrections, 0);
            EXPECT_EQ(failed, 1);
            EXPECT_EQ(store->GetInt("levelId0", 0), 0) << "the same level again";
        }
    }
}
