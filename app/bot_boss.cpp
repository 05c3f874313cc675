#include "app/bot_boss.h"

#include "game/enemies/enemy.h"
#include "game/level/path_point.h"
#include "game/player/player.h"

namespace BotBoss {

Enemy* BossAt(PathPoint* here) {
    if (!here) return nullptr;
    for (const auto& h : here->GetAllEnemy()) {
        Enemy* e = h.Get();
        if (e && e->isBoss && e->m_state != ActorState::Dead) return e;
    }
    return nullptr;
}

bool ComesBeforeBoss(const Enemy& e, const Player& player) {
    return (e.transform().position() - player.transform().position()).Magnitude() < kNear;
}

BotAim::Aim AimAtBoss(engine::Scene& scene, Enemy& boss, const engine::Vec3& eye,
                      const engine::Vec3& muzzle, const engine::Vec3& right) {
    using B = engine::HumanoidBone;
    static constexpr B kOrder[] = {B::RUpperArm, B::LUpperArm, B::Head,
                                   B::Spine1,    B::Spine,     B::Pelvis};
    return BotAim::PickBone(scene, boss, eye, muzzle, right, kOrder);
}

}  // namespace BotBoss
