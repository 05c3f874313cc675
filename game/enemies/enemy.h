#pragma once
// An enemy soldier: it waits on the route point it guards, runs at the player once the player
// stands there, and dies when nails or blasts tear off its pelvis (directly, or after its head
// or its last limb). Its ragdoll puppet is a sibling of its animated character under one root.
// Life cycle and states: enemy.cpp; damage and awards: enemy_damage.cpp.
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "game/base/actor.h"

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

class Bullet;
class HumanSkeleton;
enum class BodyType;

class Enemy : public Actor {
    ENGINE_COMPONENT(Enemy)
public:
    engine::Handle<Player> player;
    engine::Handle<engine::SceneObject> target;
    engine::Handle<engine::Puppet> puppet;
    engine::Handle<engine::Component> puppetBehaviour;  // the puppet's BehaviourPuppet
    engine::Handle<ActorAnimation> actorAnimation;
    engine::Handle<PathPoint> lookPathPoint;
    float nailedDisconnectDelayTime1 = 0.75f;
    float dieRemoveDelayTime = 10;
    engine::Color dieColor = kDeadTint;
    std::string dieNoChangeColorGameObjName;
    engine::Transform* expression = nullptr;
    int expressionPriority = 0;
    float defaultMuscleSpring = 0;
    float masterScale = 1;
    engine::Handle<Enemy> hungOnEnemy;
    engine::Transform* Heart = nullptr;
    int MaxHurt = 10;
    int ArmorMaxHurt = 5;
    ArmorSettings armorSettings;
    IronSettings ironSettings;
    int HandMaxHurt = 10;
    float ResistHitPower = 1;
    bool isSpecial = false;
    bool isDeadAwardCompeled = false;
    float pinWeightInterval = 0.2f;
    bool isBoss = false;
    bool isSummon = false;
    bool isPricked = false;
    float currPrickedTotalTime = 0;
    float currPinWeightMaxTotalTime = 0;
    float animSpeed = 1;

    void Reflect(engine::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void SetState(ActorState state) override;
    virtual void SetAnimatorSpeed(float speed) {}
    virtual void Shooted(engine::SceneObject& obj) {}

    float PinWeight() const;
    bool IsSummon() const { return isSummon; }
    bool IsBoss() const { return isBoss; }
    bool IsPricked() const { return isPricked; }

    // Life (enemy.cpp).
    void updateMoveAnim();
    int GetLegCount() const;
    int GetArmCount() const;
    void ChgExpression(int index);
    void MasterScale();

    // Damage (enemy_damage.cpp). `collider` is a collider of this enemy's puppet.
    void SetPinWeight(float pinWeight, float delay);
    void Nailed(engine::Collider& collider, const engine::Vec3& hitPoint);
    void NailedAward(engine::Collider& collider, const engine::Vec3& hitPoint, bool isNailedWall);
    void ShootHeadAward(engine::Collider& collider, const engine::Vec3& hitPoint);
    void DisconnectByCollider(engine::Collider& collider);
    std::vector<Bullet*> GetFixedNail(bool isIncludeDisconnect) const;
    bool IsFixedJoint() const;
    void InitArmor();
    bool IsHaveArmor(engine::SceneObject& colliderObj) const;
    void ArmorShooted(engine::SceneObject& colliderObj, bool isDamage);
    void TakeOffArmor();
    void InitIronBody();
    bool IsHaveIron(const engine::SceneObject& colliderObj) const;
    void IsBombed(engine::Vec3 bombPoint, float bombHurtDisc, int hurt, float bombForce);
    void HarmByPlayer(engine::Vec3 Point, float HurtDisc, int hurt, float Force);
    void PlayHitSound();
    void PlayerBombHeadEffect(engine::Transform& parent);
    void PlayDieBombEffect(const engine::Vec3& pos);

    // The enemy a bone collider belongs to: the puppet above the collider, then the Enemy on
    // its target root; null when none.
    static Enemy* OfCollider(const engine::Collider& collider);

private:
    void Award(const engine::Vec3& where, int amount);
    void Blast(const engine::Vec3& point, float radius, int hurt, float force, float lift);
    // The root object that holds the animated character and the puppet.
    engine::SceneObject* Root() const;
    // Gives the built puppet's bones their HumanSkeleton and the armour colliders.
    void SetUpBody();
    // This enemy's bone of a collider; null for none (or another enemy's).
    HumanSkeleton* BoneOf(engine::Collider& collider) const;
    engine::Collider* BoneCollider(const std::string& boneName) const;
    void MarkDetachedBones();
    int CountBones(int type) const;
    bool HasArmor(BodyType part) const;
    bool HasIron(BodyType part) const;
    engine::Animator* MoveAnimator();
    bool HasFallenOut();
    void ColourDead();
    void Shrink();
    // Clears Heart and expression once their objects are gone (a blown-off head or chest),
    // so no one reads a freed transform through them.
    void ForgetLostParts();
    engine::Handle<engine::SceneObject> heartObj_;
    engine::Handle<engine::SceneObject> expressionObj_;
};
