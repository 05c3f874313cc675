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
    HumanSkeleton::Type type;
    // The armour that covers this bone, if it can wear any.
    bool armoured;
    BodyType armour;
};

// One Arm or Leg bone per limb (the upper one), so the limb counts read "legs" and "arms";
// the trunk is the body: hurting it to the limit kills like the pelvis.
constexpr BoneKind kBones[] = {
    {"Bip001 Pelvis", HumanSkeleton::Type::Pelvis, true, BodyType::Pelvis},
    {"Bip001 Spine", HumanSkeleton::Type::Pelvis, true, BodyType::Pelvis},
    {"Bip001 Spine1", HumanSkeleton::Type::Pelvis, true, BodyType::Pelvis},
    {"Bip001 Neck", HumanSkeleton::Type::Pelvis, false, BodyType::Pelvis},
    {"Bip001 Head", HumanSkeleton::Type::Head, true, BodyType::Head},
    {"Bip001 L UpperArm", HumanSkeleton::Type::Arm, true, BodyType::Arm},
    {"Bip001 L Forearm", HumanSkeleton::Type::None, true, BodyType::Arm},
    {"Bip001 L Hand", HumanSkeleton::Type::None, false, BodyType::Arm},
    {"Bip001 R UpperArm", HumanSkeleton::Type::Arm, true, BodyType::Arm},
    {"Bip001 R Forearm", HumanSkeleton::Type::None, true, BodyType::Arm},
    {"Bip001 R Hand", HumanSkeleton::Type::None, false, BodyType::Arm},
    {"Bip001 L Thigh", HumanSkeleton::Type::Leg, false, BodyType::Leg},
    {"Bip001 L Calf", HumanSkeleton::Type::None, true, BodyType::Leg},
    {"Bip001 R Thigh", HumanSkeleton::Type::Leg, false, BodyType::Leg},
    {"Bip001 R Calf", HumanSkeleton::Type::None, true, BodyType::Leg},
};

// Armour sits a little proud of the bone, so a nail meets it first.
constexpr float kArmourGrow = 1.15f;

// A copy of the bone's shape, grown, on a child named like the bone.
void AddArmourCollider(engine::Collider& bone, BodyType part) {
    engine::SceneObject& holder = bone.sceneObject();
    engine::SceneObject* obj =
        holder.scene().CreateObject(std::string(holder.name()), &holder.transform());
    if (auto* link = holder.GetComponentInParent<HumanSkeleton>())
        obj->SetName(link->sceneObject().name());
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
        if (!bone || bone->GetComponent<HumanSkeleton>()) continue;
        bone->AddComponent<HumanSkeleton>()->type = k.type;
        // Only the parts that wear armour get the armour's larger collider.
        if (!k.armoured || !HasArmor(k.armour)) continue;
        engine::Collider* shape = bone->GetComponent<engine::Collider>();
        if (!shape) shape = bone->GetComponentInChildren<engine::Collider>(true);
        if (shape) AddArmourCollider(*shape, k.armour);
    }
}
