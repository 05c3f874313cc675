// Gives the ragdoll bones their body-part components once the puppet has built them: the kind
// of every bone, and an armour collider over each bone that wears armour.
#include <string_view>

#include "engine/core/layers.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/sphere_collider.h"
#include "engine/puppet/puppet.h"
#include "game/enemies/body_parts.h"
#include "game/enemies/enemy.h"

namespace {

struct BoneKind {
    std::string_view name;
    // Whether the bone can be torn off on its own, and so has a HumanSkeleton of its own.
    bool own;
    HumanSkeleton::Type type;
    // The armour that covers this bone, if it can wear any.
    bool armoured;
    BodyType armour;
};

// The bones that can be torn off: the pelvis (the body), the head and the limbs, with one Arm
// or Leg bone per limb (the upper one) so the limb counts read "legs" and "arms". The trunk
// and the neck are part of the body: they have no skeleton of their own, so a hit on them
// finds the pelvis's above them.
constexpr BoneKind kBones[] = {
    {"Bip001 Pelvis", true, HumanSkeleton::Type::Pelvis, true, BodyType::Pelvis},
    {"Bip001 Spine", false, HumanSkeleton::Type::None, true, BodyType::Pelvis},
    {"Bip001 Spine1", false, HumanSkeleton::Type::None, true, BodyType::Pelvis},
    {"Bip001 Neck", false, HumanSkeleton::Type::None, false, BodyType::Pelvis},
    {"Bip001 Head", true, HumanSkeleton::Type::Head, true, BodyType::Head},
    {"Bip001 L UpperArm", true, HumanSkeleton::Type::Arm, true, BodyType::Arm},
    {"Bip001 L Forearm", true, HumanSkeleton::Type::None, true, BodyType::Arm},
    {"Bip001 L Hand", true, HumanSkeleton::Type::None, false, BodyType::Arm},
    {"Bip001 R UpperArm", true, HumanSkeleton::Type::Arm, true, BodyType::Arm},
    {"Bip001 R Forearm", true, HumanSkeleton::Type::None, true, BodyType::Arm},
    {"Bip001 R Hand", true, HumanSkeleton::Type::None, false, BodyType::Arm},
    {"Bip001 L Thigh", true, HumanSkeleton::Type::Leg, false, BodyType::Leg},
    {"Bip001 L Calf", true, HumanSkeleton::Type::None, true, BodyType::Leg},
    {"Bip001 R Thigh", true, HumanSkeleton::Type::Leg, false, BodyType::Leg},
    {"Bip001 R Calf", true, HumanSkeleton::Type::None, true, BodyType::Leg},
};

// Armour sits a little proud of the bone, so a nail meets it first.
constexpr float kArmourGrow = 1.15f;

// A copy of the bone's shape, grown, on a child named like the bone.
void AddArmourCollider(engine::Collider& bone, BodyType part, std::string_view boneName) {
    engine::SceneObject& holder = bone.sceneObject();
    engine::SceneObject* obj =
        holder.scene().CreateObject(std::string(boneName), &holder.transform());
    obj->SetLayer(engine::Layers::NameToLayer("Enemy"));
    if (auto* c = dynamic_cast<engine::CapsuleCollider*>(&bone)) {
        auto* a = obj->AddComponent<engine::CapsuleCollider>();
        a->SetRadius(c->radius() * kArmourGrow);
        a->SetHeight(c->height() * kArmourGrow);
        a->SetCenter(c->center());
    } else if (auto* s = dynamic_cast<engine::SphereCollider*>(&bone)) {
        auto* a = obj->AddComponent<engine::SphereCollider>();
        a->SetRadius(s->radius() * kArmourGrow);
        a->SetCenter(s->center());
    } else if (auto* b = dynamic_cast<engine::BoxCollider*>(&bone)) {
        auto* a = obj->AddComponent<engine::BoxCollider>();
        a->SetSize(b->size() * kArmourGrow);
        a->SetCenter(b->center());
    } else {
        return;
    }
    obj->AddComponent<HumanBody>()->bodyType = part;
}

// The armour collider made for this bone: a descendant named like it.
bool HasArmourCollider(engine::SceneObject& bone) {
    for (HumanBody* b : bone.GetComponentsInChildren<HumanBody>(true))
        if (b->sceneObject().name() == bone.name()) return true;
    return false;
}

}  // namespace

void Enemy::SetUpBody() {
    engine::Puppet* p = puppet.Get();
    if (!p || !p->isBuilt()) return;
    for (const BoneKind& k : kBones) {
        engine::SceneObject* bone = nullptr;
        for (int i = 0; i < p->muscleCount() && !bone; ++i)
            if (engine::SceneObject* o = p->muscle(i).object.Get(); o && o->name() == k.name)
                bone = o;
        // A clone of a set-up enemy already carries them.
        if (!bone || bone->GetComponent<HumanSkeleton>() || HasArmourCollider(*bone)) continue;
        if (k.own) bone->AddComponent<HumanSkeleton>()->type = k.type;
        // Only the parts that wear armour get the armour's larger collider.
        if (!k.armoured || !HasArmor(k.armour)) continue;
        engine::Collider* shape = bone->GetComponent<engine::Collider>();
        if (!shape) shape = bone->GetComponentInChildren<engine::Collider>(true);
        if (shape) AddArmourCollider(*shape, k.armour, k.name);
    }
}
