#pragma once
// How the autoplay bot fights a boss: while a boss guards the player's point it shoots the
// missiles in flight first, then the soldiers that came near the player, and only then the
// boss itself: its arms first (a boss without hands summons nothing), then its body.
#include "app/bot_aim.h"

namespace engine {
class Scene;
}
class Enemy;
class Missile;
class PathPoint;
class Player;

namespace BotBoss {
// Soldiers closer to the player than this are shot before the boss.
inline constexpr float kNear = 9.0f;

// The living boss among the enemies guarding `here`; null when there is none.
Enemy* BossAt(PathPoint* here);
// Whether `e`, guarding the point beside a boss, is near enough to the player to come first.
bool ComesBeforeBoss(const Enemy& e, const Player& player);
// The missile in flight nearest the player and where to aim to meet it with a nail of
// `nailSpeed` (ahead of it along its flight); null when none flies.
const Missile* MissileToShoot(engine::Scene& scene, const Player& player, float nailSpeed,
                              engine::Vec3& aim);
// Where on the boss to aim: an attached upper arm, then the head and the trunk.
BotAim::Aim AimAtBoss(engine::Scene& scene, Enemy& boss, const engine::Vec3& eye,
                      const engine::Vec3& muzzle, const engine::Vec3& right);
}  // namespace BotBoss
