/*
 * Joins the player's route, weapon and aim and turns touches, events and collisions into calls on
 * them or into state changes. Start finds the camera, gun and light that later methods use; Reinit
 * then places the player and starts the idle sway. Each Update runs route, weapon and aim in that
 * order unless the player is dead. SetState carries the side effects of entering a state, so
 * m_state should change through it. Death begins in OnTriggerEnter, and OnResurrect takes the
 * player back to Idle.
 */
#include "game/player/player.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/tween_engine.h"
#include "engine/audio/audio_source.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/input/touch.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_queries.h"
#include "engine/render/material_tweens.h"
#include "game/base/behaviour_extensions.h"
#include "game/base/common.h"
#include "game/base/events.h"
#include "game/base/game_run.h"
#include "game/data/data_manager.h"
#include "game/enemies/enemy.h"
#include "game/level/level.h"
#include "game/level/path_point.h"
#include "game/player/player_effects.h"
#include "game/player/projectiles/prop_reactions.h"

using engine::Vec3;

// Settings that live in aim and route are published here under flat names of the player, so moving
// one between those parts need not change its name in the data.
void Player::Reflect(engine::FieldVisitor& v) {
    Actor::Reflect(v);
    v.Field("LookToEnemyMaxDis", aim.LookToEnemyMaxDis);
    RouteMover::ApproachEnemySettings& approach = route.approachEnemySettings;
    v.Field("NoEnemiesWithinMaxDisc", approach.NoEnemiesWithinMaxDisc);
    v.Field("MoveToEnemyDistance", approach.MoveToEnemyDistance);
    v.Field("MoveSpeed", approach.MoveSpeed);
    v.Field("approachJumpHighestPointOffset", approach.jumpHighestPointOffset);
    v.Field("lookNearestEnemyInterval", aim.lookNearestEnemyInterval);
    v.Field("lookNearestEnemyDist", aim.lookNearestEnemyDist);
    v.Field("lookToTargetSpeedInMoving", lookToTargetSpeedInMoving);
    v.Field("idleEffectTimeScale", idleEffectTimeScale);
    v.Field("idleEffectYOffset", idleEffectYOffset);
    v.Field("idleEffectAngleOffset", idleEffectAngleOffset);
    v.Field("touchShootCheckDist", aim.touchShootCheckDist);
    v.Field("gunShootToIdleWaitingTime", aim.gunShootToIdleWaitingTime);
    v.Field("touchToleranceRange", aim.touchToleranceRange);
    v.Field("delayStopShootTime", aim.delayStopShootTime);
    v.Field("_fieldOfView", _fieldOfView);
    v.Field("playerHight", playerHight);
    v.Field("virtualCameraLookLockedY", virtualCameraLookLockedY);
}

engine::Transform* Player::Child(std::string_view name) const {
    return Common::seekChildByName(&transform(), name);
}

void Player::Awake() {
    if (EventManager* bus = EventManager::Instance()) {
        bus->On(CTEventType::CHANGE_WEAPON, CallBack(this, &Player::OnChanageWeapon));
        bus->On(CTEventType::SKILL_UPDATA, CallBack(this, &Player::OnSkillUpgrade));
        bus->On(CTEventType::PLAYRE_RESURRECT, CallBack(this, &Player::OnResurrect));
    }
}

// The subscriptions last only while the player is enabled; OnDisable drops them, so a disabled
// player gets no touches.
void Player::OnEnable() {
    auto& touch = scene().GetOrAddSystem<engine::Touch>();
    fingerUpdateSub_ = touch.fingerUpdate().Subscribe(
        this, [this](const engine::FingerPtr& f) { OnFingerUpdate(f); });
    fingerDownSub_ =
        touch.fingerDown().Subscribe(this, [this](const engine::FingerPtr& f) { OnFingerDown(f); });
    fingerUpSub_ =
        touch.fingerUp().Subscribe(this, [this](const engine::FingerPtr& f) { OnFingerUp(f); });
}

void Player::OnDisable() {
    fingerUpdateSub_.Reset();
    fingerDownSub_.Reset();
    fingerUpSub_.Reset();
    // OnEnable does not start the sway again; that takes another call of PlayIdleEffect.
    StopIdleEffect();
}

void Player::OnDestroy() {
    BaseBehaviour::OnDestroy();
    // Mirrors the three On calls in Awake, with each callback built from the same object and
    // method. An event added there needs its Off here, or the bus would keep a callback to a
    // destroyed player.
    if (EventManager* bus = EventManager::Existing()) {
        bus->Off(CTEventType::CHANGE_WEAPON, CallBack(this, &Player::OnChanageWeapon));
        bus->Off(CTEventType::SKILL_UPDATA, CallBack(this, &Player::OnSkillUpgrade));
        bus->Off(CTEventType::PLAYRE_RESURRECT, CallBack(this, &Player::OnResurrect));
    }
}

// The scene's main camera stands in before Start has set mainCamera, and also if that camera has
// since been destroyed.
engine::Camera* Player::AimCamera() const {
    if (engine::Camera* c = mainCamera.Get()) return c;
    return engine::Camera::Main(scene());
}

void Player::Start() {
    Actor::Start();
    // The scene's main camera draws the world; a "Main Camera" of the template's own wins.
    if (engine::Transform* cam = Child("Main Camera"))
        mainCamera = cam->sceneObject().GetComponent<engine::Camera>();
    if (!mainCamera) mainCamera = engine::Camera::Main(scene());
    virtualCamera = sceneObject().GetComponentInChildren<engine::VirtualCamera>(true);
    gunTf = Child("gun");
    directionalLight = Child("Main_Directional Light");
    if (gunTf) {
        weapon.gunAnimator = gunTf->sceneObject().GetComponentInChildren<engine::Animator>(true);
        // Stored in the player's own space, so it stays valid as the player turns.
        aim.gunLocalForwardStart = transform().InverseTransformDirection(gunTf->forward());
    }
    if (engine::Camera* cam = mainCamera.Get()) {
        // The range is meant for a screen 720 wide: at 1440 it doubles. It is scaled in place, so
        // running this twice would scale it twice.
        aim.touchToleranceRange *= static_cast<float>(cam->screenWidth()) / 720.0f;
        // The hand model is drawn by the weapon camera only, over the world.
        cam->cullingMask &= ~engine::Layers::Mask("FirstPersonWeapon");
    }
    PlayerEffects::RegisterMaterials();
    if (DataManager* data = DataManager::Instance()) weapon.AddHandWeapon(data->UseWeaponID());
    ScreenAdaptation();
}

void Player::ScreenAdaptation() {
    engine::Camera* cam = AimCamera();
    if (!cam || cam->screenWidth() <= 0) return;
    const float ratio = static_cast<float>(cam->screenHeight()) / cam->screenWidth();
    // Screens taller than 16:9 get a wider view, others keep _fieldOfView. At 1080 by 2400 the
    // ratio is 2.222, which is 0.444 above 1.778; half of that gives a factor of 1.222, so 60
    // becomes about 73.3.
    cam->fieldOfView = _fieldOfView * std::max(1.0f, (ratio - 16.0f / 9.0f) * 0.5f + 1.0f);
}

// A standPathPoint that is already set is kept. Otherwise the route starts at the first child of
// "Path" under the buildings node, and if that is missing too, the player is not moved.
void Player::Reinit() {
    if (!standPathPoint) {
        GameRun* game = GameRun::Current();
        engine::SceneObject* node = game ? game->buildingsNode.Get() : nullptr;
        engine::Transform* path =
            node ? TransformExtensions::GetChildByName(&node->transform(), "Path") : nullptr;
        if (path && path->childCount() > 0)
            standPathPoint = path->GetChild(0)->sceneObject().GetComponent<PathPoint>();
    }
    if (PathPoint* p = standPathPoint.Get()) transform().SetPosition(p->transform().position());
    // The gun's rhythm and the look for the nearest enemy start as the player is placed, not
    // when it was made, so a level plays the same however it was reached.
    weapon.shootTime = 0;
    aim.lookNearestEnemyTime = 0;
    if (directionalLight) {
        GameRun* game = GameRun::Current();
        Level* level = game ? game->levelCur.Get() : nullptr;
        // Without a current level the light is switched off.
        directionalLight->sceneObject().SetActive(level && level->isOpenLight);
    }
    // Has to follow the placement above, because the sway takes the current height and angles as
    // its centre.
    PlayIdleEffect();
}

// Two endless sequences, one for height and one for angle, each lasting 8T. The middle leg covers
// twice the distance in twice the time, so the speed is even: with y0 = 1, offset 0.1 and T = 0.5,
// height goes to 1.1 in 1 s, to 0.9 in 2 s and back to 1 in 1 s.
void Player::PlayIdleEffect() {
    if (hasIdleEffect) return;
    auto& te = engine::TweenEngine::Of(scene());
    const float T = idleEffectTimeScale;
    const float y0 = transform().position().y;
    const Vec3 e0 = transform().localEulerAngles();
    engine::SequenceHandle a = te.NewSequence();
    a.Append(te.MoveY(transform(), y0 + idleEffectYOffset, 2 * T).SetEase(engine::Ease::Linear));
    a.Append(te.MoveY(transform(), y0 - idleEffectYOffset, 4 * T).SetEase(engine::Ease::Linear));
    a.Append(te.MoveY(transform(), y0, 2 * T).SetEase(engine::Ease::Linear));
    a.SetLoops(-1).SetTarget(engine::Handle<engine::Object>(&sceneObject())).SetOwner(this);
    const Vec3 up = Vec3::Up() * idleEffectAngleOffset;
    engine::SequenceHandle b = te.NewSequence();
    b.Append(te.LocalRotate(transform(), e0 + up, 2 * T, engine::RotateMode::Euler)
                 .SetEase(engine::Ease::Linear));
    b.Append(te.LocalRotate(transform(), e0 - up, 4 * T, engine::RotateMode::Euler)
                 .SetEase(engine::Ease::Linear));
    b.Append(te.LocalRotate(transform(), e0, 2 * T, engine::RotateMode::Euler)
                 .SetEase(engine::Ease::Linear));
    b.SetLoops(-1).SetTarget(engine::Handle<engine::Object>(&sceneObject())).SetOwner(this);
    tweenList.push_back(a);
    tweenList.push_back(b);
    idleEffectSeq = {a, b};
    hasIdleEffect = true;
}

// Reaches further than the two sequences: the last call kills the tweens on the player's
// transform, whoever started them. The early return spares them when no sway is running. Position
// and angles are not written back here.
void Player::StopIdleEffect() {
    if (!hasIdleEffect) return;
    idleEffectSeq[0].Kill();
    idleEffectSeq[1].Kill();
    idleEffectSeq = {};
    hasIdleEffect = false;
    auto& te = engine::TweenEngine::Of(scene());
    te.PauseTweensOf(engine::Handle<engine::Object>(&sceneObject()));
    te.KillTweensOf(transform());
}

void Player::SetState(ActorState state) {
    // Gliding is refused, and entering the current state again does nothing. The effects below
    // therefore run once per entry: a second hit on a dead player does not tip the camera again.
    if (state == ActorState::Gliding || state == m_state) return;
    m_state = state;
    switch (state) {
        case ActorState::Idle:
            if (PathPoint* p = standPathPoint.Get()) BrokenDoor(p);
            break;
        case ActorState::Win:
            PlayWinEffect();
            PlayIdleEffect();
            break;
        case ActorState::Dead: {
            if (gunTf) gunTf->sceneObject().SetActive(false);
            // The camera's targets are dropped before TipCamera tweens its transform, so that
            // tracking does not pull against the tilt.
            if (engine::VirtualCamera* vc = virtualCamera.Get()) {
                vc->lookAt = nullptr;
                vc->follow = nullptr;
            }
            TipCamera(75, -1, 1.0f);
            break;
        }
        default:
            break;
    }
}

// The view tips over sideways (death) or back up (resurrection), and sinks or rises by one
// unit when there is ground below the player.
void Player::TipCamera(float roll, float height, float seconds) {
    engine::VirtualCamera* vc = virtualCamera.Get();
    if (!vc) return;
    auto& te = engine::TweenEngine::Of(scene());
    engine::Transform& ct = vc->transform();
    // The goal is relative to the present angles, so the 75 of a finished death tilt is cancelled
    // by the -75 of OnResurrect.
    tweenList.push_back(te.LocalRotate(ct, ct.localEulerAngles() + Vec3{0, 0, roll}, seconds,
                                       engine::RotateMode::Euler)
                            .SetOwner(this));
    // The ray starts one unit above the player and is two long, so ground counts down to one unit
    // below the player's position.
    if (engine::Physics::Raycast(scene(), transform().position() + Vec3::Up(), -Vec3::Up(), 2.0f))
        tweenList.push_back(te.MoveY(ct, ct.position().y + height, seconds).SetOwner(this));
}

void Player::PlayWinEffect() {
    PlayerEffects::Spawn(scene(), PlayerEffects::WinEffectPath(), Child("WinEffect"), 1.0f);
}

void Player::Update() {
    if (m_state == ActorState::Dead) return;
    const float dt = scene().time().deltaTime;
    weapon.StopGatlingAnim();
    // Comes before weapon.Tick so that the weapon sees the flag as the stop leaves it. Since
    // aim.Update runs last, Tick otherwise works with the isShooting of the frame before.
    if (GameRun::CurrentState() == GameState::End) aim.StopShoot();
    route.Update(dt);
    weapon.Tick(dt, aim.isShooting);
    aim.Update(dt);
}

void Player::FixedUpdate() {
    route.FixedUpdate();
}

void Player::OnTriggerEnter(engine::Collider& other) {
    engine::SceneObject& o = other.sceneObject();
    // Tested ahead of the state check below, so a missile kills outside Gaming and during the
    // second after a resurrection too.
    if (o.layer() == engine::Layers::NameToLayer("Prop") && o.CompareTag("Missile")) {
        PropReactions::React("Missile", o, "Explosion");
        SetState(ActorState::Dead);
        return;
    }
    // From here on, contacts count only during play and once the grace second set by OnResurrect
    // is over.
    if (GameRun::CurrentState() != GameState::Gaming || isResurrecting) return;
    if (o.layer() == engine::Layers::NameToLayer("Enemy")) {
        Enemy* e = Enemy::OfCollider(other);
        if (e && e->m_state != ActorState::Dead) SetState(ActorState::Dead);
        return;
    }
    if (o.layer() == engine::Layers::NameToLayer("Obstacle")) {
        engine::Rigidbody* rb = o.GetComponent<engine::Rigidbody>();
        if (rb && !rb->isKinematic()) {
            const Vec3 dir = (o.transform().position() - transform().position()).Normalized();
            // Multiplying by mass makes the push equal for light and heavy bodies: a mass of 3
            // gets an impulse of 30, which is a speed change of 10.
            rb->AddForce(dir * (rb->mass() * 10.0f), engine::ForceMode::Impulse);
        }
    }
}

void Player::OnResurrect(const EventArgs&) {
    TipCamera(-75, 1, 0.5f);
    if (PathPoint* p = standPathPoint.Get()) {
        engine::Transform* head = Child("headTop");
        // Living enemies of the current point are struck as the player returns. The hit point is
        // the ground below "headTop"; if that child is missing or the ray finds nothing within
        // playerHight, it is the player's own position.
        for (auto& h : p->GetAllEnemy()) {
            Enemy* e = h.Get();
            if (!e || e->m_state == ActorState::Dead) continue;
            Vec3 point = transform().position();
            engine::RaycastHit hit;
            if (head &&
                engine::Physics::Raycast(scene(), head->position(), -Vec3::Up(), hit, playerHight))
                point = hit.point;
            e->HarmByPlayer(point, 10, 999, 1000);
        }
    }
    SetState(ActorState::Idle);
    if (gunTf) gunTf->sceneObject().SetActive(true);
    if (GameRun* g = GameRun::Current()) g->SetState(GameState::Gaming);
    // Keeps enemy contacts from killing the player for one second, so an enemy still touching does
    // not end the new life at once.
    isResurrecting = true;
    routines.push_back(BehaviourExtensions::Delay(this, 1.0f, [this] { isResurrecting = false; }));
}

// Event data that does not read as a weapon change is ignored.
void Player::OnChanageWeapon(const EventArgs& data) {
    if (const auto e = Events::ReadChangeWeapon(data)) weapon.AddHandWeapon(e->weaponId);
}

// Refreshes the attributes of the weapon in use without adding it to the hand again.
void Player::OnSkillUpgrade(const EventArgs&) {
    if (DataManager* data = DataManager::Instance()) weapon.SetWeaponAttribute(data->UseWeaponID());
}

// The shot is tied to the animation's "shoot_finish" event. The state check matters because a clip
// may still send it after the player has died.
void Player::OnAnimationEventListener(std::string_view eventName) {
    if (m_state != ActorState::Dead && eventName == "shoot_finish") weapon.Shoot();
}

// Silent without a DataManager, with AudioOpen other than 1, or without an AudioSource on the
// player.
void Player::PlayHitIronSound() {
    DataManager* data = DataManager::Instance();
    if (!data || data->AudioOpen() != 1) return;
    if (auto* src = GetComponent<engine::AudioSource>()) src->Play();
}

// Zeroes the yaw after the frame's updates have had their turn. Pitch and roll pass through, so
// the roll set by TipCamera survives the lock.
void Player::LateUpdate() {
    engine::VirtualCamera* vc = virtualCamera.Get();
    if (!vc || !virtualCameraLookLockedY) return;
    const Vec3 e = vc->transform().localEulerAngles();
    vc->transform().SetLocalEulerAngles({e.x, 0, e.z});
}
