#pragma once
// The bot as a thrifty player between runs: in the weapon shop it takes an unlocked weapon by
// video (waiting a little for one to be ready) and unlocks the selected one when it has the
// gold, then closes the shop; on the upgrade panel it finishes the tutorial and buys the
// cheapest upgrade its gold pays for, once per run. It takes the daily sign-in, the offline
// earnings (doubled when a video is ready) and the gatling ammunition.
#include <cstdint>
#include <optional>

#include "engine/core/math.h"

namespace engine {
class Scene;
}

class BotEconomy {
public:
    struct Action {
        enum class Kind { Done, Wait, Tap } kind = Kind::Done;
        engine::Vec2 at;
    };
    // What to do before the start tap of a run: nothing more (Done), wait a frame, or tap.
    Action Next(engine::Scene& scene);
    // The pop-ups that stand over the game at any time (sign-in, offline earnings, the
    // gatling offer): collect what they give, by video when one is ready.
    Action Popups(engine::Scene& scene);
    // A new run: one more upgrade may be bought.
    void NextRun() { bought_ = false; }

private:
    Action Shop(engine::Scene& scene);
    Action Upgrades(engine::Scene& scene);

    bool bought_ = false;
    uint64_t videoTriedOn_ = 0;  // the pop-up whose video was tried (once each)
    int videoWait_ = 0;          // frames spent waiting for a shop video
};
