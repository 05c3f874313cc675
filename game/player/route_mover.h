#pragma once
// Moves the player along the route: leaving a cleared point by running or jumping, the
// landing shake, the look while moving, a new point short of far enemies, and doors.
#include "engine/core/math.h"

class Enemy;
class PathPoint;
class Player;

class RouteMover {
public:
    struct ApproachEnemySettings {
        float NoEnemiesWithinMaxDisc = 20;
        float MoveToEnemyDistance = 10;
        float MoveSpeed = 20;
        engine::Vec2 jumpHighestPointOffset{0.5f, 2.0f};
        ApproachEnemySettings() = default;
        ApproachEnemySettings(float within, float moveTo, float moveSpeed, engine::Vec2 offset)
            : NoEnemiesWithinMaxDisc(within),
              MoveToEnemyDistance(moveTo),
              MoveSpeed(moveSpeed),
              jumpHighestPointOffset(offset) {}
        static ApproachEnemySettings Default() { return {20, 10, 20, {0.5f, 2.0f}}; }
    };

    explicit RouteMover(Player& player) : p_(player) {}

    ApproachEnemySettings approachEnemySettings = ApproachEnemySettings::Default();

    // Once per frame while the game runs: leave a cleared point, or bring far enemies near.
    void Update(float dt);
    // Per physics step: run towards the next point and look where the point says.
    void FixedUpdate();
    bool ApproachEnemy(Enemy* enemy);
    void BrokenDoor(PathPoint* pathPoint);

private:
    void RouteStep(float dt);
    void JumpToNext();
    void LandingShake();
    void MovingLook(const engine::Vec3& d);

    Player& p_;
};
