#pragma once
// Where the autoplay bot aims on an enemy: at a bone nails can hurt and the eye can see.
// Iron plating deflects nails, so a plated bone is never picked; armour only has to be
// knocked off first, so a bare bone wins over an armoured one; a bone hidden behind a wall or
// a pillar only catches nails in the wall. Bones are tried head first (a bare head is the
// quickest kill), then pelvis and spine, then legs, then arms and hands.
#include <span>

#include "engine/anim/humanoid_rig.h"
#include "engine/core/math.h"

namespace engine {
class Scene;
class Transform;
}  // namespace engine
class Enemy;

namespace BotAim {
struct Aim {
    engine::Transform* bone = nullptr;  // null when every bone left is iron or gone
    bool visible = false;               // nothing stands between the eye and the bone
    engine::Vec3 point;                 // where on the bone to aim
};
// The best bone: visible before hidden, then bare before armoured, then by the order above.
// A bone is visible when the rays from both the eye (the camera, whose rays aim the gun) and
// the muzzle (where nails start) reach it first, at its middle or at an edge (`right` is the
// eye's right, one unit long).
Aim PickBone(engine::Scene& scene, Enemy& enemy, const engine::Vec3& eye,
             const engine::Vec3& muzzle, const engine::Vec3& right);
// The same with the bones tried in another order.
Aim PickBone(engine::Scene& scene, Enemy& enemy, const engine::Vec3& eye,
             const engine::Vec3& muzzle, const engine::Vec3& right,
             std::span<const engine::HumanoidBone> order);

// The world point to put the finger over so that a nail leaving `muzzle` flies through
// `target`. The gun points from the nail it holds (`inGun`) towards the point seen under the
// finger: the first thing the eye's ray meets within `reach`, else the ray's point at `reach`.
// A target within reach is met by the ray itself, so the finger goes over the target shifted
// by the gun's offset; a farther one gets the point at `reach` on the line from `inGun`
// parallel to muzzle-to-target, which gives the gun that same direction.
engine::Vec3 FingerPoint(const engine::Vec3& target, const engine::Vec3& eye,
                         const engine::Vec3& inGun, const engine::Vec3& muzzle, float reach);
}  // namespace BotAim
