#pragma once
// What an enemy's body is made of, for the damage rules: the kind of each ragdoll bone, the
// armour colliders over them, and the visible armour, iron and boss pieces.
// Behaviour: human_skeleton.cpp, human_body.cpp, armor_cloth.cpp, iron_cloth.cpp, boss_cloth.cpp.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/render/material.h"
#include "game/base/base_behaviour.h"

class Enemy;
namespace engine {
class Puppet;
}

// The body part an armour piece or iron plate covers.
enum class BodyType { Arm = 0, Leg = 1, Head = 2, Pelvis = 3 };

// On each bone object of an enemy's ragdoll puppet.
class HumanSkeleton : public engine::Component {
    ENGINE_COMPONENT(HumanSkeleton)
public:
    // A bone's type minus 1 is its BodyType.
    enum class Type { None = 0, Arm = 1, Leg = 2, Head = 3, Pelvis = 4 };

    Type type = Type::None;
    bool isDisconnect = false;  // torn off the puppet; never cleared
    float hurtCount = 0;
    engine::Handle<engine::Puppet> puppet;  // nearest puppet above, found at creation
    engine::Handle<Enemy> enemy;            // the Enemy on that puppet's target root

    void Reflect(engine::FieldVisitor& v) override;
    void Awake() override;
    // Knocks this enemy down for a second when something fast hits the bone.
    void OnCollisionEnter(const engine::Collision& collision) override;

    // The bone of an object: the nearest HumanSkeleton on it or above it; null when none.
    static HumanSkeleton* Of(engine::SceneObject& object);
    static BodyType BodyTypeOf(Type type) {
        return static_cast<BodyType>(static_cast<int>(type) - 1);
    }
};

// On each armour collider object of the puppet; the object is named like the bone it covers.
class HumanBody : public engine::Component {
    ENGINE_COMPONENT(HumanBody)
public:
    BodyType bodyType = BodyType::Arm;
    float hurtCount = 0;

    void Reflect(engine::FieldVisitor& v) override;
};

// A visible armour piece, a direct child of the same-named bone of the animated character.
class ArmorCloth : public BaseBehaviour {
    ENGINE_COMPONENT(ArmorCloth)
public:
    BodyType bodyType = BodyType::Arm;
    std::vector<engine::MaterialPtr> defaultMaterials;  // recorded before the first frame

    void Reflect(engine::FieldVisitor& v) override;
    void Start() override;
    // Flashes for 0.2 s.
    void ShootedEffect();
    // After falling off: waits 3 s, sinks 2 down in 1.5 s, then is destroyed.
    void RemoveCloth();

private:
    void RecordMaterials();
};

// A mesh of the enemy that takes the iron look when its body part is iron-plated.
class IronCloth : public BaseBehaviour {
    ENGINE_COMPONENT(IronCloth)
public:
    BodyType bodyType = BodyType::Arm;

    void Reflect(engine::FieldVisitor& v) override;
    void SetIronMat(bool isIron);
};

// A boss mesh that flashes when hit.
class BossCloth : public BaseBehaviour {
    ENGINE_COMPONENT(BossCloth)
public:
    BodyType bodyType = BodyType::Arm;
    std::vector<engine::MaterialPtr> defaultMaterials;

    void Reflect(engine::FieldVisitor& v) override;
    void Start() override;
    void ShootedEffect();

private:
    void RecordMaterials();
};
