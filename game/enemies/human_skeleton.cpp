// A ragdoll bone's kind and hurt, and the knock-down when something fast hits it.
#include <algorithm>

#include "engine/core/layers.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "engine/puppet/puppet.h"
#include "game/base/behaviour_extensions.h"
#include "game/base/cfg.h"
#include "game/enemies/body_parts.h"
#include "game/enemies/enemy.h"

void HumanSkeleton::Reflect(engine::FieldVisitor& v) {
    v.Field("type", type);
    v.Field("isDisconnect", isDisconnect);
    v.Field("hurtCount", hurtCount);
}

void HumanSkeleton::Awake() {
    puppet = engine::Puppet::FindPuppet(sceneObject());
    engine::SceneObject* root = puppet ? puppet->target.Get() : nullptr;
    enemy = root ? root->GetComponent<Enemy>() : nullptr;
}

HumanSkeleton* HumanSkeleton::Of(engine::SceneObject& object) {
    for (engine::Transform* t = &object.transform(); t; t = t->parent())
        if (auto* sk = t->sceneObject().GetComponent<HumanSkeleton>()) return sk;
    return nullptr;
}

namespace {
// The other body's speed. Contacts arrive after the step, when the solver may already have
// stopped it, so its speed from before the step counts as well: the closing velocity plus
// this bone's own (a pinned bone's velocity barely changes in a contact).
float SpeedOf(const engine::Collision& c) {
    const float now = c.rigidbody ? c.rigidbody->velocity().Magnitude() : 0.0f;
    engine::Rigidbody* own = c.thisCollider ? c.thisCollider->attachedRigidbody() : nullptr;
    const engine::Vec3 before = c.relativeVelocity + (own ? own->velocity() : engine::Vec3{});
    return std::max(now, before.Magnitude());
}
}  // namespace

void HumanSkeleton::OnCollisionEnter(const engine::Collision& collision) {
    engine::SceneObject* other = collision.object;
    Enemy* self = enemy.Get();
    if (!other || !self || !collision.rigidbody) return;
    const Cfg* cfg = Cfg::Existing();
    const float limit = cfg ? cfg->knockedDownVMagnitude : 2.0f;
    const int layer = other->layer();
    if (layer == engine::Layers::NameToLayer("Enemy")) {
        engine::Puppet* otherPuppet = engine::Puppet::FindPuppet(*other);
        HumanSkeleton* bone = Of(*other);
        if (other->name() == "Bip001 Head") {
            // A head counts as its body: the pelvis of this bone's own puppet.
            bone = nullptr;
            if (engine::Puppet* own = puppet.Get())
                if (engine::Transform* pelvis =
                        TransformExtensions::GetChildByName(&own->transform(), "Bip001 Pelvis"))
                    bone = Of(pelvis->sceneObject());
        }
        if (bone && bone->isDisconnect) return;
        if (SpeedOf(collision) <= limit) return;
        if (!otherPuppet || otherPuppet == puppet.Get()) return;
        engine::SceneObject* otherRoot = otherPuppet->target.Get();
        Enemy* e = otherRoot ? otherRoot->GetComponent<Enemy>() : nullptr;
        if (e && (e->hungOnEnemy.Get() == self || self->hungOnEnemy.Get() == e || e->hungOnEnemy))
            return;
    } else if (layer == engine::Layers::NameToLayer("Obstacle") ||
               layer == engine::Layers::NameToLayer("Ground")) {
        if (SpeedOf(collision) <= limit || !puppet) return;
    } else {
        return;
    }
    if (self->hungOnEnemy || self->PinWeight() != 1 || self->isBoss) return;
    self->SetPinWeight(0, 0);
    self->SetPinWeight(1, 1);
}
