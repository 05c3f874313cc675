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
#include "game/base/game_run.h"
#include "game/data/data_manager.h"
#include "game/enemies/enemy.h"
#include "game/level/level.h"
#include "game/level/path_point.h"
#include "game/player/player_effects.h"
#include "game/player/projectiles/prop_reactions.h"

using engine::Vec3;

void Player::Reflect(engine::FieldVisitor& v) {
    Actor::Reflect(v);
    v.Field("LookToEnemyMaxDis", LookToEnemyMaxDis);
    v.Field("NoEnemiesWithinMaxDisc", approachEnemySettings.NoEnemiesWithinMaxDisc);
    v.Field("MoveToEnemyDistance", approachEnemySettings.MoveToEnemyDistance);
    v.Field("MoveSpeed", approachEnemySettings.MoveSpeed);
    v.Field("approachJumpHighestPointOffset", approachEnemySettings.jumpHighestPointOffset);
    v.Field("lookNearestEnemyInterval", lookNearestEnemyInterval);
    v.Field("lookNearestEnemyDist", lookNearestEnemyDist);
    v.Field("lookToTargetSpeedInMoving", lookToTargetSpeedInMoving);
    v.Field("idleEffectTimeScale", idleEffectTimeScale);
    v.Field("idleEffectYOffset", idleEffectYOffset);
    v.Field("idleEffectAngleOffset", idleEffectAngleOffset);
    v.Field("touchShootCheckDist", touchShootCheckDist);
    v.Field("gunShootToIdleWaitingTime", gunShootToIdleWaitingTime);
    v.Field("touchToleranceRange", touchToleranceRange);
    v.Field("delayStopShootTime", delayStopShootTime);
    v.Field("_fieldOfView", _fieldOfView);
    v.Field("playerHight", playerHight);
    v.Field("virtualCameraLookLockedY", virtualCameraLookLockedY);
}

engine::Transform* Player::Child(std::string_view name) const {
    return Common::seekChildByName(&transform(), name);
}

namespace {
GameState CurrentGameState() {
    GameRun* g = GameRun::Current();
    return g ? g->GetState() : GameState::None;
}
}  // namespace

void Player::Awake() {
    if (EventManager* bus = EventManager::Instance()) {
        bus->On(CTEventType::CHANGE_WEAPON, CallBack(this, &Player::OnChanageWeapon));
        bus->On(CTEventType::SKILL_UPDATA, CallBack(this, &Player::OnSkillUpgrade));
        bus->On(CTEventType::PLAYRE_RESURRECT, CallBack(this, &Player::OnResurrect));
    }
}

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
    StopIdleEffect();
}

void Player::OnDestroy() {
    BaseBehaviour::OnDestroy();
    if (EventManager* bus = EventManager::Existing()) {
        bus->Off(CTEventType::CHANGE_WEAPON, CallBack(this, &Player::OnChanageWeapon));
        bus->Off(CTEventType::SKILL_UPDATA, CallBack(this, &Player::OnSkillUpgrade));
        bus->Off(CTEventType::PLAYRE_RESURRECT, CallBack(this, &Player::OnResurrect));
    }
}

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
        gunAnimator = gunTf->sceneObject().GetComponentInChildren<engine::Animator>(true);
        gunLocalForwardStart = transform().InverseTransformDirection(gunTf->forward());
    }
    if (engine::Camera* cam = mainCamera.Get()) {
        touchToleranceRange *= static_cast<float>(cam->screenWidth()) / 720.0f;
        // The hand model is drawn by the weapon camera only, over the world.
        cam->cullingMask &= ~engine::Layers::Mask("FirstPersonWeapon");
    }
    PlayerEffects::RegisterMaterials();
    if (DataManager* data = DataManager::Instance()) AddHandWeapon(data->UseWeaponID());
    ScreenAdaptation();
}

void Player::ScreenAdaptation() {
    engine::Camera* cam = AimCamera();
    if (!cam || cam->screenWidth() <= 0) return;
    const float ratio = static_cast<float>(cam->screenHeight()) / cam->screenWidth();
    cam->fieldOfView = _fieldOfView * std::max(1.0f, (ratio - 16.0f / 9.0f) * 0.5f + 1.0f);
}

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
    shootTime = 0;
    lookNearestEnemyTime = 0;
    if (directionalLight) {
        GameRun* game = GameRun::Current();
        Level* level = game ? game->levelCur.Get() : nullptr;
        directionalLight->sceneObject().SetActive(level && level->isOpenLight);
    }
    PlayIdleEffect();
}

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
    tweenList.push_back(te.LocalRotate(ct, ct.localEulerAngles() + Vec3{0, 0, roll}, seconds,
                                       engine::RotateMode::Euler)
                            .SetOwner(this));
    if (engine::Physics::Raycast(scene(), transform().position() + Vec3::Up(), -Vec3::Up(), 2.0f))
        tweenList.push_back(te.MoveY(ct, ct.position().y + height, seconds).SetOwner(this));
}

void Player::PlayWinEffect() {
    PlayerEffects::Spawn(scene(), PlayerEffects::WinEffectPath(), Child("WinEffect"), 1.0f);
}

void Player::Update() {
    if (m_state == ActorState::Dead) return;
    const float dt = scene().time().deltaTime;
    StopGatlingAnim();
    const GameState gs = CurrentGameState();
    if (gs == GameState::End) StopShoot();
    if (gs == GameState::Gaming && m_state == ActorState::Idle) {
        RouteStep(dt);
    } else if (m_state == ActorState::JumpUp) {
        PathPoint* p = standPathPoint.Get();
        PathPoint* next = p ? p->nextPathPoint.Get() : nullptr;
        if (p && next && p->isShakeScreen &&
            engine::Distance(transform().position(), next->transform().position()) < 0.3f)
            LandingShake();
    }
    shootTime += dt;
    if (shootTime >= shootInterval && isShooting) {
        shootTime = 0;
        if (weaponType == WeaponType::BowArrow)
            ReadyShoot();
        else
            Shoot();
    }
    LookTargetChoice(dt);
    TurnToTarget(dt);
    GunRestOrAim(dt);
}

void Player::RouteStep(float dt) {
    PathPoint* p = standPathPoint.Get();
    if (!p) return;
    if (p->IsAllEnemyDie()) {
        p->moveDelayTime -= dt;
        PathPoint* next = p->nextPathPoint.Get();
        if (!next) {
            SetState(ActorState::Win);
        } else if (p->moveDelayTime <= 0) {
            if (p->moveType == PathPoint::MoveType::Jump)
                JumpToNext();
            else
                SetState(ActorState::Running);
        }
        return;
    }
    if (!GetNearestEnemy(approachEnemySettings.NoEnemiesWithinMaxDisc) && !p->isApproaching) {
        p->isApproaching = true;
        routines.push_back(BehaviourExtensions::Delay(this, 0.02f, [this] {
            if (Enemy* e = GetNearestEnemy(10000)) ApproachEnemy(e);
        }));
    }
}

void Player::JumpToNext() {
    PathPoint* p = standPathPoint.Get();
    PathPoint* next = p ? p->nextPathPoint.Get() : nullptr;
    if (!next) return;
    const Vec3 p0 = transform().position();
    const Vec3 p2 = next->transform().position();
    const engine::Vec2 o = p->jumpHighestPointOffset;
    const Vec3 p1{(p0.x + p2.x) * o.x, std::max(p0.y, p2.y) + o.y, (p0.z + p2.z) * o.x};
    const float length = engine::Distance(p1, p0) + engine::Distance(p2, p1);
    const float s = p->moveSpeed != 0 ? p->moveSpeed : speed;
    const float duration = s > 0 ? length / s : 0.0f;
    StopIdleEffect();
    auto& te = engine::TweenEngine::Of(scene());
    engine::PathOptions opts;
    opts.type = engine::PathType::CatmullRom;
    opts.resolution = 10;
    engine::Handle<PathPoint> leaving = p;
    engine::TweenHandle path = te.Path(transform(), {p0, p1, p2}, duration, opts)
                                   .SetEase(engine::Ease::InOutQuad)
                                   .SetOwner(this)
                                   .OnComplete([this, leaving] {
                                       PathPoint* left = leaving.Get();
                                       if (!left) return;
                                       left->isApproaching = false;
                                       standPathPoint = left->nextPathPoint;
                                       SetState(ActorState::Idle);
                                   });
    SetState(ActorState::JumpUp);
    tweenList.push_back(path);
}

void Player::LandingShake() {
    PathPoint* p = standPathPoint.Get();
    engine::VirtualCamera* vc = virtualCamera.Get();
    if (!p || !vc) return;
    p->isShakeScreen = false;
    vc->lookAt = nullptr;
    engine::Transform& ct = vc->transform();
    const Vec3 e = ct.localEulerAngles();
    const float r = static_cast<float>(engine::GlobalRandom().Range(6, 9));
    auto& te = engine::TweenEngine::Of(scene());
    engine::SequenceHandle seq = te.NewSequence();
    seq.Append(te.LocalRotate(ct, {e.x, e.y, e.z + r}, 0.15f, engine::RotateMode::Euler));
    seq.Append(te.LocalRotate(ct, {e.x, e.y, e.z - 3}, 0.15f, engine::RotateMode::Euler));
    seq.Append(te.LocalRotate(ct, e, 0.1f, engine::RotateMode::Euler));
    seq.AppendInterval(0.5f);
    // The camera looks at the player again once the shake is over.
    engine::Handle<engine::VirtualCamera> cam = vc;
    engine::Handle<engine::SceneObject> self = &sceneObject();
    seq.AppendCallback([cam, self] {
        if (engine::VirtualCamera* c = cam.Get()) c->lookAt = self;
    });
    seq.SetOwner(this);
}

void Player::MovingLook(const Vec3& d) {
    PathPoint* p = standPathPoint.Get();
    PathPoint* next = p->nextPathPoint.Get();
    engine::SceneObject* lookTo = p->lookToTranformInMoving.Get();
    if (!p->isLookToMoveDirection && !lookTo) return;
    const float s =
        p->lookToTargetSpeedInMoving > 0 ? p->lookToTargetSpeedInMoving : lookToTargetSpeedInMoving;
    const float k = engine::Clamp01(s);
    const Vec3 pos = transform().position();
    const Vec3 look =
        p->isLookToMoveDirection ? Vec3{d.x, 0, d.z} : lookTo->transform().position() - pos;
    const Vec3 fwd = engine::Lerp(transform().forward(), look.Normalized(), k);
    if (fwd.SqrMagnitude() > 1e-8f) transform().SetRotation(engine::Quat::LookRotation(fwd));
    if (engine::VirtualCamera* vc = virtualCamera.Get()) {
        const Vec3 target = p->isLookToMoveDirection ? next->transform().position()
                                                     : lookTo->transform().position();
        engine::Transform& ct = vc->transform();
        const Vec3 aim = (target + Vec3{0, playerHight, 0} - ct.position()).Normalized();
        const Vec3 cf = engine::Lerp(ct.forward(), aim, k);
        if (cf.SqrMagnitude() > 1e-8f) ct.SetRotation(engine::Quat::LookRotation(cf));
    }
}

void Player::FixedUpdate() {
    if (m_state != ActorState::Running && m_state != ActorState::JumpUp) return;
    PathPoint* p = standPathPoint.Get();
    PathPoint* next = p ? p->nextPathPoint.Get() : nullptr;
    if (!next) return;
    const Vec3 d = next->transform().position() - transform().position();
    MovingLook(d);
    if (m_state != ActorState::Running) return;
    if (d.SqrMagnitude() < 0.01f) {
        standPathPoint = next;
        SetState(ActorState::Idle);
        return;
    }
    const float s = p->moveSpeed != 0 ? p->moveSpeed : speed;
    const float step = s * scene().time().fixedDeltaTime;
    const float dist = d.Magnitude();
    transform().SetPosition(transform().position() + d * (std::min(step, dist) / dist));
}

bool Player::ApproachEnemy(Enemy* enemy) {
    if (!enemy || enemy->m_state == ActorState::Dead) return false;
    PathPoint* cur = standPathPoint.Get();
    GameRun* game = GameRun::Current();
    if (!cur || !game) return false;
    const Vec3 pos = transform().position();
    const Vec3 to = enemy->transform().position() - pos;
    const float D = to.Magnitude();
    const Vec3 q = pos + to.Normalized() * (D - approachEnemySettings.MoveToEnemyDistance);
    if (!engine::Physics::Raycast(scene(), q + transform().up(), -transform().up(), 1.5f,
                                  engine::Layers::Mask("Ground")))
        return false;
    engine::SceneObject* o = game->GeneratePathPoint();
    PathPoint* np = o ? o->GetComponent<PathPoint>() : nullptr;
    if (!np) return false;
    o->transform().SetPosition(q);
    np->moveSpeed = cur->moveSpeed;
    np->moveType = cur->moveType;
    np->nextPathPoint = cur->nextPathPoint;
    for (auto& h : cur->GetAllEnemy()) {
        if (Enemy* e = h.Get()) {
            e->lookPathPoint = np;
            np->AddEnemy(e);
        }
    }
    cur->RemoveAllEnemy();
    cur->moveType = PathPoint::MoveType::Jump;
    cur->nextPathPoint = np;
    cur->moveSpeed = approachEnemySettings.MoveSpeed;
    cur->jumpHighestPointOffset = approachEnemySettings.jumpHighestPointOffset;
    return true;
}

void Player::BrokenDoor(PathPoint* pathPoint) {
    if (!pathPoint || !pathPoint->door || !pathPoint->doorWall) return;
    engine::Handle<PathPoint> point = pathPoint;
    routines.push_back(BehaviourExtensions::Delay(this, pathPoint->moveDelayTime, [this, point] {
        PathPoint* pp = point.Get();
        if (!pp) return;
        if (engine::SceneObject* wall = pp->doorWall.Get()) wall->SetActive(false);
        engine::SceneObject* door = pp->door.Get();
        if (!door || door->GetComponent<engine::Rigidbody>()) return;
        Common::SetLayer(door, "Ground", false);
        auto* rb = door->AddComponent<engine::Rigidbody>();
        const float a = engine::GlobalRandom().Range(-2.0f, 1.0f);
        const float b = engine::GlobalRandom().Range(0.0f, 3.0f);
        rb->AddForceAtPosition(Vec3::Forward() * pp->openforce,
                               door->transform().position() + Vec3{a, b, 0},
                               engine::ForceMode::Impulse);
        engine::Handle<engine::SceneObject> doorH = door;
        routines.push_back(BehaviourExtensions::Delay(this, 2.0f, [this, doorH] {
            engine::SceneObject* d = doorH.Get();
            if (!d) return;
            auto* r = d->GetComponent<engine::MeshRenderer>();
            const engine::MaterialPtr m = r ? r->ownMaterial(0) : nullptr;
            if (!m) {
                scene().Destroy(d);
                return;
            }
            Common::SetRenderingMode(*m, RenderingMode::Transparent);
            auto& te = engine::TweenEngine::Of(scene());
            engine::TweenHandle t = engine::TweenAlpha(te, m, 0.0f, 0.5f);
            t.SetTarget(engine::Handle<engine::Object>(d)).SetOwner(this).OnComplete([this, doorH] {
                if (engine::SceneObject* dd = doorH.Get()) scene().Destroy(dd);
            });
            tweenList.push_back(t);
        }));
    }));
}

void Player::OnTriggerEnter(engine::Collider& other) {
    engine::SceneObject& o = other.sceneObject();
    if (o.layer() == engine::Layers::NameToLayer("Prop") && o.CompareTag("Missile")) {
        PropReactions::React("Missile", o, "Explosion");
        SetState(ActorState::Dead);
        return;
    }
    if (CurrentGameState() != GameState::Gaming || isResurrecting) return;
    if (o.layer() == engine::Layers::NameToLayer("Enemy")) {
        Enemy* e = Enemy::OfCollider(other);
        if (e && e->m_state != ActorState::Dead) SetState(ActorState::Dead);
        return;
    }
    if (o.layer() == engine::Layers::NameToLayer("Obstacle")) {
        engine::Rigidbody* rb = o.GetComponent<engine::Rigidbody>();
        if (rb && !rb->isKinematic()) {
            const Vec3 dir = (o.transform().position() - transform().position()).Normalized();
            rb->AddForce(dir * (rb->mass() * 10.0f), engine::ForceMode::Impulse);
        }
    }
}

void Player::OnResurrect(const EventArgs&) {
    TipCamera(-75, 1, 0.5f);
    if (PathPoint* p = standPathPoint.Get()) {
        engine::Transform* head = Child("headTop");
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
    isResurrecting = true;
    routines.push_back(BehaviourExtensions::Delay(this, 1.0f, [this] { isResurrecting = false; }));
}

void Player::PlayHitIronSound() {
    DataManager* data = DataManager::Instance();
    if (!data || data->AudioOpen() != 1) return;
    if (auto* src = GetComponent<engine::AudioSource>()) src->Play();
}

void Player::LateUpdate() {
    engine::VirtualCamera* vc = virtualCamera.Get();
    if (!vc || !virtualCameraLookLockedY) return;
    const Vec3 e = vc->transform().localEulerAngles();
    vc->transform().SetLocalEulerAngles({e.x, 0, e.z});
}
