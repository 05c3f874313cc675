#pragma once
// The character the user controls: it stands on a route point, aims and fires while a finger
// is held, runs or jumps on when the point's enemies are down, breaks doors, wins after the
// last point, dies on an enemy touch or a missile and can be resurrected.
// Its parts: aiming (PlayerAim), the weapon in hand (PlayerWeapon) and the route mover
// (RouteMover); the player keeps its life cycle, the camera rig and the idle sway.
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
#include "game/player/player_aim.h"
#include "game/player/player_weapon.h"
#include "game/player/route_mover.h"

class PathPoint;
class Enemy;
namespace engine {
class Template;
}

class Player : public Actor {
    ENGINE_COMPONENT(Player)
public:
    using ApproachEnemySettings = RouteMover::ApproachEnemySettings;

    // The three parts of the player; each keeps its own state and reaches the others through
    // the player.
    PlayerAim aim{*this};
    PlayerWeapon weapon{*this};
    RouteMover route{*this};

    engine::Transform* gunTf = nullptr;
    engine::Handle<PathPoint> standPathPoint;
    float lookToTargetSpeedInMoving = 0.02f;
    float idleEffectTimeScale = 1.2f;
    float idleEffectYOffset = 0.3f;
    float idleEffectAngleOffset = 2;
    bool hasIdleEffect = false;
    std::array<engine::SequenceHandle, 2> idleEffectSeq;
    engine::Handle<engine::VirtualCamera> virtualCamera;
    engine::Handle<engine::Camera> mainCamera;
    float _fieldOfView = 60;
    float playerHight = 2.5f;
    engine::Transform* directionalLight = nullptr;
    bool virtualCameraLookLockedY = true;
    bool isResurrecting = false;

    int CurrUseWeaponId() const { return weapon.currUseWeaponId; }
    void SetCurrUseWeaponId(int id) { weapon.currUseWeaponId = id; }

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
    bool ApproachEnemy(Enemy* enemy) { return route.ApproachEnemy(enemy); }
    void BrokenDoor(PathPoint* pathPoint) { route.BrokenDoor(pathPoint); }
    void PlayWinEffect();
    void PlayIdleEffect();
    void StopIdleEffect();
    void ScreenAdaptation();
    void PlayHitIronSound();
    void OnResurrect(const EventArgs& data);

    // Input and aiming.
    void OnFingerDown(const engine::FingerPtr& finger) { aim.OnFingerDown(finger); }
    void OnFingerUp(const engine::FingerPtr& finger) { aim.OnFingerUp(finger); }
    void OnFingerUpdate(const engine::FingerPtr& finger) { aim.OnFingerUpdate(finger); }
    void BeginShoot() { aim.BeginShoot(); }
    void StopShoot() { aim.StopShoot(); }
    engine::Vec3 Aim(bool /*isLerp*/) { return aim.Aim(); }
    static bool intersectionOfRayAndFace(const engine::ViewRay& ray, engine::Vec3 normal,
                                         engine::Vec3 Point, engine::Vec3& ret) {
        return PlayerAim::intersectionOfRayAndFace(ray, normal, Point, ret);
    }
    Enemy* GetNearestEnemy(float range) const { return aim.GetNearestEnemy(range); }

    // Weapons and shots.
    void AddHandWeapon(int weaponId) { weapon.AddHandWeapon(weaponId); }
    void removeHandWeapon() { weapon.removeHandWeapon(); }
    static WeaponType GetWeaponType(int weaponId) { return PlayerWeapon::GetWeaponType(weaponId); }
    void WeaponBindingBullet(int weaponId) { weapon.WeaponBindingBullet(weaponId); }
    void SetWeaponAttribute(int weaponID) { weapon.SetWeaponAttribute(weaponID); }
    void OnChanageWeapon(const EventArgs& data);
    void OnSkillUpgrade(const EventArgs& data);
    void ReadyShoot() { weapon.ReadyShoot(); }
    void Shoot() { weapon.Shoot(); }
    void OnAnimationEventListener(std::string_view eventName) override;
    engine::SceneObject* GenerateBullet(engine::Vec3 worldPos, engine::Vec3 dir,
                                        engine::SceneObject* /*gunBullet*/, bool isAudio) {
        return weapon.GenerateBullet(worldPos, dir, isAudio);
    }
    void PlayGatlingAnim() { weapon.PlayGatlingAnim(); }
    void StopGatlingAnim() { weapon.StopGatlingAnim(); }

    // The player's own parts, found by name once they are needed.
    engine::Transform* Child(std::string_view name) const;
    // The camera the finger's rays are cast from.
    engine::Camera* AimCamera() const;

private:
    void TipCamera(float roll, float height, float seconds);

    engine::Subscription fingerDownSub_;
    engine::Subscription fingerUpSub_;
    engine::Subscription fingerUpdateSub_;
};
