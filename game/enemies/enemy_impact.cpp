/*
 * Fills the player's static hooks with functions that call Enemy, so the player's code reaches
 * enemies through them once Install has run.
 */
#include "game/enemies/enemy_impact.h"

#include "game/enemies/enemy.h"
#include "game/player/player.h"
#include "game/player/projectiles/bullet.h"

namespace EnemyImpact {

void Resolve(Bullet& nail, const engine::RaycastHit& hit) {
    nail.ResolveImpact(hit.collider.Get(), hit.point);
}

void Install() {
    Bullet::SetImpactResolver(nullptr);
    // Hurt is cut to a whole number on the way: 2.9 arrives as 2.
    Player::harmEnemyHook = [](Enemy& e, engine::Vec3 point, float radius, float hurt,
                               float force) {
        // The player passes radius, hurt and force in that order.
        e.HarmByPlayer(point, radius, static_cast<int>(hurt), force);
    };
    Player::enemyOfColliderHook = [](engine::Collider& c) { return Enemy::OfCollider(c); };
}

}  // namespace EnemyImpact
