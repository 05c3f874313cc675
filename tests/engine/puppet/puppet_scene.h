/*
 * Builds the small world that the puppet tests share and measures how the ragdoll fares in it. The
 * asset root has to be set before a character is made, because its animator loads a controller by
 * path. Animated skeleton and puppet object hang under one root, so cloning or destroying that
 * root takes both along. The puppet comes back unbuilt; the first stepped frame builds it, which
 * leaves time to change its settings.
 */
#pragma once
// A floor and one animated character with its puppet, stepped at the fixed rate.
#include <filesystem>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/animator_library.h"
#include "engine/anim/humanoid_rig.h"
#include "engine/core/asset_paths.h"
#include "engine/core/build_paths.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/puppet/behaviour_puppet.h"
#include "engine/puppet/puppet.h"

namespace engine::test {

inline void UseGameAssets() {
    SetAssetRoot(std::filesystem::path(engine::BuildSourceDir()) / "assets");
}

struct PuppetCharacter {
    SceneObject* root = nullptr;       // holds both skeletons
    SceneObject* character = nullptr;  // the animated one
    Animator* animator = nullptr;
    Puppet* puppet = nullptr;
    // Stays null unless the character was made with balance.
    BehaviourPuppet* balance = nullptr;
};

inline PuppetCharacter MakeCharacter(Scene& scene, const Vec3& at, bool withBalance) {
    PuppetCharacter c;
    c.root = scene.CreateObject("Enemy");
    c.root->transform().SetPosition(at);
    c.character = HumanoidRig::Build(scene, {}, &c.root->transform(), "Character");
    c.animator = c.character->AddComponent<Animator>();
    c.animator->SetController("Anim/Soldier");
    SceneObject* po = scene.CreateObject("Puppet", &c.root->transform());
    c.puppet = po->AddComponent<Puppet>();
    c.puppet->target = c.character;
    if (withBalance) c.balance = po->AddComponent<BehaviourPuppet>();
    return c;
}

inline SceneObject* MakeFloor(Scene& scene) {
    SceneObject* floor = scene.CreateObject("Floor");
    // The box is 1 m thick and centred at -0.5, so its top lies at y = 0.
    floor->transform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->SetSize({40, 1, 40});
    return floor;
}

inline void Step(Scene& scene, int frames) {
    for (int i = 0; i < frames; ++i)
        scene.Frame(0.02f);
}

// Largest distance between a connected ragdoll bone and its animated bone.
inline float MaxPinError(const Puppet& p) {
    float worst = 0;
    for (int i = 0; i < p.muscleCount(); ++i) {
        const PuppetMuscle& m = p.muscle(i);
        // Torn-off or removed bones are left out; a severed arm on the floor would otherwise
        // decide the result.
        if (!m.connected || !m.object || !m.target) continue;
        worst = std::max(
            worst, Distance(m.object->transform().position(), m.target->transform().position()));
    }
    return worst;
}

// Per bone, the worst of a measure over many frames, and which bone it was.
struct WorstBone {
    float value = 0;
    HumanoidBone bone = HumanoidBone::Pelvis;
    void Add(float v, HumanoidBone b) {
        // A tie keeps the earlier bone. Values of zero never register, so bone then stays at its
        // initial Pelvis.
        if (v <= value) return;
        value = v;
        bone = b;
    }
};

inline float BoneHeight(const Puppet& p, HumanoidBone bone) {
    SceneObject* o = p.BoneObject(bone);
    // A missing bone gives -1, which fails "higher than" checks but passes "lower than" ones.
    return o ? o->transform().position().y : -1;
}

}  // namespace engine::test
