/*
 * Takes the player from one PathPoint to the next. While the player is idle in a running game,
 * Update waits for the point's enemies to die, then starts a run, a jump or the win; if the living
 * ones are far off, it inserts a nearer point instead. Runs are stepped in FixedUpdate and jumps
 * by a tween, and both end by advancing standPathPoint and returning to Idle, which lets Update
 * act again. Delayed work holds handles, since points and doors can vanish before it runs.
 */
#include "game/player/route_mover.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/tween_engine.h"
#include "engine/camera/virtual_camera.h"
#include "engine/core/layers.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/physics/physics_queries.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material_tweens.h"
#include "engine/render/mesh_renderer.h"
#include "game/base/behaviour_extensions.h"
#include "game/base/common.h"
#include "game/base/game_run.h"
#include "game/enemies/enemy.h"
#include "game/level/path_point.h"
#include "game/player/player.h"

using engine::Vec3;

namespace {
GameState CurrentGameState() {
    GameRun* g = GameRun::Current();
    return g ? g->GetState() : GameState::None;
}
}  // namespace

void RouteMover::Update(float dt) {
    const GameState gs = CurrentGameState();
    if (gs == GameState::Gaming && p_.m_state == ActorState::Idle) {
        RouteStep(dt);
    } else if (p_.m_state == ActorState::JumpUp) {
        // During a jump standPathPoint is still the point being left, so the shake flag comes from
        // there and the distance is measured to its next point.
        PathPoint* p = p_.standPathPoint.Get();
        PathPoint* next = p ? p->nextPathPoint.Get() : nullptr;
        if (p && next && p->isShakeScreen &&
            engine::Distance(p_.transform().position(), next->transform().position()) < 0.3f)
            LandingShake();
    }
}

void RouteMover::RouteStep(float dt) {
    PathPoint* p = p_.standPathPoint.Get();
    if (!p) return;
    if (p->IsAllEnemyDie()) {
        // The delay runs down only once the enemies are dead. A point with no next one wins at
        // once, without waiting for it.
        p->moveDelayTime -= dt;
        PathPoint* next = p->nextPathPoint.Get();
        if (!next) {
            p_.SetState(ActorState::Win);
        } else if (p->moveDelayTime <= 0) {
            if (p->moveType == PathPoint::MoveType::Jump)
                JumpToNext();
            else
                p_.SetState(ActorState::Running);
        }
        return;
    }
    if (!p_.aim.GetNearestEnemy(approachEnemySettings.NoEnemiesWithinMaxDisc) &&
        !p->isApproaching) {
        // Set before the delay, so the frames that pass in those 0.02 s do not queue a second
        // approach.
        p->isApproaching = true;
        p_.routines.push_back(BehaviourExtensions::Delay(&p_, 0.02f, [this] {
            if (Enemy* e = p_.aim.GetNearestEnemy(10000)) ApproachEnemy(e);
        }));
    }
}

void RouteMover::JumpToNext() {
    PathPoint* p = p_.standPathPoint.Get();
    PathPoint* next = p ? p->nextPathPoint.Get() : nullptr;
    if (!next) return;
    const Vec3 p0 = p_.transform().position();
    const Vec3 p2 = next->transform().position();
    const engine::Vec2 o = p->jumpHighestPointOffset;
    // With an offset of (0.5, 2), a jump from (0, 0, 0) to (10, 0, 0) passes through (5, 2, 0):
    // 0.5 of the summed ends is their midpoint, and 2 is added to the higher end. The two straight
    // legs measure about 10.8, which at speed 20 takes about 0.54 s.
    const Vec3 p1{(p0.x + p2.x) * o.x, std::max(p0.y, p2.y) + o.y, (p0.z + p2.z) * o.x};
    const float length = engine::Distance(p1, p0) + engine::Distance(p2, p1);
    const float s = p->moveSpeed != 0 ? p->moveSpeed : p_.speed;
    const float duration = s > 0 ? length / s : 0.0f;
    p_.StopIdleEffect();
    auto& te = engine::TweenEngine::Of(p_.scene());
    engine::PathOptions opts;
    opts.type = engine::PathType::CatmullRom;
    opts.resolution = 10;
    engine::Handle<PathPoint> leaving = p;
    engine::TweenHandle path = te.Path(p_.transform(), {p0, p1, p2}, duration, opts)
                                   .SetEase(engine::Ease::InOutQuad)
                                   .SetOwner(&p_)
                                   .OnComplete([this, leaving] {
                                       PathPoint* left = leaving.Get();
                                       if (!left) return;
                                       left->isApproaching = false;
                                       p_.standPathPoint = left->nextPathPoint;
                                       p_.SetState(ActorState::Idle);
                                   });
    p_.SetState(ActorState::JumpUp);
    p_.tweenList.push_back(path);
}

void RouteMover::LandingShake() {
    PathPoint* p = p_.standPathPoint.Get();
    engine::VirtualCamera* vc = p_.virtualCamera.Get();
    if (!p || !vc) return;
    // Cleared first, because Update checks this flag each frame near the landing and would start
    // another shake.
    p->isShakeScreen = false;
    // Released so that following the player does not work against the rotation tweens; it is set
    // again after 0.15 + 0.15 + 0.1 + 0.5 = 0.9 s.
    vc->lookAt = nullptr;
    engine::Transform& ct = vc->transform();
    const Vec3 e = ct.localEulerAngles();
    const float r = static_cast<float>(engine::GlobalRandom().Range(6, 9));
    auto& te = engine::TweenEngine::Of(p_.scene());
    engine::SequenceHandle seq = te.NewSequence();
    seq.Append(te.LocalRotate(ct, {e.x, e.y, e.z + r}, 0.15f, engine::RotateMode::Euler));
    seq.Append(te.LocalRotate(ct, {e.x, e.y, e.z - 3}, 0.15f, engine::RotateMode::Euler));
    seq.Append(te.LocalRotate(ct, e, 0.1f, engine::RotateMode::Euler));
    seq.AppendInterval(0.5f);
    // The camera looks at the player again once the shake is over.
    engine::Handle<engine::VirtualCamera> cam = vc;
    engine::Handle<engine::SceneObject> self = &p_.sceneObject();
    seq.AppendCallback([cam, self] {
        if (engine::VirtualCamera* c = cam.Get()) c->lookAt = self;
    });
    seq.SetOwner(&p_);
}

// Needs a current point with a next one, which FixedUpdate checks before the call. The clamped
// speed is a share per physics step, not degrees: 0.1 mixes a tenth of the wanted direction into
// the current one.
void RouteMover::MovingLook(const Vec3& d) {
    PathPoint* p = p_.standPathPoint.Get();
    PathPoint* next = p->nextPathPoint.Get();
    engine::SceneObject* lookTo = p->lookToTranformInMoving.Get();
    if (!p->isLookToMoveDirection && !lookTo) return;
    const float s = p->lookToTargetSpeedInMoving > 0 ? p->lookToTargetSpeedInMoving
                                                     : p_.lookToTargetSpeedInMoving;
    const float k = engine::Clamp01(s);
    const Vec3 pos = p_.transform().position();
    const Vec3 look =
        p->isLookToMoveDirection ? Vec3{d.x, 0, d.z} : lookTo->transform().position() - pos;
    const Vec3 fwd = engine::Lerp(p_.transform().forward(), look.Normalized(), k);
    // Opposite directions can cancel out in the mix, and a near-zero vector gives no direction to
    // look along.
    if (fwd.SqrMagnitude() > 1e-8f) p_.transform().SetRotation(engine::Quat::LookRotation(fwd));
    if (engine::VirtualCamera* vc = p_.virtualCamera.Get()) {
        const Vec3 target = p->isLookToMoveDirection ? next->transform().position()
                                                     : lookTo->transform().position();
        engine::Transform& ct = vc->transform();
        const Vec3 aim = (target + Vec3{0, p_.playerHight, 0} - ct.position()).Normalized();
        const Vec3 cf = engine::Lerp(ct.forward(), aim, k);
        if (cf.SqrMagnitude() > 1e-8f) ct.SetRotation(engine::Quat::LookRotation(cf));
    }
}

void RouteMover::FixedUpdate() {
    if (p_.m_state != ActorState::Running && p_.m_state != ActorState::JumpUp) return;
    PathPoint* p = p_.standPathPoint.Get();
    PathPoint* next = p ? p->nextPathPoint.Get() : nullptr;
    if (!next) return;
    const Vec3 d = next->transform().position() - p_.transform().position();
    MovingLook(d);
    // In a jump only the look is handled here, as the tween already moves the player.
    if (p_.m_state != ActorState::Running) return;
    // This is a squared distance, so arrival counts within 0.1 units. It also keeps dist above
    // zero for the division below, where the min stops a step from passing the point.
    if (d.SqrMagnitude() < 0.01f) {
        p_.standPathPoint = next;
        p_.SetState(ActorState::Idle);
        return;
    }
    const float s = p->moveSpeed != 0 ? p->moveSpeed : p_.speed;
    const float step = s * p_.scene().time().fixedDeltaTime;
    const float dist = d.Magnitude();
    p_.transform().SetPosition(p_.transform().position() + d * (std::min(step, dist) / dist));
}

// Inserts a point between the current one and its next, MoveToEnemyDistance short of the enemy:
// with the enemy 30 away and a distance of 10, it lies 20 ahead. On false the route is unchanged.
bool RouteMover::ApproachEnemy(Enemy* enemy) {
    if (!enemy || enemy->m_state == ActorState::Dead) return false;
    PathPoint* cur = p_.standPathPoint.Get();
    GameRun* game = GameRun::Current();
    if (!cur || !game) return false;
    const Vec3 pos = p_.transform().position();
    const Vec3 to = enemy->transform().position() - pos;
    const float D = to.Magnitude();
    const Vec3 q = pos + to.Normalized() * (D - approachEnemySettings.MoveToEnemyDistance);
    // The ray starts one unit above the spot and is 1.5 long, so ground is accepted down to 0.5
    // below it.
    if (!engine::Physics::Raycast(p_.scene(), q + p_.transform().up(), -p_.transform().up(), 1.5f,
                                  engine::Layers::Mask("Ground")))
        return false;
    engine::SceneObject* o = game->GeneratePathPoint();
    PathPoint* np = o ? o->GetComponent<PathPoint>() : nullptr;
    if (!np) return false;
    o->transform().SetPosition(q);
    // Speed, move type and next point are copied before cur is overwritten below; in the other
    // order the new point would lead to itself.
    np->moveSpeed = cur->moveSpeed;
    np->moveType = cur->moveType;
    np->nextPathPoint = cur->nextPathPoint;
    // The enemies move to the new point, so it is there that the player waits for their death.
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

void RouteMover::BrokenDoor(PathPoint* pathPoint) {
    if (!pathPoint || !pathPoint->door || !pathPoint->doorWall) return;
    engine::Handle<PathPoint> point = pathPoint;
    p_.routines.push_back(BehaviourExtensions::Delay(&p_, pathPoint->moveDelayTime, [this, point] {
        PathPoint* pp = point.Get();
        if (!pp) return;
        if (engine::SceneObject* wall = pp->doorWall.Get()) wall->SetActive(false);
        engine::SceneObject* door = pp->door.Get();
        // A door with a rigid body is taken as already broken, so it is not pushed twice.
        if (!door || door->GetComponent<engine::Rigidbody>()) return;
        Common::SetLayer(door, "Ground", false);
        auto* rb = door->AddComponent<engine::Rigidbody>();
        // Pushing at a random point away from the door's origin lets it tumble differently each
        // time.
        const float a = engine::GlobalRandom().Range(-2.0f, 1.0f);
        const float b = engine::GlobalRandom().Range(0.0f, 3.0f);
        rb->AddForceAtPosition(Vec3::Forward() * pp->openforce,
                               door->transform().position() + Vec3{a, b, 0},
                               engine::ForceMode::Impulse);
        engine::Handle<engine::SceneObject> doorH = door;
        p_.routines.push_back(BehaviourExtensions::Delay(&p_, 2.0f, [this, doorH] {
            engine::SceneObject* d = doorH.Get();
            if (!d) return;
            auto* r = d->GetComponent<engine::MeshRenderer>();
            const engine::MaterialPtr m = r ? r->ownMaterial(0) : nullptr;
            // With no material there is nothing to fade, so the door goes at once; otherwise it
            // turns transparent first, so that the falling alpha can show.
            if (!m) {
                p_.scene().Destroy(d);
                return;
            }
            Common::SetRenderingMode(*m, RenderingMode::Transparent);
            auto& te = engine::TweenEngine::Of(p_.scene());
            engine::TweenHandle t = engine::TweenAlpha(te, m, 0.0f, 0.5f);
            t.SetTarget(engine::Handle<engine::Object>(d)).SetOwner(&p_).OnComplete([this, doorH] {
                if (engine::SceneObject* dd = doorH.Get()) p_.scene().Destroy(dd);
            });
            p_.tweenList.push_back(t);
        }));
    }));
}
