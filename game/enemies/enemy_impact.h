#pragma once
// Connects nails and the player to enemies at start-up: nails resolve their own hits (enemy
// bones included); the player's blast and collider look-ups reach the real enemies.
#include "engine/physics/raycast_hit.h"

class Bullet;

namespace EnemyImpact {
// Puts the nail's own resolution back in place and installs the player's enemy hooks. Safe to
// call more than once.
void Install();
// The nail's own resolution of a hit (for callers that watch hits and pass them on).
void Resolve(Bullet& nail, const engine::RaycastHit& hit);
}  // namespace EnemyImpact
