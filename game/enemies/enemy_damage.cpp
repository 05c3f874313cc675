// The enemy's side of every hit: limpness, tearing off bones, death and the awards they pay.
#include <set>

#include "engine/core/layers.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/fixed_joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/puppet/puppet.h"
#include "game/base/behaviour_extensions.h"
#include "game/base/cfg.h"
#include "game/base/common.h"
#include "game/base/events.h"
#include "game/enemies/body_parts.h"
#include "game/enemies/enemy.h"
#include "game/enemies/skewer.h"

using engine::Vec3;

Enemy* Enemy::OfCollider(const engine::Collider& collider) {
    engine::Puppet* p = engine::Puppet::FindPuppet(collider);
    engine::SceneObject* t = p ? p->target.Get() : nullptr;
    // A target without an Enemy gives null here; the search up the hierarchy below runs only when
    // there is no puppet or no target.
    if (t) return t->GetComponent<Enemy>();
    // A collider under the animated character itself.
    return const_cast<engine::SceneObject&>(collider.sceneObject()).GetComponentInParent<Enemy>();
}

float Enemy::PinWeight() const {
    const engine::Puppet* p = puppet.Get();
    // Without a puppet the enemy counts as fully pinned, so it never passes for lying limp.
    return p ? p->pinWeight : 1.0f;
}

HumanSkeleton* Enemy::BoneOf(engine::Collider& collider) const {
    HumanSkeleton* sk = HumanSkeleton::Of(collider.sceneObject());
    // Only this enemy's bones: a stray collider of another puppet is none of its business.
    return sk && sk->puppet.Get() == puppet.Get() ? sk : nullptr;
}

engine::Collider* Enemy::BoneCollider(const std::string& boneName) const {
    engine::Puppet* p = puppet.Get();
    if (!p) return nullptr;
    engine::Transform* t = Common::seekChildByName(&p->transform(), boneName);
    if (!t) return nullptr;
    if (auto* c = t->sceneObject().GetComponent<engine::Collider>()) return c;
    return t->sceneObject().GetComponentInChildren<engine::Collider>();
}

void Enemy::SetPinWeight(float pinWeight, float delay) {
    // A pricked enemy can't be pinned upright again and a boss can't be made limp. Both rules are
    // checked when the request is made, not when its delay runs out.
    if ((pinWeight == 1 && isPricked) || (pinWeight == 0 && isBoss)) return;
    if (pinWeight == 1 && hungOnEnemy) {
        // Skewered to another enemy: that one gets up instead, if it lies limp.
        Enemy* other = hungOnEnemy.Get();
        // Static because the recursion passes from one enemy to another, so a counter per object
        // would not see the whole chain. With A hung on B and B on A, both limp, neither weight
        // changes on the way, and only the limit of 8 ends the calls.
        static int depth = 0;  // two enemies skewered to each other must not loop
        if (other && other != this && depth < 8 && other->PinWeight() == 0) {
            ++depth;
            other->SetPinWeight(1, 0);
            --depth;
        }
        // The request ends here: this enemy's own pin weight stays as it is, and the delay is not
        // used for the other one either.
        return;
    }
    if (pinWeight == 1) currPinWeightMaxTotalTime = 0;
    if (delay <= 0) {
        if (engine::Puppet* p = puppet.Get()) p->SetPinWeight(pinWeight);
        return;
    }
    // Never cancelled by a later request.
    routines.push_back(BehaviourExtensions::Delay(this, delay, [this, pinWeight] {
        // Requests overlap: after SetPinWeight(1, 1), a SetPinWeight(0, 0) half a second later
        // makes the enemy limp at once, yet it is still pinned again when the first second is up.
        if (engine::Puppet* p = puppet.Get()) p->SetPinWeight(pinWeight);
    }));
}

void Enemy::Award(const Vec3& where, int amount) {
    Events::Emit(Events::HintNumber{where, amount});
}

void Enemy::Nailed(engine::Collider& collider, const Vec3& hitPoint) {
    // The collider may be gone when the delay ends, hence the handle. The hit point is copied, so
    // the award shows where the nail struck even if the part has moved since.
    engine::Handle<engine::Collider> c(&collider);
    routines.push_back(
        BehaviourExtensions::Delay(this, nailedDisconnectDelayTime1, [this, c, hitPoint] {
            if (engine::Collider* col = c.Get()) {
                NailedAward(*col, hitPoint, true);
                DisconnectByCollider(*col);
            }
        }));
}

void Enemy::NailedAward(engine::Collider& collider, const Vec3& hitPoint, bool isNailedWall) {
    HumanSkeleton* sk = BoneOf(collider);
    if (!sk || sk->isDisconnect) return;
    if (sk->type == HumanSkeleton::Type::Pelvis) {
        if (isDeadAwardCompeled) return;
        // Set for summoned enemies too, although they pay nothing. From here on no further award
        // is paid for this enemy, neither for the body nor for limbs or the head.
        isDeadAwardCompeled = true;
        if (!isSummon) Award(hitPoint, Cfg::goldPrize[2]);
        return;
    }
    // The head pays nothing here because ShootHeadAward has its own prize for it.
    if (collider.sceneObject().name() == "Bip001 Head" || isDeadAwardCompeled || isSummon) return;
    Award(hitPoint, Cfg::goldPrize[isNailedWall ? 1 : 0]);
}

void Enemy::ShootHeadAward(engine::Collider&, const Vec3& hitPoint) {
    if (isDeadAwardCompeled) return;
    // Shares the flag with the pelvis award, so the death that follows a lost head is not paid a
    // second time.
    isDeadAwardCompeled = true;
    if (!isSummon) Award(hitPoint, Cfg::goldPrize[3]);
}

// Detaches the bone from the puppet, marks it and whatever went with it, then decides whether the
// loss kills. Death itself happens in the Pelvis case, which the head and last-limb cases reach by
// calling this method again. The isDisconnect check makes a repeated call for the same bone
// harmless and ends that recursion.
void Enemy::DisconnectByCollider(engine::Collider& collider) {
    HumanSkeleton* sk = BoneOf(collider);
    engine::Puppet* p = puppet.Get();
    if (!sk || sk->isDisconnect || !p) return;
    const HumanSkeleton::Type type = sk->type;
    const int bone = engine::Puppet::FindMuscleIndex(sk->sceneObject());
    const bool namedHead = collider.sceneObject().name() == "Bip001 Head";
    switch (type) {
        case HumanSkeleton::Type::Pelvis: {
            if (isSpecial) {
                // A tougher kind falls apart into every piece it still has.
                engine::Transform* pelvis =
                    Common::seekChildByName(&p->transform(), "Bip001 Pelvis");
                std::vector<HumanSkeleton*> bones;
                if (pelvis)
                    bones = pelvis->sceneObject().GetComponentsInChildren<HumanSkeleton>(true);
                for (HumanSkeleton* b : bones) {
                    const int i = engine::Puppet::FindMuscleIndex(b->sceneObject());
                    // Disconnecting is recursive, so a bone earlier in the list may already have
                    // taken this one along. The connection is therefore checked afresh for each
                    // bone.
                    if (!b->isDisconnect && i >= 0 && i < p->muscleCount() &&
                        p->muscle(i).connected)
                        p->DisconnectMuscleRecursive(i, engine::DisconnectMode::Sever);
                }
            } else if (bone >= 0 && bone < p->muscleCount() && p->muscle(bone).connected) {
                p->DisconnectMuscleRecursive(bone, engine::DisconnectMode::Explode);
            }
            engine::Transform* at = Common::seekChildByName(&p->transform(), "Bip001 Spine1");
            // The chest may have just been blown off by the lines above. The burst then falls back
            // to the animated skeleton's spine, and last to the enemy's own position.
            if (!at || at->sceneObject().isDestroying())
                at = TransformExtensions::GetChildByName(&transform(), "Bip001 Spine");
            PlayDieBombEffect(at ? at->position() : transform().position());
            if (namedHead) dieNoChangeColorGameObjName = "Box03";
            SetState(ActorState::Dead);
            ChgExpression(6);
            break;
        }
        case HumanSkeleton::Type::Head: {
            const int i = engine::Puppet::FindMuscleIndex(collider);
            if (i >= 0 && i < p->muscleCount() && p->muscle(i).connected)
                p->DisconnectMuscleRecursive(i, engine::DisconnectMode::Explode);
            // The burst hangs on the neck because that bone stays with the body when the head
            // goes.
            if (engine::Transform* neck = Common::seekChildByName(&p->transform(), "Bip001 Neck"))
                PlayerBombHeadEffect(*neck);
            if (namedHead) dieNoChangeColorGameObjName = "Box03";
            ChgExpression(6);
            break;
        }
        default: {
            if (bone >= 0 && bone < p->muscleCount() && p->muscle(bone).connected)
                p->DisconnectMuscleRecursive(bone, engine::DisconnectMode::Sever);
            // Losing a limb doesn't keep the enemy down: it is pinned upright again at once, or
            // the enemy it hangs on is.
            Enemy* up = hungOnEnemy ? hungOnEnemy.Get() : this;
            up->SetPinWeight(1, 0);
            break;
        }
    }
    // Must be set before the counts and the calls below: they rely on it to leave this bone out
    // and to stop at a bone already handled.
    sk->isDisconnect = true;
    // Comes before the limb counts, so that limbs which went with a torn-off parent are no longer
    // counted.
    MarkDetachedBones();
    if (type == HumanSkeleton::Type::Head) {
        // A lost head kills half a second later through the pelvis. If the pelvis collider is gone
        // by then, nothing more happens.
        routines.push_back(BehaviourExtensions::Delay(this, 0.5f, [this] {
            if (engine::Collider* pelvis = BoneCollider("Bip001 Pelvis"))
                DisconnectByCollider(*pelvis);
        }));
    } else if (GetLegCount() == 0 && GetArmCount() == 0) {
        // The last limb kills at once. With one arm left and no legs, tearing off that upper arm
        // brings both counts to 0. A forearm alone has type None and leaves the counts unchanged.
        if (engine::Collider* pelvis = BoneCollider("Bip001 Pelvis")) DisconnectByCollider(*pelvis);
    }
    updateMoveAnim();
}

void Enemy::MarkDetachedBones() {
    // A bone that went with its torn-off parent is torn off too: nails and blasts must treat
    // a severed forearm like a severed upper arm.
    engine::Puppet* p = puppet.Get();
    if (!p) return;
    // Flags are only ever set here, not cleared, so a bone once torn off stays so.
    for (HumanSkeleton* b : p->sceneObject().GetComponentsInChildren<HumanSkeleton>(true)) {
        const int i = engine::Puppet::FindMuscleIndex(b->sceneObject());
        if (i < 0 || i >= p->muscleCount() || !p->muscle(i).connected ||
            b->sceneObject().isDestroying())
            b->isDisconnect = true;
    }
}

int Enemy::CountBones(int type) const {
    engine::Puppet* p = puppet.Get();
    if (!p) return 0;
    int n = 0;
    // Only upper arms and thighs carry the Arm and Leg types, so a whole body gives 2 of each.
    // Without a puppet the count is 0.
    for (HumanSkeleton* b : p->sceneObject().GetComponentsInChildren<HumanSkeleton>(true))
        if (static_cast<int>(b->type) == type && !b->isDisconnect) ++n;
    return n;
}

int Enemy::GetLegCount() const {
    return CountBones(static_cast<int>(HumanSkeleton::Type::Leg));
}

int Enemy::GetArmCount() const {
    return CountBones(static_cast<int>(HumanSkeleton::Type::Arm));
}

std::vector<Skewer*> Enemy::GetFixedNail(bool isIncludeDisconnect) const {
    std::vector<Skewer*> out;
    engine::Puppet* p = puppet.Get();
    if (!p) return out;
    for (engine::FixedJoint* j :
         p->sceneObject().GetComponentsInChildren<engine::FixedJoint>(true)) {
        // The joint sits on the bone's side and its connected body is the nail, so nails are found
        // by walking the puppet's joints.
        Skewer* nail = Skewer::OfBody(j->connectedBody());
        if (!nail) continue;
        if (!isIncludeDisconnect) {
            const HumanSkeleton* sk = HumanSkeleton::Of(j->sceneObject());
            if (!sk || sk->isDisconnect) continue;
        }
        bool seen = false;
        // One nail can hold several bones of this body, each by its own joint, but it is listed
        // once.
        for (Skewer* b : out)
            seen = seen || b == nail;
        if (!seen) out.push_back(nail);
    }
    return out;
}

// True when a nail joins this enemy to another: it must be held in a bone still attached here and
// also list a still attached bone of a different puppet. Nails that hold only this enemy, or only
// torn-off parts, don't count.
bool Enemy::IsFixedJoint() const {
    const int enemyLayer = engine::Layers::NameToLayer("Enemy");
    for (Skewer* nail : GetFixedNail(false)) {
        for (const auto& h : nail->bones) {
            engine::Collider* c = h.Get();
            if (!c || c->sceneObject().layer() != enemyLayer) continue;
            engine::Puppet* other = engine::Puppet::FindPuppet(*c);
            if (!other || other == puppet.Get()) continue;
            const HumanSkeleton* sk = HumanSkeleton::Of(c->sceneObject());
            if (sk && !sk->isDisconnect) return true;
        }
    }
    return false;
}
