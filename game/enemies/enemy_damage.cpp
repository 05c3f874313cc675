// The enemy's side of every hit: limpness, bone hurt, tearing off bones, death and awards.
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/puppet/puppet.h"
#include "game/enemies/enemy.h"
#include "game/game_flow/behaviour_extensions.h"
#include "game/game_flow/cfg.h"
#include "game/game_flow/event_manager.h"

using engine::HumanoidBone;
using engine::Vec3;

namespace {
bool IsBone(const engine::Puppet& p, int i, HumanoidBone b) {
    return i >= 0 && i < p.muscleCount() && p.muscle(i).bone == b;
}
int CountConnected(const engine::Puppet* p, HumanoidBone a, HumanoidBone b) {
    if (!p) return 0;
    int n = 0;
    for (int i = 0; i < p->muscleCount(); ++i)
        if (p->muscle(i).connected && (p->muscle(i).bone == a || p->muscle(i).bone == b)) ++n;
    return n;
}
// The trunk bones have no body part of their own: their hurt is the pelvis's (the body's).
int BodyPartIndex(const engine::Puppet& p, int i) {
    const HumanoidBone b = p.muscle(i).bone;
    if (b == HumanoidBone::Spine || b == HumanoidBone::Spine1 || b == HumanoidBone::Neck)
        return p.MuscleIndex(HumanoidBone::Pelvis);
    return i;
}
}  // namespace

Enemy* Enemy::OfCollider(const engine::Collider& collider) {
    engine::Puppet* p = engine::Puppet::FindPuppet(collider);
    engine::SceneObject* t = p ? p->target.Get() : nullptr;
    if (t) return t->GetComponent<Enemy>();
    // A collider under the animated character itself.
    return const_cast<engine::SceneObject&>(collider.sceneObject()).GetComponentInParent<Enemy>();
}

float Enemy::PinWeight() const {
    const engine::Puppet* p = puppet.Get();
    return p ? p->pinWeight : 1.0f;
}

int Enemy::GetLegCount() const {
    return CountConnected(puppet.Get(), HumanoidBone::LThigh, HumanoidBone::RThigh);
}

int Enemy::GetArmCount() const {
    return CountConnected(puppet.Get(), HumanoidBone::LUpperArm, HumanoidBone::RUpperArm);
}

float Enemy::BoneHurt(const engine::Collider& collider) const {
    const engine::Puppet* p = puppet.Get();
    int i = engine::Puppet::FindMuscleIndex(collider);
    if (!p || i < 0 || i >= p->muscleCount()) return 0;
    i = BodyPartIndex(*p, i);
    return static_cast<size_t>(i) < boneHurt_.size() ? boneHurt_[size_t(i)] : 0.0f;
}

void Enemy::SetPinWeight(float pinWeight, float delay) {
    if (delay > 0) {
        routines.push_back(BehaviourExtensions::Delay(
            this, delay, [this, pinWeight] { SetPinWeight(pinWeight, 0); }));
        return;
    }
    engine::Puppet* p = puppet.Get();
    if (!p || m_state == ActorState::Dead) return;
    if (pinWeight == 0 && isBoss) return;  // a boss never goes limp
    if (pinWeight == 1) currPinWeightMaxTotalTime = 0;
    p->SetPinWeight(pinWeight);
}

void Enemy::Award(const Vec3& where, int amount) {
    if (EventManager* bus = EventManager::Instance())
        bus->Emit(CTEventType::HINT_NUMBER, {where, amount});
}

void Enemy::NailedAward(engine::Collider& collider, const Vec3& hitPoint, bool isNailedWall) {
    engine::Puppet* p = puppet.Get();
    const int i = engine::Puppet::FindMuscleIndex(collider);
    if (!p || engine::Puppet::FindPuppet(collider) != p || i < 0 || i >= p->muscleCount() ||
        !p->muscle(i).connected)
        return;
    if (IsBone(*p, i, HumanoidBone::Pelvis)) {
        if (isDeadAwardCompeled) return;
        isDeadAwardCompeled = true;
        if (!isSummon) Award(hitPoint, Cfg::goldPrize[2]);
        return;
    }
    if (collider.sceneObject().name() == "Bip001 Head" || isDeadAwardCompeled || isSummon) return;
    Award(hitPoint, Cfg::goldPrize[isNailedWall ? 1 : 0]);
}

void Enemy::ShootHeadAward(engine::Collider&, const Vec3& hitPoint) {
    if (isDeadAwardCompeled) return;
    isDeadAwardCompeled = true;
    if (!isSummon) Award(hitPoint, Cfg::goldPrize[3]);
}

void Enemy::DisconnectByCollider(engine::Collider& collider) {
    engine::Puppet* p = puppet.Get();
    if (!p || engine::Puppet::FindPuppet(collider) != p) return;
    DisconnectMuscle(engine::Puppet::FindMuscleIndex(collider));
}

void Enemy::DisconnectMuscle(int i) {
    engine::Puppet* p = puppet.Get();
    if (!p || i < 0 || i >= p->muscleCount() || !p->muscle(i).connected) return;
    const HumanoidBone bone = p->muscle(i).bone;
    const int pelvis = p->MuscleIndex(HumanoidBone::Pelvis);
    if (bone == HumanoidBone::Pelvis) {
        // A special enemy falls apart; an ordinary one bursts.
        p->DisconnectMuscleRecursive(
            i, isSpecial ? engine::DisconnectMode::Sever : engine::DisconnectMode::Explode);
        SetState(ActorState::Dead);
        return;
    }
    if (bone == HumanoidBone::Head) {
        p->DisconnectMuscleRecursive(i, engine::DisconnectMode::Explode);
        routines.push_back(
            BehaviourExtensions::Delay(this, 0.5f, [this, pelvis] { DisconnectMuscle(pelvis); }));
        return;
    }
    p->DisconnectMuscleRecursive(i, engine::DisconnectMode::Sever);
    SetPinWeight(1, 0);
    if (GetLegCount() == 0 && GetArmCount() == 0) DisconnectMuscle(pelvis);
}

bool Enemy::ShotByNail(engine::Collider& collider, const Vec3& hitPoint, float hurt) {
    engine::Puppet* p = puppet.Get();
    const int i = engine::Puppet::FindMuscleIndex(collider);
    if (!p || engine::Puppet::FindPuppet(collider) != p || i < 0 || i >= p->muscleCount() ||
        !p->muscle(i).connected || m_state == ActorState::Dead)
        return false;
    const bool head = IsBone(*p, i, HumanoidBone::Head);
    const int part = BodyPartIndex(*p, i);
    if (head && !isSpecial) {
        ShootHeadAward(collider, hitPoint);
        DisconnectMuscle(i);
        return false;
    }
    if (boneHurt_.size() < static_cast<size_t>(p->muscleCount()))
        boneHurt_.resize(static_cast<size_t>(p->muscleCount()), 0.0f);
    float& h = boneHurt_[static_cast<size_t>(part)];
    const bool wasBelow = h < static_cast<float>(MaxHurt);
    h += head ? hurt * 2 : hurt;
    if (wasBelow && h >= static_cast<float>(MaxHurt)) {
        engine::SceneObject* o = p->muscle(part).object.Get();
        engine::Handle<engine::Collider> c(o ? o->GetComponent<engine::Collider>() : &collider);
        routines.push_back(BehaviourExtensions::Delay(this, 0.5f, [this, c, hitPoint] {
            if (engine::Collider* col = c.Get()) {
                NailedAward(*col, hitPoint, false);
                DisconnectByCollider(*col);
            }
        }));
    }
    SetPinWeight(0, 0);
    pinWeightInterval = 0;
    return true;
}

void Enemy::BlastHurtBone(int i, float hurt) {
    engine::Puppet* p = puppet.Get();
    if (!p || !p->muscle(i).connected || p->muscle(i).bone == HumanoidBone::Head ||
        BodyPartIndex(*p, i) != i)
        return;
    if (boneHurt_.size() < static_cast<size_t>(p->muscleCount()))
        boneHurt_.resize(static_cast<size_t>(p->muscleCount()), 0.0f);
    float& h = boneHurt_[static_cast<size_t>(i)];
    const bool wasBelow = h < static_cast<float>(MaxHurt);
    h += hurt;
    if (!wasBelow || h < static_cast<float>(MaxHurt)) return;
    routines.push_back(BehaviourExtensions::Delay(this, 0.5f, [this, i] {
        engine::Puppet* pp = puppet.Get();
        if (!pp || i >= pp->muscleCount() || !pp->muscle(i).connected) return;
        engine::SceneObject* o = pp->muscle(i).object.Get();
        engine::Collider* c = o ? o->GetComponent<engine::Collider>() : nullptr;
        if (c) NailedAward(*c, o->transform().position(), false);
        DisconnectMuscle(i);
    }));
}

void Enemy::HarmByPlayer(Vec3 point, float hurtDisc, int hurt, float force) {
    engine::Puppet* p = puppet.Get();
    if (!p || m_state == ActorState::Dead) return;
    const Vec3 to = transform().position() - point;
    if (to.Magnitude() > hurtDisc) return;
    const Vec3 d = to.Normalized();
    SetPinWeight(0, 0);
    if (engine::Rigidbody* rb = p->BoneBody(HumanoidBone::Pelvis))
        rb->AddForce(Vec3{d.x * force, (d.y + 0.5f) * force, d.z * force},
                     engine::ForceMode::Impulse);
    for (int i = 0; i < p->muscleCount(); ++i)
        BlastHurtBone(i, static_cast<float>(hurt));
    SetPinWeight(1, 1);
}
