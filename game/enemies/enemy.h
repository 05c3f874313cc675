#pragma once
// An enemy soldier: it waits on the route point it guards, runs at the player once the player
// stands there, and dies when nails or blasts tear off its pelvis (directly, or after its head
// or its last limb). Its ragdoll puppet is a sibling of its animated character under one root.
// Life cycle and states: enemy.cpp; damage and awards: enemy_damage.cpp.
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "game/base/actor.h"
#include "game/base/hit.h"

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

class HumanSkeleton;
class Skewer;
enum class BodyType;

// What the thing that struck an enemy does next: the enemy decides (TakeHit), the nail moves.
enum class HitResponse {
    Deflect,    // armour or iron: it glances off
    Stick,      // a bone held by a joint or already torn off: the nail stays in it
    CarryHead,  // the head was shot off: the nail flies on carrying it
    Carry,      // the bone was hurt and goes limp: the nail carries it
    CutOff,     // a boss's part was cut off: the nail carries it
};
struct HitResult {
    HitResponse response = HitResponse::Carry;
    // The bone the hit counted on (a head alias counts as the head itself).
    engine::Collider* collider = nullptr;
};

class Enemy : public Actor {
    ENGINE_COMPONENT(Enemy)
public:
    engine::Handle<Actor> player;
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

    // The one way in for hits (enemy_hit.cpp): writes hurt, checks the limits, makes the
    // enemy limp, tears parts off, pays the awards and kills. Nails pass the bone or armour
    // collider they struck and their hurt; blasts their point, radius, hurt and force; traps
    // (source Trap) kill outright, taking off all armour and paying no award.
    HitResult TakeHit(const Hit& hit);
    // Whether a nail striking this collider object glances off (armour or iron over it).
    bool Deflects(engine::SceneObject& colliderObj) const {
        return IsHaveArmor(colliderObj) || IsHaveIron(colliderObj);
    }

    // Damage (enemy_damage.cpp). `collider` is a collider of this enemy's puppet.
    void SetPinWeight(float pinWeight, float delay);
    void Nailed(engine::Collider& collider, const engine::Vec3& hitPoint);
    void NailedAward(engine::Collider& collider, const engine::Vec3& hitPoint, bool isNailedWall);
    void ShootHeadAward(engine::Collider& collider, const engine::Vec3& hitPoint);
    void DisconnectByCollider(engine::Collider& collider);
    // The nails held by joints in this body (with or without the torn-off parts).
    std::vector<Skewer*> GetFixedNail(bool isIncludeDisconnect) const;
    bool IsFixedJoint() const;
    void InitArmor();
    bool IsHaveArmor(engine::SceneObject& colliderObj) const;
    void ArmorShooted(engine::SceneObject& colliderObj, bool isDamage);
    void TakeOffArmor();
    void InitIronBody();
    bool IsHaveIron(const engine::SceneObject& colliderObj) const;
    // Blasts (a drum or missile; the player's resurrection), through TakeHit.
    void IsBombed(engine::Vec3 bombPoint, float bombHurtDisc, int hurt, float bombForce);
    void HarmByPlayer(engine::Vec3 Point, float HurtDisc, int hurt, float Force);
    void PlayHitSound();
    void PlayerBombHeadEffect(engine::Transform& parent);
    void PlayDieBombEffect(const engine::Vec3& pos);

    // The enemy a bone collider belongs to: the puppet above the collider, then the Enemy on
    // its target root; null when none.
    static Enemy* OfCollider(const engine::Collider& collider);

protected:
    // The root object that holds the animated character and the puppet.
    engine::SceneObject* Root() const;
    engine::Collider* BoneCollider(const std::string& boneName) const;
    // Clears Heart and expression once their objects are gone (a blown-off head or chest),
    // so no one reads a freed transform through them.
    void ForgetLostParts();

private:
    void Award(const engine::Vec3& where, int amount);
    HitResult TakeArmourHit(engine::Collider& collider, float hurt);
    HitResult TakeBoneHit(engine::Collider& collider, const engine::Vec3& point, float hurt);
    HitResult TakeBossHit(engine::Collider& collider, const engine::Vec3& point, float hurt);
    void TakeBlast(const Hit& hit);
    // A grinder's jaws or the rolling spikes at the guard rail: stripped and killed at once.
    void TakeTrapKill(const Hit& hit);
    // After half a second: the award for the part, then it is torn off. `at` is where the
    // award shows; by default wherever the part is by then.
    void TearOffLater(engine::Collider& collider, const engine::Vec3* at);
    // Gives the built puppet's bones their HumanSkeleton and the armour colliders.
    void SetUpBody();
    // This enemy's bone of a collider; null for none (or another enemy's).
    HumanSkeleton* BoneOf(engine::Collider& collider) const;
    void MarkDetachedBones();
    int CountBones(int type) const;
    bool HasArmor(BodyType part) const;
    bool HasIron(BodyType part) const;
    engine::Animator* MoveAnimator();
    bool HasFallenOut();
    void ColourDead();
    void Shrink();
    engine::Handle<engine::SceneObject> heartObj_;
    engine::Handle<engine::SceneObject> expressionObj_;
};
