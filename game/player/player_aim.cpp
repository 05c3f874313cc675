/*
 * Turns finger input into a firing state, a gun direction and an enemy for the player and camera
 * to face. The finger handlers keep touchFinger and isShooting; Update then picks a target, turns
 * body and camera towards it, and either aims the gun or eases it back to rest. Aim also serves
 * the weapon at the moment of a shot and needs touchFinger, without which the direction is zero.
 * For weapons that draw first, a delayed routine keeps this state for a short while after release,
 * and a new press cancels that routine.
 */
#include "game/player/player_aim.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include "engine/core/layers.h"
#include "engine/core/scene.h"
#include "engine/physics/physics_queries.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_system.h"
#include "game/base/behaviour_extensions.h"
#include "game/base/common.h"
#include "game/base/events.h"
#include "game/base/game_run.h"
#include "game/enemies/enemy.h"
#include "game/level/path_point.h"
#include "game/player/enemy_queries.h"
#include "game/player/player.h"
#include "game/player/projectiles/bullet.h"
#include "game/player/weapon_mount.h"

using engine::Vec3;

namespace {
// Climbs from the object itself to the root and compares type names as text; a null object gives
// false.
bool HasComponentAbove(engine::SceneObject* o, const char* typeName) {
    for (engine::Transform* t = o ? &o->transform() : nullptr; t; t = t->parent()) {
        for (const auto& c : t->sceneObject().components()) {
            if (std::strcmp(c->TypeName(), typeName) == 0) return true;
        }
    }
    return false;
}

// Degrees between two vectors, as the engine's vector angle gives them.
float AngleDeg(const Vec3& a, const Vec3& b) {
    const float m = std::sqrt(a.SqrMagnitude() * b.SqrMagnitude());
    if (m < 1e-15f) return 0;
    // Rounding can push the quotient just past 1, where acos yields NaN.
    const float c = std::clamp(engine::Dot(a, b) / m, -1.0f, 1.0f);
    return std::acos(c) * 180.0f / std::numbers::pi_v<float>;
}

// A nail that is prepared supplies its finished mask; before that the mask is built here from its
// layer names. Aim uses it for its last probe and its fallback ray.
int NailCollisionLayers(engine::Transform* bullet) {
    if (Bullet* nail = bullet ? bullet->sceneObject().GetComponent<Bullet>() : nullptr) {
        if (nail->prepared()) return nail->collisionMask();
        int mask = 0;
        for (const std::string& name : nail->collisionLayers)
            mask |= engine::Layers::Mask(name);
        return mask;
    }
    // Without a nail model in the gun, nails hit the world's solid layers.
    return engine::Layers::Mask("Default") | engine::Layers::Mask("Enemy") |
           engine::Layers::Mask("Obstacle") | engine::Layers::Mask("Ground") |
           engine::Layers::Mask("Prop") | engine::Layers::Mask("NailedNail");
}
}  // namespace

void PlayerAim::OnFingerDown(const engine::FingerPtr& finger) {
    if (!finger) return;
    // The settings close on a touch that began off the UI, or on one whose topmost UI hit has no
    // "SetUp" at or above it. A UI touch with no hits leaves them open.
    bool closeSetup = !finger->startedOverUi;
    if (!closeSetup) {
        if (auto* ui = p_.scene().GetSystem<engine::ui::UiSystem>()) {
            auto hits = ui->events().RaycastAll(finger->screenPosition);
            if (!hits.empty() && !HasComponentAbove(hits.front().object.Get(), "SetUp"))
                closeSetup = true;
        }
    }
    if (closeSetup) Events::Signal<CTEventType::SETUP_CLOSE>();
    if (finger->startedOverUi) return;
    GameRun* game = GameRun::Current();
    // The touch that starts the game is not used up here: the state is read again below, so it can
    // also count as the first click.
    if (game && game->GetState() == GameState::None) {
        game->SetState(GameState::Gaming);
        Events::Signal<CTEventType::START_GAME>();
    }
    if (GameRun::CurrentState() == GameState::Gaming && p_.m_state != ActorState::Dead) {
        p_.StopIdleEffect();
        // The first click returns before isShooting is set, so pressing to start does not also
        // fire.
        if (!isFirstClick) {
            isFirstClick = true;
            return;
        }
        // A press during a delayed stop must cancel it, or the old routine would clear isShooting
        // and touchFinger under the new hold.
        if (stopShootRoutine) {
            p_.scene().routines().Stop(stopShootRoutine);
            stopShootRoutine = {};
        }
        isShooting = true;
    }
    touchFinger = finger;
}

void PlayerAim::OnFingerUp(const engine::FingerPtr&) {
    StopShoot();
}

void PlayerAim::OnFingerUpdate(const engine::FingerPtr& finger) {
    if (!finger || finger->startedOverUi || GameRun::CurrentState() != GameState::Gaming) return;
    if (p_.m_state == ActorState::JumpUp || p_.m_state == ActorState::Dead ||
        p_.m_state == ActorState::Boarding)
        return;
    touchFinger = finger;
}

void PlayerAim::BeginShoot() {
    if (stopShootRoutine) {
        p_.scene().routines().Stop(stopShootRoutine);
        stopShootRoutine = {};
    }
    isShooting = true;
}

void PlayerAim::StopShoot() {
    // The wait before the gun returns to rest starts here and is counted down in GunRestOrAim.
    auto stop = [this] {
        isShooting = false;
        touchFinger = nullptr;
        gunShootToIdleWaitingTimeRemind = gunShootToIdleWaitingTime;
    };
    // The shot of such a weapon comes from its animation, later than the press. Clearing
    // touchFinger at once would leave Aim with a zero direction for an arrow still being drawn.
    if (WeaponMounts::Of(p_.weapon.weaponType).drawsFirst) {
        if (stopShootRoutine) return;  // one pending stop is enough
        stopShootRoutine = BehaviourExtensions::Delay(&p_, delayStopShootTime, [this, stop] {
            stopShootRoutine = {};
            stop();
        });
        p_.routines.push_back(stopShootRoutine);
    } else {
        stop();
    }
}

// Tries the probes in order and takes the first hit. The result runs from the nail's origin to the
// target and is not normalized, so callers that need a unit vector must normalize it.
engine::Vec3 PlayerAim::Aim() {
    if (!touchFinger) return {};
    engine::Camera* cam = p_.AimCamera();
    if (!cam) return {};
    engine::Transform* b = p_.Child("Bullet");
    const Vec3 origin =
        b ? b->position() : (p_.gunTf ? p_.gunTf->position() : p_.transform().position());
    const int nailLayers = NailCollisionLayers(b);
    const engine::Vec2 s = touchFinger->screenPosition;
    const float t = touchToleranceRange;
    // The finger itself, four points at half the tolerance, four at the full tolerance, then the
    // finger again. With s = (100, 200) and t = 3 the second probe is (98.5, 200) and the sixth
    // (97, 200). The first nine test the Enemy layer alone, so an enemy close to the finger wins
    // over a wall right under it; the tenth accepts whatever a nail can hit.
    const engine::Vec2 probes[10] = {s,
                                     {s.x - t / 2, s.y},
                                     {s.x + t / 2, s.y},
                                     {s.x, s.y - t / 2},
                                     {s.x, s.y + t / 2},
                                     {s.x - t, s.y},
                                     {s.x + t, s.y},
                                     {s.x, s.y - t},
                                     {s.x, s.y + t},
                                     s};
    const Vec3 camPos = cam->transform().position();
    const int enemyMask = engine::Layers::Mask("Enemy");
    Vec3 direction;
    bool found = false;
    for (int i = 0; i < 10 && !found; ++i) {
        const engine::ViewRay r = cam->ScreenPointToRay(probes[i]);
        engine::RaycastHit hit;
        if (engine::Physics::Raycast(p_.scene(), camPos, r.direction, hit, touchShootCheckDist,
                                     i < 9 ? enemyMask : nailLayers)) {
            direction = hit.point - origin;
            found = true;
        }
    }
    // With no hit in range, aim at the point touchShootCheckDist along the finger's ray, then
    // correct it if the gun's own ray meets a surface.
    if (!found) {
        const engine::ViewRay r = cam->ScreenPointToRay(s);
        direction = r.origin + r.direction * touchShootCheckDist - origin;
        // The gun sits beside the camera: aim at the point of the surface seen under the finger.
        const Vec3 gunPos = p_.gunTf ? p_.gunTf->position() : origin;
        engine::RaycastHit hit;
        Vec3 meet;
        if (engine::Physics::Raycast(p_.scene(), gunPos, direction, hit, touchShootCheckDist,
                                     nailLayers) &&
            intersectionOfRayAndFace(r, hit.normal, hit.point, meet))
            direction = meet - origin;
    }
    if (p_.gunTf && direction.SqrMagnitude() > 1e-12f)
        p_.gunTf->SetRotation(engine::Quat::LookRotation(direction.Normalized()));
    return direction;
}

// Finds where the ray meets the plane through Point; ray.direction must have unit length. From
// origin (0, 0, 0) along (0, 0, 1), with normal (0, 0, -1) and Point (3, 0, 4), d has length 5 and
// a = (-0.8 * 5) / -1 = 4, so ret is (0, 0, 4). A negative a means the plane lies behind the
// origin.
bool PlayerAim::intersectionOfRayAndFace(const engine::ViewRay& ray, Vec3 normal, Vec3 Point,
                                         Vec3& ret) {
    // A ray parallel to the plane has no single meeting point, and the division below would be by
    // zero.
    if (engine::Dot(normal, ray.direction) == 0) {
        ret = {};
        return false;
    }
    const Vec3 d = Point - ray.origin;
    const float toRad = std::numbers::pi_v<float> / 180.0f;
    const float alpha = AngleDeg(normal, d) * toRad;
    const float beta = AngleDeg(ray.direction, normal) * toRad;
    const float a = std::cos(alpha) * d.Magnitude() / std::cos(beta);
    ret = ray.origin + ray.direction * a;
    return true;
}

// An idle player measures from itself among the current point's enemies. On the move the range is
// measured from the next point instead, since the player has not arrived there yet. Other states
// give null.
Enemy* PlayerAim::GetNearestEnemy(float range) const {
    PathPoint* p = p_.standPathPoint.Get();
    if (!p) return nullptr;
    if (p_.m_state == ActorState::Idle) return p->GetNearestEnemy(p_.transform(), range);
    if (p_.m_state == ActorState::Running || p_.m_state == ActorState::JumpUp) {
        PathPoint* next = p->nextPathPoint.Get();
        return next ? next->GetNearestEnemy(next->transform(), range) : nullptr;
    }
    return nullptr;
}

void PlayerAim::LookTargetChoice(float dt) {
    if (Enemy* e = lookToEnemy.Get(); e && e->m_state == ActorState::Dead) lookToEnemy = nullptr;
    lookNearestEnemyTime += dt;
    // The search is throttled, but a dead target is dropped on each call. With steps of 0.2 and an
    // interval of 0.5, the third call searches and the timer restarts from 0.
    if (lookNearestEnemyTime < lookNearestEnemyInterval) return;
    lookNearestEnemyTime = 0;
    Enemy* target = lookToEnemy.Get();
    Enemy* candidate = nullptr;
    if (target) {
        const float d = engine::Distance(target->transform().position(), p_.transform().position());
        // A target at LookToEnemyMaxDis or beyond can be replaced by an enemy at almost any range.
        // A closer one, say at 12, gives way only to an enemy within lookNearestEnemyDist; if the
        // nearest is at 8, the candidate is null and the target stays.
        candidate = GetNearestEnemy(d >= LookToEnemyMaxDis ? 10000.0f : lookNearestEnemyDist);
    } else {
        candidate = bossEnemy ? bossEnemy.Get() : GetNearestEnemy(10000);
        if (candidate && EnemyQueries::IsBoss(*candidate)) bossEnemy = candidate;
    }
    if (!candidate) return;
    if (!target) {
        lookToEnemy = candidate;
    } else if (EnemyQueries::IsBoss(*target)) {
        // Soldiers near the player are preferred to the boss.
        if (Enemy* near = GetNearestEnemy(lookNearestEnemyDist)) lookToEnemy = near;
    } else {
        lookToEnemy = candidate;
    }
}

void PlayerAim::TurnToTarget(float dt) {
    Enemy* target = lookToEnemy.Get();
    if (!target || GameRun::CurrentState() != GameState::Gaming) return;
    PathPoint* p = p_.standPathPoint.Get();
    const bool moving = p_.m_state == ActorState::Running || p_.m_state == ActorState::JumpUp;
    // While moving, a point with either setting governs the view, so this turn must not compete
    // with it.
    if (moving && p && (p->isLookToMoveDirection || p->lookToTranformInMoving)) return;
    // The clamp keeps a long frame from overshooting the target: dt = 0.02 gives k = 0.07 when
    // locked, while dt = 0.5 gives 1 instead of 1.75.
    const float k = engine::Clamp01(p_.virtualCameraLookLockedY ? dt * 3.5f : dt);
    Vec3 h = target->transform().position() - p_.transform().position();
    // Dropping the height keeps the body upright; the camera below does its own tilting.
    h.y = 0;
    if (h.SqrMagnitude() > 1e-8f) {
        const Vec3 f = engine::Lerp(p_.transform().forward(), h.Normalized(), k);
        if (f.SqrMagnitude() > 1e-8f) p_.transform().SetRotation(engine::Quat::LookRotation(f));
    }
    engine::VirtualCamera* vc = p_.virtualCamera.Get();
    if (!vc) return;
    engine::Transform& ct = vc->transform();
    Vec3 want;
    if (target->m_state != ActorState::Dead) {
        const Vec3 aimAt = EnemyQueries::GetLegCount(*target) > 0
                               ? EnemyQueries::HeartPosition(*target)
                               : target->transform().position();
        want = (aimAt - ct.position()).Normalized();
    } else {
        want = p_.transform().forward();
    }
    // Once the target is dead the camera eases back to the body's forward direction.
    const Vec3 cf = engine::Lerp(ct.forward(), want, k);
    if (cf.SqrMagnitude() > 1e-8f) ct.SetRotation(engine::Quat::LookRotation(cf));
}

void PlayerAim::GunRestOrAim(float dt) {
    if (isShooting) {
        Aim();
        return;
    }
    gunShootToIdleWaitingTimeRemind -= dt;
    if (gunShootToIdleWaitingTimeRemind >= 0 || !p_.gunTf) return;
    // The rest direction is stored in the player's space, so the gun settles correctly whichever
    // way the body faces.
    const Vec3 rest = p_.transform().TransformDirection(gunLocalForwardStart);
    const Vec3 f = engine::Lerp(p_.gunTf->forward(), rest, engine::Clamp01(dt));
    if (f.SqrMagnitude() > 1e-8f)
        p_.gunTf->SetRotation(engine::Quat::LookRotation(f, p_.transform().up()));
}

// The body turns before the gun is handled, because the rest direction is derived from the
// player's current rotation.
void PlayerAim::Update(float dt) {
    LookTargetChoice(dt);
    TurnToTarget(dt);
    GunRestOrAim(dt);
}
