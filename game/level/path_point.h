#pragma once
// One point of the player's route: how the player moves on to the next point and the enemies
// that guard it. The player leaves a point only when all its enemies are dead.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

class Enemy;

class PathPoint : public engine::Component {
    ENGINE_COMPONENT(PathPoint)
public:
    enum class MoveType : int { Run = 0, Jump = 1 };

    MoveType moveType = MoveType::Run;
    engine::Vec2 jumpHighestPointOffset{0.5f, 2.0f};
    engine::Handle<PathPoint> nextPathPoint;
    std::vector<engine::Handle<Enemy>> enemyList;
    bool isLookToMoveDirection = false;
    engine::Handle<engine::SceneObject> lookToTranformInMoving;
    float lookToTargetSpeedInMoving = 0;
    float moveSpeed = 0;
    bool isShakeScreen = false;
    float moveDelayTime = 0;
    engine::Handle<engine::SceneObject> door;
    engine::Handle<engine::SceneObject> doorWall;
    float openforce = 50;
    bool isApproaching = false;
    bool isHaveEnemy = false;

    void Reflect(engine::FieldVisitor& v) override;
    void Awake() override { enemyList.clear(); }
    void Start() override;

    void AddEnemy(Enemy* enemy);
    void RemoveEnemy(Enemy* enemy);
    std::vector<engine::Handle<Enemy>>& GetAllEnemy() { return enemyList; }
    void RemoveAllEnemy() { enemyList.clear(); }
    bool IsAllEnemyDie() const;
    // The living listed enemy nearest to target and strictly closer than range; ties keep the
    // earlier one.
    Enemy* GetNearestEnemy(const engine::Transform& target, float range) const;
};

// Marks a platform with an enemy kind; nothing reads it.
class EnemyPlatform : public engine::Component {
    ENGINE_COMPONENT(EnemyPlatform)
public:
    std::string enemyKind;
    void Reflect(engine::FieldVisitor& v) override { v.Field("enemyKind", enemyKind); }
};

// Marks a point a boss launches missiles from.
class LauchPoint : public engine::Component {
    ENGINE_COMPONENT(LauchPoint)
};
