#pragma once
// The player's aiming: the finger that fires, the ten-ray aim with its assist towards enemies,
// the choice of which enemy to look at and the gun's return to rest when the finger lifts.
#include "engine/core/routines.h"
#include "engine/input/finger.h"
#include "engine/physics/raycast_hit.h"
#include "engine/render/camera.h"

class Enemy;
class Player;

class PlayerAim {
public:
    explicit PlayerAim(Player& player) : p_(player) {}

    float LookToEnemyMaxDis = 20;
    bool isShooting = false;
    engine::FingerPtr touchFinger;
    float lookNearestEnemyInterval = 0.5f;
    float lookNearestEnemyTime = 0;
    float lookNearestEnemyDist = 6;
    engine::Handle<Enemy> lookToEnemy;
    engine::Handle<Enemy> bossEnemy;
    float touchShootCheckDist = 7;
    float gunShootToIdleWaitingTime = 0.3f;
    float gunShootToIdleWaitingTimeRemind = 0;
    engine::Vec3 gunLocalForwardStart{0, 0, 1};
    float touchToleranceRange = 3;
    float delayStopShootTime = 0.2f;
    engine::RoutineHandle stopShootRoutine;
    bool isFirstClick = false;

    void OnFingerDown(const engine::FingerPtr& finger);
    void OnFingerUp(const engine::FingerPtr& finger);
    void OnFingerUpdate(const engine::FingerPtr& finger);
    void BeginShoot();
    void StopShoot();
    // Turns the gun towards what the finger points at and gives the shot's direction.
    engine::Vec3 Aim();
    static bool intersectionOfRayAndFace(const engine::ViewRay& ray, engine::Vec3 normal,
                                         engine::Vec3 Point, engine::Vec3& ret);
    // The nearest live enemy of the point the player stands on or moves to.
    Enemy* GetNearestEnemy(float range) const;
    // Once per frame, after the route and the trigger: who to look at, turning to them, and
    // the gun's aim or rest.
    void Update(float dt);

private:
    void LookTargetChoice(float dt);
    void TurnToTarget(float dt);
    void GunRestOrAim(float dt);

    Player& p_;
};
