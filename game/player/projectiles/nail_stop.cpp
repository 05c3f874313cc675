// How a nail that carries enemy bones ends: pinned to a wall (the enemies are told), stopped in
// mid-air (the bone is let go and its enemy gets up), or released by a dying enemy.
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/fixed_joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/puppet/puppet.h"
#include "game/enemies/body_parts.h"
#include "game/enemies/enemy.h"
#include "game/player/projectiles/bullet.h"
#include "game/player/projectiles/nail_helpers.h"

using engine::Collider;
using engine::Rigidbody;
using NailHelpers::EnemyOf;

namespace {

// Frees a carried bone from the nail: its joint to the nail goes and it may turn again.
void Unjoin(Collider& bone, Rigidbody* fallback) {
    engine::SceneObject& body = NailHelpers::BodyObject(bone);
    if (auto* joint = body.GetComponent<engine::FixedJoint>()) bone.scene().Destroy(joint);
    Rigidbody* rb = bone.attachedRigidbody();
    if (!rb) rb = fallback;
    if (rb) rb->SetConstraints(engine::kConstraintsNone);
}

}  // namespace

void Bullet::NailEnemy(const engine::Vec3& hitPoint) {
    for (const auto& c : std::vector(skewer().bones)) {
        Collider* bone = c.Get();
        if (!bone) continue;
        if (Enemy* e = EnemyOf(*bone)) e->Nailed(*bone, hitPoint);
    }
}

void Bullet::StopMove() {
    if (skewer().bones.size() >= 2) {
        // One nail through two enemies: it drops away and leaves the first hanging on the second.
        Bounce();
        Collider* first = skewer().bones[0].Get();
        Collider* second = skewer().bones[1].Get();
        Enemy* hung = first ? EnemyOf(*first) : nullptr;
        Enemy* holder = second ? EnemyOf(*second) : nullptr;
        if (hung && holder && hung != holder) hung->hungOnEnemy = holder;
        if (holder) holder->SetPinWeight(1, 0);
        return;
    }
    if (skewer().bones.empty()) return;
    Collider* bone = skewer().bones.front().Get();
    if (!bone) return;
    const engine::Vec3 reached = transform().position();
    NailingIntoWithRemoveRig(&bone->sceneObject(), false, "NoCollison");
    Unjoin(*bone, nullptr);
    NailHelpers::BringOutOfSolid(reached, *bone);
    Enemy* e = EnemyOf(*bone);
    if (!e) return;
    Enemy* up = e->hungOnEnemy ? e->hungOnEnemy.Get() : e;
    // Straight up when the last hit is a while ago, otherwise after a short pause.
    up->SetPinWeight(1, up->pinWeightInterval > 0.2f ? 0.0f : 0.2f);
}

void Bullet::StopMoveOnEnemy(Collider* collider) {
    if (!collider) return;
    engine::Transform* pelvis = NailHelpers::PuppetBone(*collider, "Bip001 Pelvis");
    if (!pelvis) return;
    for (engine::FixedJoint* joint :
         pelvis->sceneObject().GetComponentsInChildren<engine::FixedJoint>(true)) {
        Rigidbody* body = joint->connectedBody();
        if (Bullet* nail = body ? body->sceneObject().GetComponent<Bullet>() : nullptr)
            nail->skewer().stopped = true;
    }
}

void Bullet::UnfixedWithColliders() {
    for (const auto& c : skewer().bones) {
        Collider* bone = c.Get();
        if (bone && HumanSkeleton::Of(bone->sceneObject())) Unjoin(*bone, _rigidbody.Get());
    }
}

void Bullet::UnfixedAndNailingIntoWithRemoveRig() {
    UnfixedWithColliders();
    if (skewer().bones.size() > 1) {
        Collider* first = skewer().bones[0].Get();
        Collider* second = skewer().bones[1].Get();
        if (first && second && EnemyOf(*first) && EnemyOf(*second))
            NailingIntoWithRemoveRig(&first->sceneObject(), false, "NailedNail");
    }
    for (const auto& c : std::vector(skewer().bones)) {
        Collider* bone = c.Get();
        Enemy* e = bone ? EnemyOf(*bone) : nullptr;
        if (e && e->m_state != ActorState::Dead && e->GetFixedNail(false).empty())
            e->SetPinWeight(1, 0);
    }
}
