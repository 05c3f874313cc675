#pragma once
// The spell boss: it alternates a spell that summons a group of soldiers around it and a
// magic attack that launches missiles from its launch points, 0.2 s apart, each from a
// different point. Without its right hand it summons nothing and only launches missiles.
#include <string_view>
#include <vector>

#include "game/enemies/boss.h"

class LauchPoint;

class BossDhfEnemy : public Boss {
    ENGINE_COMPONENT(BossDhfEnemy)
public:
    int CurrAttackType = 1;  // next attack: 1 the spell, 2 the missiles
    bool isAttacking = false;
    std::vector<int> summonNums;   // from summonNum: one or two integers
    std::vector<int> missileNums;  // from MissileNum
    std::vector<int> AttackTypes{1, 2};
    std::vector<engine::Handle<LauchPoint>> lauchPointList;
    float summonSoilderSection = 2.5f;  // half-width of the square soldiers appear in

    void Reflect(engine::FieldVisitor& v) override;
    void OnAnimationEventListener(std::string_view eventName) override;
    void SetAnimatorSpeed(float speed) override;
    void BossCallSoldier();
    void LauchMissile(LauchPoint* lauchPoint);

protected:
    void PrepareKind() override;
    void ReadRow(const Table::BossCfg& row) override;
    bool IsAttacking() const override { return isAttacking; }
    void SetAttacking(bool attacking) override { isAttacking = attacking; }
    void StartAttack() override;
    void EnterState(ActorState state) override;
};
