#pragma once
// The hammer bosses: each attack is a strike of one hand, of both hands, or of the left and
// the right in turn (the kind is drawn once from the table); each strike that lands with an
// attached hand summons one soldier at that hand and shakes the camera. A single-hand boss
// strikes with its right hand, with its left once the right is lost, and not at all without
// hands. BossQtzEnemy is the second look of the same boss.
#include <string_view>

#include "engine/core/handle.h"
#include "game/enemies/boss.h"

class CameraShake;

class BossEnemy : public Boss {
    ENGINE_COMPONENT(BossEnemy)
public:
    int AttackType = 1;  // 1 single hand, 2 left and right, 3 both hands
    bool isHammering = false;
    engine::Handle<CameraShake> cameraShake;

    void Reflect(engine::FieldVisitor& v) override;
    void OnAnimationEventListener(std::string_view eventName) override;
    // 0 the left hand, 1 the right hand, 3 both; nothing for a lost hand or another type.
    void BossCallSoldier(int type);

protected:
    void PrepareKind() override;
    void ReadRow(const Table::BossCfg& row) override;
    bool IsAttacking() const override { return isHammering; }
    void SetAttacking(bool attacking) override { isHammering = attacking; }
    void StartAttack() override;
    void EnterState(ActorState state) override;

private:
    void StrikeCompleted(bool left);
    void ShakeIf(bool attached);
};

class BossQtzEnemy : public BossEnemy {
    ENGINE_COMPONENT(BossQtzEnemy)
};
