#pragma once
// An enemy soldier: it waits on the route point it guards, runs at the player once the player
// stands there, and dies when nails or blasts tear off its pelvis (directly, or after its head
// or its last limb). Its ragdoll puppet is a sibling of its animated character under one root.
// Life cycle and states: enemy.cpp; damage and awards: enemy_damage.cpp.
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "game/player/actor.h"

class PathPoint;
class Player;
namespace engine {
class Collider;
class Puppet;
}  // namespace engine

// Which body parts carry iron plating or armour when the enemy starts.
struct IronSettings {
    bool Head = false;
    bool Leg = false;
    bool Pelvis = false;
    bool Arm = false;
    static IronSettings Default() { return {}; }
};
struct ArmorSettings {
    bool Head = false;
    bool Leg = false;
    bool Pelvis = false;
    bool Arm = false;
    static ArmorSettings Default() { return {}; }
};

class Enemy : public Actor {
    ENGINE_COMPONENT(Enemy)
public:
    engine::Handle<PathPoint> lookPathPoint;
    IronSettings ironSettings;
    ArmorSettings armorSettings;
    engine::Handle<Player> player;
    engine::Handle<engine::SceneObject> target;
    engine::Handle<engine::Puppet> puppet;
    engine::Transform* Heart = nullptr;
    float nailedDisconnectDelayTime1 = 0.75f;
    float dieRemoveDelayTime = 10;
    engine::Color dieColor = kDeadTint;
    int MaxHurt = 10;
    bool isSpecial = false;
    bool isDeadAwardCompeled = false;
    float pinWeightInterval = 0.2f;
    bool isBoss = false;
    bool isSummon = false;
    float currPinWeightMaxTotalTime = 0;

    void Reflect(engine::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void SetState(ActorState state) override;

    float PinWeight() const;
    int GetLegCount() const;
    int GetArmCount() const;
    // The hurt a bone has taken (by the collider's muscle); 0 for a collider of no bone.
    float BoneHurt(const engine::Collider& collider) const;

    // Damage. `collider` is a bone collider of this enemy's puppet.
    void SetPinWeight(float pinWeight, float delay);
    // A nail hit a bone: hurt it, tear it off at MaxHurt; the head of an ordinary enemy is
    // shot off at once. Returns true when the bone is still attached after the hit.
    bool ShotByNail(engine::Collider& collider, const engine::Vec3& hitPoint, float hurt);
    void NailedAward(engine::Collider& collider, const engine::Vec3& hitPoint, bool isNailedWall);
    void ShootHeadAward(engine::Collider& collider, const engine::Vec3& hitPoint);
    void DisconnectByCollider(engine::Collider& collider);
    void HarmByPlayer(engine::Vec3 point, float hurtDisc, int hurt, float force);

    // The enemy a bone collider belongs to (through its puppet's target); null when none.
    static Enemy* OfCollider(const engine::Collider& collider);

private:
    void Award(const engine::Vec3& where, int amount);
    void DisconnectMuscle(int index);
    void BlastHurtBone(int index, float hurt);
    std::vector<float> boneHurt_;
};
