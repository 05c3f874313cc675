#include "app/bot_aim.h"

#include <cmath>

#include "engine/anim/humanoid_rig.h"
#include "engine/core/layers.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_queries.h"
#include "engine/puppet/puppet.h"
#include "game/enemies/enemy.h"

namespace BotAim {
namespace {

constexpr float kEdge = 0.08f;  // metres beside a bone's middle

// What nails stop at: bones, walls, floors and props.
int SolidMask() {
    int mask = 0;
    for (const char* name : {"Enemy", "Obstacle", "Ground", "Prop"}) {
        const int layer = engine::Layers::NameToLayer(name);
        if (layer >= 0) mask |= 1 << layer;
    }
    return mask;
}

bool Visible(engine::Scene& scene, const engine::Puppet& puppet, const engine::Vec3& eye,
             const engine::Vec3& at) {
    engine::RaycastHit hit;
    const engine::Vec3 dir = at - eye;
    if (!engine::Physics::Raycast(scene, eye, dir, hit, dir.Magnitude() + 0.5f, SolidMask()))
        return false;
    const engine::Collider* c = hit.collider.Get();
    if (!c || engine::Puppet::FindPuppet(*c) != &puppet) return false;
    // A torn-off limb lying in front still belongs to the puppet, but nails in it hurt nobody.
    const int m = engine::Puppet::FindMuscleIndex(*c);
    return m < 0 || (m < puppet.muscleCount() && puppet.muscle(m).connected);
}

}  // namespace

Aim PickBone(engine::Scene& scene, Enemy& enemy, const engine::Vec3& eye,
             const engine::Vec3& muzzle, const engine::Vec3& right) {
    using B = engine::HumanoidBone;
    static constexpr B kOrder[] = {B::Head,     B::Pelvis,   B::Spine1, B::Spine,     B::LThigh,
                                   B::RThigh,   B::LCalf,    B::RCalf,  B::LUpperArm, B::RUpperArm,
                                   B::LForearm, B::RForearm, B::LHand,  B::RHand};
    return PickBone(scene, enemy, eye, muzzle, right, kOrder);
}

Aim PickBone(engine::Scene& scene, Enemy& enemy, const engine::Vec3& eye,
             const engine::Vec3& muzzle, const engine::Vec3& right,
             std::span<const engine::HumanoidBone> order) {
    using B = engine::HumanoidBone;
    engine::Puppet* puppet = enemy.puppet.Get();
    if (!puppet) return {};
    // Ranks: 0 visible and bare, 1 visible and armoured, 2 hidden and bare, 3 hidden armoured.
    Aim best;
    int bestRank = 4;
    for (B bone : order) {
        const int m = puppet->MuscleIndex(bone);
        if (m < 0 || !puppet->muscle(m).connected) continue;
        engine::SceneObject* object = puppet->BoneObject(bone);
        if (!object || enemy.IsHaveIron(*object)) continue;
        // The bone's middle, else a little to either side of it as the eye sees it (a
        // bone half behind a pillar shows one edge).
        const engine::Collider* shape = object->GetComponent<engine::Collider>();
        const engine::Vec3 middle = shape ? shape->bounds().center : object->transform().position();
        engine::Vec3 at = middle;
        bool visible = false;
        for (float side : {0.0f, -kEdge, kEdge}) {
            at = middle + right * side;
            if (Visible(scene, *puppet, eye, at) && Visible(scene, *puppet, muzzle, at)) {
                visible = true;
                break;
            }
        }
        if (!visible) at = middle;
        const int rank = (visible ? 0 : 2) + (enemy.IsHaveArmor(*object) ? 1 : 0);
        if (rank < bestRank) {
            bestRank = rank;
            best = {&object->transform(), visible, at};
            if (rank == 0) break;
        }
    }
    return best;
}

engine::Vec3 FingerPoint(const engine::Vec3& target, const engine::Vec3& eye,
                         const engine::Vec3& inGun, const engine::Vec3& muzzle, float reach) {
    const engine::Vec3 shifted = target + (inGun - muzzle);
    if ((shifted - eye).Magnitude() <= reach) return shifted;
    const engine::Vec3 dir = (target - muzzle).Normalized();
    // |inGun + t * dir - eye| = reach, the root ahead of the gun.
    const engine::Vec3 o = inGun - eye;
    const float b = engine::Dot(o, dir);
    const float c = o.SqrMagnitude() - reach * reach;
    const float disc = b * b - c;
    if (disc < 0) return shifted;  // the gun is farther than reach from the eye
    return inGun + dir * (-b + std::sqrt(disc));
}

}  // namespace BotAim
