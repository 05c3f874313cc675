/*
 * Answers what the bot asks in a boss fight: which enemy is the boss, what has to be shot before
 * it, and where to aim. Nothing is kept between calls, so the caller puts the answers in order.
 */
#include "app/bot_boss.h"

#include "engine/core/scene.h"
#include "game/enemies/enemy.h"
#include "game/enemies/missile.h"
#include "game/level/path_point.h"
#include "game/player/player.h"

namespace BotBoss {

Enemy* BossAt(PathPoint* here) {
    if (!here) return nullptr;
    for (const auto& h : here->GetAllEnemy()) {
        Enemy* e = h.Get();
        // A handle may give null, and a dead boss can still be listed; both are passed over.
        if (e && e->isBoss && e->m_state != ActorState::Dead) return e;
    }
    return nullptr;
}

bool ComesBeforeBoss(const Enemy& e, const Player& player) {
    return (e.transform().position() - player.transform().position()).Magnitude() < kNear;
}

// `aim` is written only when a missile is returned.
const Missile* MissileToShoot(engine::Scene& scene, const Player& player, float nailSpeed,
                              engine::Vec3& aim) {
    const engine::Vec3 from = player.transform().position();
    const Missile* best = nullptr;
    float bestD = 0;
    for (const Missile* m : scene.FindObjectsOfType<Missile>()) {
        if (!m->isMoving || m->isBombing) continue;
        const float d = (m->transform().position() - from).Magnitude();
        if (!best || d < bestD) {
            best = m;
            bestD = d;
        }
    }
    if (!best) return nullptr;
    // currPosition is where it was a frame ago.
    const engine::Vec3 at = best->transform().position();
    // A frame with no time passed would divide by zero, so 1/60 s stands in.
    const float dt = scene.time().deltaTime > 0 ? scene.time().deltaTime : 1.0f / 60;
    const engine::Vec3 velocity = (at - best->currPosition) / dt;
    // The nail's flight time to where the missile is now: 20 units at 40 units/s gives 0.5 s, so a
    // missile doing 6 units/s is aimed at 3 units ahead.
    const float lead = nailSpeed > 0 ? bestD / nailSpeed : 0.0f;
    aim = at + velocity * lead;
    return best;
}

// The order only settles ties inside PickBone: a visible head still beats a hidden upper arm.
BotAim::Aim AimAtBoss(engine::Scene& scene, Enemy& boss, const engine::Vec3& eye,
                      const engine::Vec3& muzzle, const engine::Vec3& right) {
    using B = engine::HumanoidBone;
    static constexpr B kOrder[] = {B::RUpperArm, B::LUpperArm, B::Head,
                                   B::Spine1,    B::Spine,     B::Pelvis};
    return BotAim::PickBone(scene, boss, eye, muzzle, right, kOrder);
}

}  // namespace BotBoss
