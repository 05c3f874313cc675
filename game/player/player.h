#pragma once
// The character the user controls: it stands on a route point, aims and fires while a finger
// is held, runs or jumps on when the point's enemies are down, breaks doors, wins after the
// last point, dies on an enemy touch or a missile and can be resurrected.
// Movement and life cycle: player.cpp; touches, aiming and looking: player_aim.cpp;
// weapons and shots: player_weapon.cpp.
#include <array>
#include <functional>
#include <string>

#include "engine/anim/tween.h"
#include "engine/camera/virtual_camera.h"
#include "engine/core/routines.h"
#include "engine/input/event_stream.h"
#include "engine/input/finger.h"
#include "engine/physics/raycast_hit.h"
#include "engine/render/camera.h"
#include "game/base/actor.h"
#include "game/base/event_manager.h"
#include "game/data/weapon_type.h"

class PathPoint;
class Enemy;
namespace engine {
class Template;
}

class Player : public Actor {
    ENGINE_COMPONENT(Player)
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

    float LookToEnemyMaxDis = 20;
    ApproachEnemySettings approachEnemySettings = ApproachEnemySettings::Default();
    std::shared_ptr<const engine::Template> bulletTemplate;
    engine::Transform* gunTf = nullptr;
    engine::Handle<PathPoint> standPathPoint;
    float shootInterval = 1;
    float shootTime = 0;
    bool isShooting = false;
    engine::FingerPtr touchFinger;
    engine::Handle<engine::Animator> gunAnimator;
    float lookNearestEnemyInterval = 0.5f;
    float lookNearestEnemyTime = 0;
    float lookNearestEnemyDist = 6;
    engine::Handle<Enemy> lookToEnemy;
    float lookToTargetSpeedInMoving = 0.02f;
    float idleEffectTimeScale = 1.2f;
    float idleEffectYOffset = 0.3f;
    float idleEffectAngleOffset = 2;
    float touchShootCheckDist = 7;
    bool hasIdleEffect = false;
    std::array<engine::SequenceHandle, 2> idleEffectSeq;
    float gunShootToIdleWaitingTime = 0.3f;
    float gunShootToIdleWaitingTimeRemind = 0;
    engine::Vec3 gunLocalForwardStart{0, 0, 1};
    float touchToleranceRange = 3;
    float delayStopShootTime = 0.2f;
    engine::RoutineHandle stopShootRoutine;
    bool isFirstClick = false;
    WeaponType weaponType = static_cast<WeaponType>(0);
    engine::Handle<engine::VirtualCamera> virtualCamera;
    engine::Handle<engine::Camera> mainCamera;
    float _fieldOfView = 60;
    float playerHight = 2.5f;
    int currUseWeaponId = 0;
    engine::Handle<Enemy> bossEnemy;
    engine::Transform* directionalLight = nullptr;
    float shootSpeed = 10;
    bool virtualCameraLookLockedY = true;
    bool isResurrecting = false;

    int CurrUseWeaponId() const { return currUseWeaponId; }
    void SetCurrUseWeaponId(int id) { currUseWeaponId = id; }

    void Reflect(engine::FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;
    void OnDestroy() override;
    void OnTriggerEnter(engine::Collider& other) override;

    // Movement, doors, win and resurrect.
    void Reinit();
    void SetState(ActorState state) override;
    bool ApproachEnemy(Enemy* enemy);
    void BrokenDoor(PathPoint* pathPoint);
    void PlayWinEffect();
    void PlayIdleEffect();
    void StopIdleEffect();
    void ScreenAdaptation();
    void PlayHitIronSound();
    void OnResurrect(const EventArgs& data);

    // Input and aiming.
    void OnFingerDown(const engine::FingerPtr& finger);
    void OnFingerUp(const engine::FingerPtr& finger);
    void OnFingerUpdate(const engine::FingerPtr& finger);
    void BeginShoot();
    void StopShoot();
    engine::Vec3 Aim(bool isLerp);
    static bool intersectionOfRayAndFace(const engine::ViewRay& ray, engine::Vec3 normal,
                                         engine::Vec3 Point, engine::Vec3& ret);
    Enemy* GetNearestEnemy(float range) const;

    // Weapons and shots.
    void AddHandWeapon(int weaponId);
    void removeHandWeapon();
    static WeaponType GetWeaponType(int weaponId);
    void WeaponBindingBullet(int weaponId);
    void SetWeaponAttribute(int weaponID);
    void OnChanageWeapon(const EventArgs& data);
    void OnSkillUpgrade(const EventArgs& data);
    void ReadyShoot();
    void Shoot();
    void OnAnimationEventListener(std::string_view eventName) override;
    engine::SceneObject* GenerateBullet(engine::Vec3 worldPos, engine::Vec3 dir,
                                        engine::SceneObject* gunBullet, bool isAudio);
    void PlayGatlingAnim();
    void StopGatlingAnim();

private:
    void RouteStep(float dt);
    void JumpToNext();
    void LandingShake();
    void LookTargetChoice(float dt);
    void TurnToTarget(float dt);
    void GunRestOrAim(float dt);
    void MovingLook(const engine::Vec3& d);
    void GatlingNailStep(engine::Handle<engine::SceneObject> child, float w);
    engine::Transform* Child(std::string_view name) const;
    engine::Camera* AimCamera() const;
    void TipCamera(float roll, float height, float seconds);

    engine::Subscription fingerDownSub_;
    engine::Subscription fingerUpSub_;
    engine::Subscription fingerUpdateSub_;
};
