#pragma once
// What the three boss kinds share: a boss waits below its point of the route, rises by 10
// when the player arrives there (the HUD warns), attacks at its table's rhythm until it dies,
// never goes limp and is never knocked down, takes a short hit-stop when an arm is struck,
// flashes its meshes when hit, and at its death every other enemy still alive at the
// player's point dies with it. The kinds (boss_enemy.h, boss_dhf_enemy.h) say how it attacks.
#include <string>

#include "engine/core/routines.h"
#include "game/enemies/enemy.h"

namespace Table {
struct BossCfg;
}

class Boss : public Enemy {
public:
    // Seconds between attacks, and the time gathered towards the next one.
    float BossAttackInterval = 8;
    float attackTime = 0;
    bool isRised = false;
    bool firstRised = true;
    float defaultAnimatorSpeed = 1;
    // How far the rise lifts the boss and then brings it forward (towards -Z).
    static constexpr float kRiseHeight = 10;
    static constexpr float kRiseForward = 2.2f;

    void Start() override;
    void Update() override;
    void SetState(ActorState state) override;
    void SetAnimatorSpeed(float speed) override;
    void Shooted(engine::SceneObject& obj) override;

    // The boss row of this boss's level; null (defaults stay) when its bosstype is empty.
    void InitBoss();
    // Whether the puppet's bone of that name is there and not torn off.
    bool IsAttached(const char* boneName) const;
    engine::Animator* BossAnimator() const;
    // The boss row of the level being played, or null.
    static const Table::BossCfg* CurrentBossRow();

    // Makes one soldier of the current boss row at `where`, limp for a moment, guarding the
    // player's point; null when the template or row is missing.
    Enemy* CallSoldier(const engine::Vec3& where);

protected:
    // The hand bones a boss strikes, carries and summons with.
    static constexpr const char* kLeftHand = "Bip001 L Hand";
    static constexpr const char* kRightHand = "Bip001 R Hand";
    // The kind's part of the set-up and of each state.
    virtual void PrepareKind() {}
    virtual void ReadRow(const Table::BossCfg& row) {}
    virtual bool IsAttacking() const = 0;
    virtual void SetAttacking(bool attacking) = 0;
    virtual void StartAttack() = 0;
    virtual void EnterState(ActorState state) {}
    // Sets the attack flag back 0.02 s later.
    void ClearAttackLater();
    void SetAttack(int attack);

private:
    void Rise();
    void Die();
    void ColourBossDead();
    engine::RoutineHandle speedRestore_;
};
