#pragma once
// The bot's use of traps and oil drums: a switch not yet used, or a drum, is worth a shot when
// at least two living enemies of the player's point or later ones stand within its reach and
// the eye sees it; one that a few seconds of shooting did not set off is left alone. It also
// counts what went off in a run.
#include <optional>
#include <set>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/scene_object.h"

namespace engine {
class Camera;
class Scene;
}  // namespace engine
struct Hit;
class Player;

class BotTraps {
public:
    // Enemies this close to a trap count as in its reach; a drum's reach is its blast's.
    static constexpr float kTrapReach = 5.5f;
    // Frames of aiming at one target before it is given up.
    static constexpr int kPatienceFrames = 150;

    struct Target {
        engine::SceneObject* object = nullptr;  // the switch or the drum
        engine::Vec3 point;                     // where to aim
    };
    // The best target now (the one with most enemies in reach, then the nearest), if any.
    std::optional<Target> Pick(engine::Scene& scene, const Player& player,
                               const engine::Camera& camera);
    // Called once per frame the bot aims at `object`.
    void Aimed(const engine::SceneObject& object);

    // The impact stream's hits: a trap or a drum going off.
    void Count(const Hit& hit);
    int traps() const { return traps_; }
    int drums() const { return drums_; }
    void NextRun();

private:
    std::set<uint64_t> givenUp_;
    uint64_t aimedAt_ = 0;
    int aimedFrames_ = 0;
    int traps_ = 0;
    int drums_ = 0;
};
