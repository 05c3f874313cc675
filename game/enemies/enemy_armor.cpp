// Armour that absorbs hits and falls off, and iron plates that nails bounce off.
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/puppet/puppet.h"
#include "game/base/behaviour_extensions.h"
#include "game/base/common.h"
#include "game/base/game_run.h"
#include "game/enemies/body_parts.h"
#include "game/enemies/enemy.h"

namespace {
template <typename Settings>
bool Covers(const Settings& s, BodyType t) {
    switch (t) {
        case BodyType::Arm:
            return s.Arm;
        case BodyType::Leg:
            return s.Leg;
        case BodyType::Head:
            return s.Head;
        case BodyType::Pelvis:
            return s.Pelvis;
    }
    return false;
}

// Detaches a broken piece: it falls under physics on its own layer and sinks away later.
void DropOff(ArmorCloth& cloth) {
    engine::SceneObject& obj = cloth.sceneObject();
    obj.transform().SetParent(nullptr, true);
    if (!obj.GetComponent<engine::BoxCollider>()) obj.AddComponent<engine::BoxCollider>();
    if (!obj.GetComponent<engine::Rigidbody>()) obj.AddComponent<engine::Rigidbody>()->SetMass(1);
    Common::SetLayer(&obj, "ArmorCloth", true);
    if (GameRun* game = GameRun::Current()) game->armorCloths.emplace_back(&obj);
    cloth.RemoveCloth();
}
}  // namespace

bool Enemy::HasArmor(BodyType t) const {
    return Covers(armorSettings, t);
}

bool Enemy::HasIron(BodyType t) const {
    return Covers(ironSettings, t);
}

engine::SceneObject* Enemy::Root() const {
    engine::Transform* parent = const_cast<engine::Transform&>(transform()).parent();
    return parent ? &parent->sceneObject() : &const_cast<engine::SceneObject&>(sceneObject());
}

void Enemy::InitArmor() {
    // The pieces ride on the ragdoll once it is built, so they are looked up under the root.
    for (ArmorCloth* cloth : Root()->GetComponentsInChildren<ArmorCloth>(false))
        cloth->sceneObject().SetActive(HasArmor(cloth->bodyType));
}

bool Enemy::IsHaveArmor(engine::SceneObject& colliderObj) const {
    // A broken piece's collider is switched off: it covers nothing any more.
    const HumanBody* body = colliderObj.GetComponent<HumanBody>();
    return body && colliderObj.activeInHierarchy() && HasArmor(body->bodyType) &&
           body->hurtCount < static_cast<float>(ArmorMaxHurt);
}

void Enemy::ArmorShooted(engine::SceneObject& colliderObj, bool isDamage) {
    // The pieces of that bone: under the animated bone of the same name, or (once the puppet
    // has moved the meshes onto the ragdoll) under the ragdoll bone the collider belongs to.
    std::vector<engine::Transform*> holders;
    if (engine::Transform* t =
            TransformExtensions::GetChildByName(&transform(), colliderObj.name()))
        holders.push_back(t);
    if (HumanSkeleton* sk = HumanSkeleton::Of(colliderObj)) holders.push_back(&sk->transform());
    std::vector<ArmorCloth*> pieces;
    for (engine::Transform* holder : holders)
        for (engine::Transform* child : holder->children())
            if (auto* cloth = child->sceneObject().GetComponent<ArmorCloth>())
                pieces.push_back(cloth);
    for (ArmorCloth* cloth : pieces) {
        cloth->ShootedEffect();
        if (isDamage) DropOff(*cloth);
    }
    // A broken piece no longer covers the bone: later nails reach the bone's own collider.
    if (isDamage && colliderObj.GetComponent<HumanBody>()) colliderObj.SetActive(false);
}

void Enemy::TakeOffArmor() {
    for (ArmorCloth* cloth : Root()->GetComponentsInChildren<ArmorCloth>(false)) {
        cloth->ShootedEffect();
        DropOff(*cloth);
    }
    if (engine::Puppet* p = puppet.Get())
        for (HumanBody* body : p->sceneObject().GetComponentsInChildren<HumanBody>(false))
            body->sceneObject().SetActive(false);
}

void Enemy::InitIronBody() {
    for (IronCloth* cloth : Root()->GetComponentsInChildren<IronCloth>(true))
        cloth->SetIronMat(HasIron(cloth->bodyType));
}

bool Enemy::IsHaveIron(const engine::SceneObject& colliderObj) const {
    static const struct {
        const char* name;
        BodyType part;
    } kIron[] = {{"Bip001 Pelvis", BodyType::Pelvis},  {"Bip001 Spine1", BodyType::Pelvis},
                 {"Bip001 L UpperArm", BodyType::Arm}, {"Bip001 L Forearm", BodyType::Arm},
                 {"Bip001 R UpperArm", BodyType::Arm}, {"Bip001 R Forearm", BodyType::Arm},
                 {"Bip001 L Thigh", BodyType::Leg},    {"Bip001 L Calf", BodyType::Leg},
                 {"Bip001 R Thigh", BodyType::Leg},    {"Bip001 R Calf", BodyType::Leg},
                 {"Bip001 Head", BodyType::Head}};
    for (const auto& row : kIron)
        if (colliderObj.name() == row.name) return HasIron(row.part);
    return false;
}
