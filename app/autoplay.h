#pragma once
// A bot that plays a level through the touch layer a person uses: a tap to start, then a
// finger held over the nearest living enemy (with a little seeded jitter), lifted between
// targets, until the run is won or lost.
#include <cstdint>
#include <set>
#include <string>

#include "app/command_line.h"
#include "engine/core/math.h"
#include "engine/core/random.h"

namespace engine {
class Scene;
}
class Enemy;

struct AutoplayResult {
    int level = 0;
    std::string result = "fail";  // "win" or "fail"
    int shots = 0;
    int hits = 0;
    int kills = 0;
    int gold = 0;
    int64_t frames = 0;
    double wall_s = 0;
};

class AutoplayBot {
public:
    explicit AutoplayBot(uint64_t seed) : random_(seed) {}
    // Looks at the scene and moves the finger; call once before each frame.
    void Step(engine::Scene& scene);
    // True once the run has ended (won or lost).
    bool finished() const { return finished_; }
    bool won() const { return won_; }
    int shots() const { return static_cast<int>(nails_.size()); }
    int kills() const { return static_cast<int>(dead_.size()); }

private:
    Enemy* PickTarget(engine::Scene& scene) const;
    void Release(engine::Scene& scene);

    engine::Random random_;
    int finger_ = -1;
    const Enemy* target_ = nullptr;
    int waitFrames_ = 0;
    int taps_ = 0;
    bool finished_ = false;
    bool won_ = false;
    std::set<const void*> nails_;
    std::set<const void*> dead_;
};

// Plays headless from start-up (like RunGame) with the bot at the controls, for at most
// options.frames frames (20000 when unset). Returns an exit code of game_runner.h.
int RunAutoplay(const Options& options, AutoplayResult& out);
