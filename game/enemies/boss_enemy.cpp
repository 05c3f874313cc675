/*
 * Carries a hammer attack from its table type to its effects. StartAttack maps AttackType to a
 * state, EnterState maps the state to an attack number and raises isHammering, and the completed
 * events of the animation bring the soldier, the camera shake and the return to Idle. Which hands
 * are still attached is asked again at each of these steps, because a hand can be lost in the
 * middle of a strike.
 */
#include "game/enemies/boss_enemy.h"

#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/puppet/puppet.h"
#include "game/base/common.h"
#include "game/data/tables/boss_cfg.h"
#include "game/enemies/boss_range.h"
#include "game/enemies/camera_shake.h"

void BossEnemy::Reflect(engine::FieldVisitor& v) {
    Enemy::Reflect(v);
    v.Field("AttackType", AttackType);
    v.Field("BossAttackInterval", BossAttackInterval);
}

// A CameraShake already on the object is used again, so calling this twice does not add a second
// one.
void BossEnemy::PrepareKind() {
    if (!cameraShake) {
        cameraShake = GetComponent<CameraShake>();
        if (!cameraShake) cameraShake = sceneObject().AddComponent<CameraShake>();
    }
}

// A value of "1|3" settles on one of the three kinds, and later attacks repeat it; an empty field
// gives 0, for which StartAttack does nothing.
void BossEnemy::ReadRow(const Table::BossCfg& row) {
    AttackType = BossRange::DrawInt(row.attackType, engine::GlobalRandom(), "attackType");
}

void BossEnemy::StartAttack() {
    switch (AttackType) {
        case 1:
            SetState(ActorState::SingleHand_Hammer);
            break;
        case 2:
            SetState(ActorState::LeftRight_Hammer);
            break;
        case 3:
            SetState(ActorState::DoubleHand_Hammer);
            break;
        default:
            break;
    }
}

// The attack numbers are not the AttackType values: type 1 becomes 3 or 2 depending on the hand,
// type 2 becomes 4 and type 3 becomes 1.
void BossEnemy::EnterState(ActorState state) {
    switch (state) {
        case ActorState::DoubleHand_Hammer:
            isHammering = true;
            SetAttack(1);
            break;
        case ActorState::LeftRight_Hammer:
            isHammering = true;
            SetAttack(4);
            break;
        case ActorState::SingleHand_Hammer:
            // Without hands the flag stays set: such a boss attacks no more.
            isHammering = true;
            if (IsAttached(kRightHand))
                SetAttack(3);
            else if (IsAttached(kLeftHand))
                SetAttack(2);
            break;
        default:
            break;
    }
}

void BossEnemy::OnAnimationEventListener(std::string_view eventName) {
    // Left_Hammer_completed is the second blow of left-and-right, so it ends that attack just as a
    // single left strike ends its own.
    if (eventName == "LeftHand_Hammer_completed" || eventName == "Left_Hammer_completed") {
        StrikeCompleted(true);
    } else if (eventName == "RightHand_Hammer_completed") {
        StrikeCompleted(false);
    } else if (eventName == "Right_Hammer_completed") {
        // The first blow of left-and-right: the attack goes on.
        BossCallSoldier(1);
        ShakeIf(IsAttached(kRightHand));
    } else if (eventName == "DoubleHand_Hammer_completed") {
        SetState(ActorState::Idle);
        ClearAttackLater();
        BossCallSoldier(3);
        // One remaining hand is enough for the shake, while BossCallSoldier(3) checks each hand
        // separately.
        ShakeIf(IsAttached(kLeftHand) || IsAttached(kRightHand));
    }
}

// The attack is ended before the hand is looked at, so a hand lost during the strike costs the
// soldier and the shake but does not hold the boss in the hammer state.
void BossEnemy::StrikeCompleted(bool left) {
    SetState(ActorState::Idle);
    ClearAttackLater();
    BossCallSoldier(left ? 0 : 1);
    ShakeIf(IsAttached(left ? kLeftHand : kRightHand));
}

void BossEnemy::ShakeIf(bool attached) {
    if (!attached) return;
    if (CameraShake* shake = cameraShake.Get()) shake->Shake();
}

void BossEnemy::BossCallSoldier(int type) {
    if (type == 3) {
        BossCallSoldier(0);
        BossCallSoldier(1);
        return;
    }
    if (type != 0 && type != 1) return;
    if (!IsAttached(type == 0 ? kLeftHand : kRightHand)) return;
    const std::string name = "soldierPoint_" + std::to_string(type);
    engine::Puppet* p = puppet.Get();
    // The puppet's point is preferred, with any point of that name under the root as the fallback.
    // For the left hand the name is "soldierPoint_0".
    engine::Transform* at = p ? Common::seekChildByName(&p->transform(), name) : nullptr;
    if (!at) at = Common::seekChildByName(&Root()->transform(), name);
    if (!at) return;
    CallSoldier(at->position());
}
