/*
 * Helpers for a nail that meets an enemy's ragdoll: finding the enemy and its bones, tying a bone
 * to the nail and keeping that bone out of the floor. Lookups start from a bone's collider and go
 * through its puppet, whose target is the object holding the Enemy and the character capsule. Each
 * lookup passes a missing link on as null or false, so a bone without a puppet is an ordinary
 * case. JoinToNail and HangsOnAJoint depend on each other through the fixed joints found on the
 * bones.
 */
#include "game/player/projectiles/nail_helpers.h"

#include <algorithm>

#include "engine/core/layers.h"
#include "engine/core/scene_object.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/fixed_joint.h"
#include "engine/physics/physics_queries.h"
#include "engine/physics/raycast_hit.h"
#include "engine/physics/rigidbody.h"
#include "engine/puppet/puppet.h"
#include "game/base/common.h"
#include "game/enemies/enemy.h"
#include "game/player/projectiles/bullet.h"

namespace NailHelpers {

bool OnLayer(const engine::SceneObject& obj, const char* layerName) {
    return obj.layer() == engine::Layers::NameToLayer(layerName);
}

// Null has two meanings here, no puppet target or a target without an Enemy, and callers treat
// both as a bone nobody owns.
Enemy* EnemyOf(const engine::Collider& collider) {
    engine::Puppet* puppet = engine::Puppet::FindPuppet(collider);
    engine::SceneObject* root = puppet ? puppet->target.Get() : nullptr;
    return root ? root->GetComponent<Enemy>() : nullptr;
}

engine::Transform* PuppetBone(const engine::Collider& collider, const char* boneName) {
    engine::Puppet* puppet = engine::Puppet::FindPuppet(collider);
    return puppet ? Common::seekChildByName(&puppet->transform(), boneName) : nullptr;
}

// A collider may sit on a child of the object that has the body, and a joint belongs beside the
// body.
engine::SceneObject& BodyObject(engine::Collider& collider) {
    engine::Rigidbody* body = collider.attachedRigidbody();
    return body ? body->sceneObject() : collider.sceneObject();
}

// The joint goes on the bone and points at the nail. Each call adds another one, so a bone hit
// twice can hang on two nails.
void JoinToNail(Bullet& nail, engine::Collider& collider, bool freezeRotation) {
    engine::SceneObject& obj = BodyObject(collider);
    obj.AddComponent<engine::FixedJoint>()->SetConnectedBody(nail._rigidbody.Get());
    if (freezeRotation)
        if (auto* body = obj.GetComponent<engine::Rigidbody>())
            body->SetConstraints(engine::kFreezeRotation);
}

// Ask this before JoinToNail, as the carrying code does, or the joint just made would count as an
// earlier nail. The wide search takes in everything under the pelvis, inactive objects too.
bool HangsOnAJoint(const engine::Collider& collider, bool pelvisOnly) {
    engine::Transform* pelvis = PuppetBone(collider, "Bip001 Pelvis");
    if (!pelvis) return false;
    if (pelvisOnly) return pelvis->sceneObject().GetComponent<engine::FixedJoint>() != nullptr;
    return !pelvis->sceneObject().GetComponentsInChildren<engine::FixedJoint>(true).empty();
}

// Height 0.3 around a centre at 0.18 leaves the capsule between 0.03 and 0.33 above the root,
// given a radius of at most 0.15.
void ShrinkCharacterCapsule(const engine::Collider& collider) {
    engine::Puppet* puppet = engine::Puppet::FindPuppet(collider);
    engine::SceneObject* root = puppet ? puppet->target.Get() : nullptr;
    auto* capsule = root ? root->GetComponent<engine::CapsuleCollider>() : nullptr;
    if (!capsule) return;
    capsule->SetHeight(0.3f);
    capsule->SetCenter({0, 0.18f, 0});
}

// Casts from a given point to the body's centre; ground or wall in between means the bone has gone
// in. Kinematic bodies are left alone.
void BringOutOfSolid(const engine::Vec3& from, engine::Collider& bone) {
    engine::Rigidbody* body = bone.attachedRigidbody();
    if (!body || body->isKinematic()) return;
    const engine::Vec3 centre = body->position();
    const engine::Vec3 to = centre - from;
    const float dist = to.Magnitude();
    // Too short a distance gives no usable direction for the division below.
    if (dist < 1e-4f) return;
    int solid = 0;
    for (const char* name : {"Ground", "Obstacle"})
        if (const int layer = engine::Layers::NameToLayer(name); layer >= 0) solid |= 1 << layer;
    engine::RaycastHit surface;
    if (!engine::Physics::Raycast(bone.scene(), from, to / dist, surface, dist, solid,
                                  engine::QueryTriggerInteraction::Ignore))
        return;
    // Only a bone pressed down into the top of a slab: a nail that strayed below the level
    // would otherwise meet an underside or an edge and put the bone beneath the floor.
    if (surface.normal.y < 0.5f) return;
    // Its thinnest half-size clears the surface; the contact margin does the rest.
    const engine::Vec3 e = bone.bounds().extents;
    float clearance = std::min({e.x, e.y, e.z});
    // Written as a negation so that NaN takes the fallback along with flat or empty bounds.
    if (!(clearance > 0.01f)) clearance = 0.1f;
    // With a floor at height 0 and half-sizes 0.2, 0.1 and 0.3, the centre is put at height 0.1
    // above the point hit.
    body->MovePosition(surface.point + surface.normal * clearance);
    const engine::Vec3 v = body->velocity();
    const float into = engine::Dot(v, surface.normal);
    // Takes away just the part of the velocity that goes into the surface: (3, -5, 0) on a level
    // floor becomes (3, 0, 0), so the bone still slides and is not driven back in.
    if (into < 0) body->SetVelocity(v - surface.normal * into);
}

}  // namespace NailHelpers
