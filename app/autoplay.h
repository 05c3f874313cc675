#pragma once
// A bot that plays through the touch layer a person uses: a tap to start, then a finger held
// over a vulnerable bone of the nearest living enemy (with a little seeded jitter), lifted
// between targets, until the run is won or lost. Playing on through the save, it also taps
// through the win window like a person and starts the next level.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/bot_economy.h"
#include "app/bot_traps.h"
#include "app/command_line.h"
#include "app/frame_loop.h"
#include "engine/core/frame_stats.h"
#include "engine/core/math.h"
#include "engine/core/random.h"

namespace engine {
class Scene;
class Transform;
}  // namespace engine
class Enemy;
struct Hit;

struct AutoplayResult {
    int level = 0;
    std::string result = "fail";  // "win" or "fail"
    int shots = 0;
    int hits = 0;
    int kills = 0;
    int traps = 0;                         // traps set off
    int drums = 0;                         // oil drums that exploded
    int gold = 0;                          // award gold raised during the run
    int resurrections = 0;                 // earned on fail windows during the run
    int weapon = 0;                        // the weapon in use when the run ended
    std::array<int, 3> upgrades{1, 1, 1};  // shooting speed, power, offline earnings levels
    // The kind of boss fought ("BossEnemy", "BossQtzEnemy", "BossDhfEnemy"); empty for none.
    std::string boss;
    // Frames from the start of the run (the first one: from launch; later ones: from the
    // previous win window closing) to its end.
    int64_t frames = 0;
    double wall_s = 0;
    // With options.stats: the frames since the previous level's line (its win window and this
    // level's entry included).
    std::optional<engine::FrameSummary> stats;
    // With options.stats in a window: what was drawn over the same frames.
    std::optional<DrawCounts> draws;
};

// Where the bot's finger goes. By default straight into the scene's touch input; the browser
// build hands the moves to a driver outside the page, which sends them as real touches.
class BotFinger {
public:
    virtual ~BotFinger() = default;
    // Returns the finger's id for the moves that follow.
    virtual int Down(engine::Scene& scene, engine::Vec2 screen) = 0;
    virtual void Move(engine::Scene& scene, int finger, engine::Vec2 screen) = 0;
    virtual void Up(engine::Scene& scene, int finger) = 0;
};

class AutoplayBot {
public:
    // `finger` (not owned, outlives the bot) replaces the injected touches when given.
    explicit AutoplayBot(uint64_t seed, BotFinger* finger = nullptr);
    // Looks at the scene and moves the finger; call once before each frame.
    void Step(engine::Scene& scene);
    // True once the run has ended (won or lost).
    bool finished() const { return finished_; }
    bool won() const { return won_; }
    int shots() const { return static_cast<int>(nails_.size()); }
    int kills() const { return static_cast<int>(dead_.size()); }
    // The kind of the boss met in this run, or empty.
    const std::string& bossKind() const { return bossKind_; }
    int traps() const { return traps_.traps(); }
    int drums() const { return traps_.drums(); }
    // Every hit of the impact stream while the bot plays.
    void Watch(const Hit& hit) { traps_.Count(hit); }

    // After a win, tap through the win window instead of stopping.
    bool collectPrize = false;
    // Start the run, then never fire (the enemies win).
    bool idle = false;
    // The win window was dealt with and the next run has been started.
    bool collected() const { return collected_; }
    // Forgets the finished run: counts start again from zero.
    void NextRun();

private:
    // Also sets aimPoint_.
    Enemy* PickTarget(engine::Scene& scene);
    void Release(engine::Scene& scene);
    void Play(engine::Scene& scene);
    void Collect(engine::Scene& scene);
    // The fail window: resurrect by video when one is ready, else decline.
    void OnDeath(engine::Scene& scene);
    void Tap(engine::Scene& scene, engine::Vec2 at);

    uint64_t seed_;
    // The jitter's draws start afresh on every level, from the seed and the level number.
    engine::Random random_;
    BotEconomy economy_;
    bool seededForLevel_ = false;
    std::unique_ptr<BotFinger> injected_;
    BotFinger* hand_;
    int finger_ = -1;
    const engine::Object* target_ = nullptr;  // an enemy, a trap's switch or a drum
    BotTraps traps_;
    engine::Vec3 aimPoint_;
    int waitFrames_ = 0;
    int taps_ = 0;
    int heldIdle_ = 0;  // frames the finger has been held on a target without the gun firing
    bool finished_ = false;
    bool won_ = false;
    bool collected_ = false;
    bool declined_ = false;        // "No thanks" pressed on the fail window
    uint64_t failWindow_ = 0;      // the fail window the video was tried on
    bool failVideoTried_ = false;  // once per fail window
    bool winVideoTried_ = false;   // once per win window
    std::set<uint64_t> nails_;
    std::set<uint64_t> dead_;
    std::string bossKind_;
};

struct AutoplayHooks {
    // Called after every frame with the frame number (from 1); a file name returned is
    // written as a PNG of that frame through an offscreen window, which is opened when this
    // is set.
    std::function<std::optional<std::filesystem::path>(engine::Scene&, int64_t frame)> capture;
    // Called after every frame with the frame number; opens nothing (timing, probes).
    std::function<void(engine::Scene&, int64_t frame)> afterFrame;
    // Called as each level ends.
    std::function<void(const AutoplayResult&)> onLevel;
    // Asked after every frame, once its picture is written: true ends the play there (the
    // level in play is not reported). Pictures of one moment need not wait for a whole level.
    std::function<bool(engine::Scene&, int64_t frame)> stop;
    // In a window, hold 60 fps; off, frames follow each other at once (for measuring).
    bool paced = true;
};

// Plays from start-up (like RunGame) with the bot at the controls in whole 1/60 s frames:
// headless as fast as it can, or with options.window in a real window at 60 fps (closing it
// ends the run). A death shows the fail window, where the bot resurrects or declines (the
// decline ends the run as lost). With
// options.levels it starts from the saved level and plays on through the win windows until
// that many levels are won or one is lost; otherwise it plays the one level of options.level
// (the tester switch; the save is left alone) or the saved one. Each level may take at most
// options.frames frames (20000 when unset). options.screenshot writes frame options.atFrame.
// hooks.capture is for headless runs only (its pictures come from an offscreen window).
// Returns an exit code of game_runner.h.
int RunAutoplay(const Options& options, std::vector<AutoplayResult>& out,
                const AutoplayHooks& hooks = {});
// One level: the first result of the above.
int RunAutoplay(const Options& options, AutoplayResult& out);
