// Every hit an enemy takes comes in here: nails on armour, bones and bosses, and blasts. This
// is the only place that writes hurt and decides limpness, tearing off, awards and death.
#include <set>

#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/fixed_joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/puppet/puppet.h"
#include "game/base/behaviour_extensions.h"
#include "game/base/common.h"
#include "game/base/impacts.h"
#include "game/enemies/body_parts.h"
#include "game/enemies/enemy.h"

using engine::Collider;
using engine::SceneObject;
using engine::Vec3;

namespace {

// TakeBoneHit swaps these colliders for the one on "Bip001 Head", since its head rules compare
// against that name alone.
bool IsHeadAlias(const std::string& name) {
    return name == "R Head" || name == "L Head" || name == "R Head 1";
}

// The bone's own collider (not an armour collider on a child of it).
Collider* ColliderOf(engine::Transform* bone) {
    if (!bone) return nullptr;
    if (auto* c = bone->sceneObject().GetComponent<Collider>()) return c;
    return bone->sceneObject().GetComponentInChildren<Collider>(true);
}

// Whether the body that moves the collider is held by a fixed joint (pinned by a nail).
bool IsPinned(Collider& collider) {
    engine::Rigidbody* body = collider.attachedRigidbody();
    SceneObject& obj = body ? body->sceneObject() : collider.sceneObject();
    return obj.GetComponent<engine::FixedJoint>() != nullptr;
}

engine::Transform* PuppetBone(const Collider& collider, const char* name) {
    engine::Puppet* p = engine::Puppet::FindPuppet(collider);
    return p ? Common::seekChildByName(&p->transform(), name) : nullptr;
}

}  // namespace

// Order matters: blasts and traps come first because they use no collider, and armour and iron are
// asked before the boss check, so they cover a boss too. A struck collider that is gone gives
// Stick with a null collider.
HitResult Enemy::TakeHit(const Hit& hit) {
    if (hit.source == HitSource::Blast) {
        TakeBlast(hit);
        return {HitResponse::Carry, nullptr};
    }
    if (hit.source == HitSource::Trap) {
        TakeTrapKill(hit);
        return {HitResponse::Stick, nullptr};
    }
    Collider* collider = hit.collider.Get();
    if (!collider) return {HitResponse::Stick, nullptr};
    SceneObject& obj = collider->sceneObject();
    if (IsHaveArmor(obj)) return TakeArmourHit(*collider, hit.hurt);
    if (IsHaveIron(obj)) return {HitResponse::Deflect, collider};
    if (isBoss) return TakeBossHit(*collider, hit.point, hit.hurt);
    return TakeBoneHit(*collider, hit.point, hit.hurt);
}

// Hurt gathers on the plate, not on the bone, and the nail bounces off even on the hit that
// reaches the limit. If ArmorMaxHurt were 3, two hits of 2 would pass false, then true, to
// ArmorShooted.
HitResult Enemy::TakeArmourHit(Collider& collider, float hurt) {
    SceneObject& obj = collider.sceneObject();
    if (auto* armour = obj.GetComponent<HumanBody>()) {
        armour->hurtCount += hurt;
        ArmorShooted(obj, armour->hurtCount >= static_cast<float>(ArmorMaxHurt));
    }
    return {HitResponse::Deflect, &collider};
}

// Hurt is counted on the nearest skeleton at or above the struck collider, found before an alias
// is swapped for the head. An ordinary head comes off at once whatever its count; other bones, and
// a special enemy's head, wait for MaxHurt and go through TearOffLater.
HitResult Enemy::TakeBoneHit(Collider& struck, const Vec3& point, float hurt) {
    const bool pinned = IsPinned(struck);
    HumanSkeleton* sk = HumanSkeleton::Of(struck.sceneObject());
    ChgExpression(1);
    Collider* collider = &struck;
    if (IsHeadAlias(collider->sceneObject().name()))
        if (Collider* head = ColliderOf(PuppetBone(*collider, "Bip001 Head"))) collider = head;
    SceneObject& obj = collider->sceneObject();
    const bool head = obj.name() == "Bip001 Head";
    if (sk) {
        // A special enemy's head takes double: hurt 2 adds 4 there and 2 on its other bones.
        sk->hurtCount += hurt * (head && isSpecial ? 2.0f : 1.0f);
        if (sk->hurtCount >= static_cast<float>(MaxHurt)) TearOffLater(*collider, &point);
        if (!sk->isDisconnect) PlayHitSound();
    }
    // TearOffLater acts half a second later, so isDisconnect does not yet reflect a tear-off this
    // hit has scheduled.
    if (pinned || (sk && sk->isDisconnect)) return {HitResponse::Stick, collider};
    if (head && !isSpecial) {
        ShootHeadAward(*collider, point);
        DisconnectByCollider(*collider);
        return {HitResponse::CarryHead, collider};
    }
    if (sk && !sk->isDisconnect) {
        // Limp, and so is the one it hangs on.
        SetPinWeight(0, 0);
        pinWeightInterval = 0;
        if (Enemy* other = hungOnEnemy.Get()) {
            other->SetPinWeight(0, 0);
            other->pinWeightInterval = 0;
        }
    }
    return {HitResponse::Carry, collider};
}

// A boss part is cut within the hit, without the delay ordinary bones have, and only an arm at
// HandMaxHurt or the pelvis at MaxHurt qualifies.
HitResult Enemy::TakeBossHit(Collider& collider, const Vec3& point, float hurt) {
    SceneObject& obj = collider.sceneObject();
    const bool head = obj.name() == "Bip001 Head";
    const bool pinned = IsPinned(collider);
    ChgExpression(1);
    // A boss's head counts on its pelvis.
    HumanSkeleton* sk = nullptr;
    if (head) {
        if (engine::Transform* pelvis = PuppetBone(collider, "Bip001 Pelvis"))
            sk = HumanSkeleton::Of(pelvis->sceneObject());
    } else {
        sk = HumanSkeleton::Of(obj);
    }
    if (sk) {
        if (sk->type == HumanSkeleton::Type::Arm && !sk->isDisconnect) SetAnimatorSpeed(0.01f);
        // Hurt 2 on the head puts 3 on the pelvis; if no pelvis is found, it is counted nowhere.
        sk->hurtCount += hurt * (head ? 1.5f : 1.0f);
        if (!sk->isDisconnect) {
            Shooted(obj);
            if (!sk->isDisconnect) PlayHitSound();
        }
    }
    // The hurt has counted by now, but a pinned part is not cut by this hit even at its limit.
    if (pinned) return {HitResponse::Stick, &collider};
    const bool cut =
        sk &&
        ((sk->type == HumanSkeleton::Type::Arm &&
          sk->hurtCount >= static_cast<float>(HandMaxHurt)) ||
         (sk->type == HumanSkeleton::Type::Pelvis && sk->hurtCount >= static_cast<float>(MaxHurt)));
    if (!cut) return {HitResponse::Carry, &collider};
    NailedAward(collider, point, false);
    DisconnectByCollider(collider);
    return {HitResponse::CutOff, &collider};
}

// Distance is taken to the enemy's own position, and hurt has no fall-off: with radius 5, an enemy
// at exactly 5 takes it in full. The impact is recorded even if there is no puppet to throw.
void Enemy::TakeBlast(const Hit& hit) {
    const Vec3 to = transform().position() - hit.point;
    if (to.Magnitude() > hit.radius) return;
    Hit reached = hit;
    reached.target = &sceneObject();
    Impacts::Of(scene()).Record(reached);
    engine::Puppet* p = puppet.Get();
    if (!p) return;
    // At the very centre there is no direction to normalise, so d stays zero and only the lift
    // pushes.
    const Vec3 d = to.SqrMagnitude() > 1e-12f ? to.Normalized() : Vec3{0, 0, 0};
    const float force = hit.force;
    SetPinWeight(0, 0);
    // Only the pelvis is pushed. With d (1, 0, 0), force 300 and lift 0.5 the impulse is (300,
    // 150, 0).
    if (engine::Transform* pelvis = Common::seekChildByName(&p->transform(), "Bip001 Pelvis"))
        if (auto* rb = pelvis->sceneObject().GetComponent<engine::Rigidbody>())
            rb->AddForce(Vec3{d.x * force, (d.y + hit.lift) * force, d.z * force},
                         engine::ForceMode::Impulse);
    const float h = hit.hurt;
    // Armour takes the blast for the body part it covers.
    std::set<int> shielded;
    for (HumanBody* body : p->sceneObject().GetComponentsInChildren<HumanBody>(false)) {
        // Armour already at its limit neither takes hurt nor shields; armour that reaches it in
        // this very blast still shields its part.
        if (!HasArmor(body->bodyType) || body->hurtCount >= static_cast<float>(ArmorMaxHurt))
            continue;
        body->hurtCount += h;
        ArmorShooted(body->sceneObject(), body->hurtCount >= static_cast<float>(ArmorMaxHurt));
        shielded.insert(static_cast<int>(body->bodyType));
    }
    // The head is never hurt by a blast.
    for (HumanSkeleton* sk : p->sceneObject().GetComponentsInChildren<HumanSkeleton>(true)) {
        // Skeleton types run one ahead of body types: a bone of type 3 is covered by armour of
        // body type 2.
        if (sk->type == HumanSkeleton::Type::Head || sk->isDisconnect ||
            shielded.count(static_cast<int>(sk->type) - 1))
            continue;
        sk->hurtCount += h;
        if (sk->hurtCount < static_cast<float>(MaxHurt)) continue;
        engine::Collider* c = sk->GetComponent<engine::Collider>();
        if (!c) c = sk->sceneObject().GetComponentInChildren<engine::Collider>(true);
        // Without a hit point, the award is placed where the bone is when the delay ends.
        if (c) TearOffLater(*c, nullptr);
    }
    SetPinWeight(1, 1);
}

void Enemy::TakeTrapKill(const Hit& hit) {
    if (m_state == ActorState::Dead) return;
    Hit reached = hit;
    reached.target = &sceneObject();
    Impacts::Of(scene()).Record(reached);
    // All armour drops and the pelvis goes; a trap's kill pays nothing.
    TakeOffArmor();
    // Without a pelvis collider the armour has dropped but nothing is cut.
    if (Collider* pelvis = BoneCollider("Bip001 Pelvis")) DisconnectByCollider(*pelvis);
}

// The caller's point may be gone when the delay ends, so it is copied; the bone is held by a
// handle, and one destroyed meanwhile gives no award.
void Enemy::TearOffLater(Collider& collider, const Vec3* at) {
    engine::Handle<Collider> bone(&collider);
    const bool fixedPoint = at != nullptr;
    const Vec3 point = at ? *at : Vec3{};
    routines.push_back(BehaviourExtensions::Delay(this, 0.5f, [this, bone, fixedPoint, point] {
        Collider* c = bone.Get();
        if (!c) return;
        NailedAward(*c, fixedPoint ? point : c->sceneObject().transform().position(), false);
        DisconnectByCollider(*c);
    }));
}

void Enemy::IsBombed(Vec3 bombPoint, float bombHurtDisc, int hurt, float bombForce) {
    Hit hit;
    hit.source = HitSource::Blast;
    hit.point = bombPoint;
    hit.radius = bombHurtDisc;
    hit.hurt = static_cast<float>(hurt);
    hit.force = bombForce;
    // Lift is added to the upward part of the direction: for a level blast of force 300 this gives
    // 300 upwards, against 150 with the 0.5 in HarmByPlayer.
    hit.lift = 1.0f;
    TakeHit(hit);
}

void Enemy::HarmByPlayer(Vec3 Point, float HurtDisc, int hurt, float Force) {
    Hit hit;
    hit.source = HitSource::Blast;
    hit.point = Point;
    hit.radius = HurtDisc;
    hit.hurt = static_cast<float>(hurt);
    hit.force = Force;
    hit.lift = 0.5f;
    TakeHit(hit);
}
