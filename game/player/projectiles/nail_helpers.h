#pragma once
// Small lookups the nail's impact and stop rules share.
#include "engine/core/math.h"

class Bullet;
class Enemy;
namespace engine {
class Collider;
class Rigidbody;
class SceneObject;
class Transform;
}  // namespace engine

namespace NailHelpers {
// Whether the object is on the named layer.
bool OnLayer(const engine::SceneObject& obj, const char* layerName);
// The enemy of a collider: the ragdoll puppet above it, then the Enemy on the puppet's target
// root. Null when either is missing.
Enemy* EnemyOf(const engine::Collider& collider);
// The puppet's bone of that name (searched below the puppet), or null.
engine::Transform* PuppetBone(const engine::Collider& collider, const char* boneName);
// The object that moves a collider: its rigid body's, or its own when it has none. Joints
// and constraints go there, so an extra collider on a child of a bone joins the bone.
engine::SceneObject& BodyObject(engine::Collider& collider);
// Joins the collider's body to the nail's rigid body by a fixed joint on the body; with
// freezeRotation the body also stops turning (the nail carries it straight).
void JoinToNail(Bullet& nail, engine::Collider& collider, bool freezeRotation);
// Whether any bone from the puppet's pelvis down is already held by a fixed joint.
bool HangsOnAJoint(const engine::Collider& collider, bool pelvisOnly);
// A carried bone runs ahead of the nail's tip with its collider off, so by the time the nail
// meets a floor the bone may be inside it; let go there, the physics would push it out of the
// underside of a thin slab and the body would lie beneath the floor for good. Puts the bone
// back on top of the first upward-facing floor or wall surface between `from` (where the nail
// is) and the bone, and stops it moving further in.
void BringOutOfSolid(const engine::Vec3& from, engine::Collider& bone);
// The animated character keeps a small body while its ragdoll is carried off.
void ShrinkCharacterCapsule(const engine::Collider& collider);
}  // namespace NailHelpers
