#pragma once
// Connects nails and the player to enemies: nails hitting a bone on layer "Enemy" hurt its
// enemy and stick in the bone; every other hit goes to the nail's default resolution.
#include "engine/physics/raycast_hit.h"

class Bullet;

namespace EnemyImpact {
// Installs the nail resolver and the player's enemy hooks. Safe to call more than once.
void Install();
// The resolution every nail uses once Install ran.
void Resolve(Bullet& nail, const engine::RaycastHit& hit);
}  // namespace EnemyImpact
