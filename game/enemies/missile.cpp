/*
 * Flies a missile along a tweened path and lets it explode once. Move fixes the target, builds the
 * arc and starts the sequence that moves the transform; Update then turns the missile, casts a ray
 * over the distance just flown and watches the boss. A ray hit, a collision, the "Explosion"
 * message and the boss's death all end in Explosion, where isBombing lets only the first through.
 * StopFlight comes before the blast, and BombEnemy destroys the object last.
 */
#include "game/enemies/missile.h"

#include <algorithm>

#include "engine/anim/tween_engine.h"
#include "engine/core/layers.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_queries.h"
#include "engine/physics/rigidbody.h"
#include "game/base/actor.h"
#include "game/base/effect_manager.h"
#include "game/base/game_run.h"
#include "game/enemies/enemy.h"
#include "game/level/path_point.h"

using engine::Vec3;

void Missile::Reflect(engine::FieldVisitor& v) {
    v.Field("hurt", hurt);
    v.Field("hurtDisc", hurtDisc);
    v.Field("BombForce", BombForce);
    v.Field("moveSpeed", moveSpeed);
}

void Missile::Start() {
    _rigidbody = GetComponent<engine::Rigidbody>();
}

// The top lies 15% of the way across and 4 above the higher end: from (0, 0, 0) to (10, 2, 0) it
// is (1.5, 6, 0). With both ends equal it is straight above them.
std::array<Vec3, 3> Missile::Arc(const Vec3& p0, const Vec3& target) {
    const Vec3 d = target - p0;
    const float D = d.Magnitude();
    const Vec3 u = D > 1e-6f ? d / D : Vec3{};
    const Vec3 top{p0.x + u.x * D * 0.15f, std::max(p0.y, target.y) + 4, p0.z + u.z * D * 0.15f};
    return {p0, top, target};
}

// Adds the two straight legs, and the curve through the points is no shorter. The arc above gives
// about 15.6, so at speed 10 the flight takes about 1.56 seconds.
float Missile::ArcLength(const std::array<Vec3, 3>& arc) {
    return (arc[1] - arc[0]).Magnitude() + (arc[2] - arc[1]).Magnitude();
}

void Missile::Move(Enemy* enemy) {
    belongEnemy = enemy;
    isMoving = true;
    const Vec3 p0 = transform().position();
    currPosition = p0;
    GameRun* game = GameRun::Current();
    Actor* player = game ? game->PlayerActor() : nullptr;
    // Where the player stands now: the missile does not follow it afterwards.
    const Vec3 target =
        player ? player->transform().position() + Vec3{0, game->PlayerHeight() * 0.5f, 0} : p0;
    const auto arc = Arc(p0, target);
    const float seconds = moveSpeed > 0 ? ArcLength(arc) / moveSpeed : 0.0f;
    auto& te = engine::TweenEngine::Of(scene());
    engine::PathOptions opts;
    opts.type = engine::PathType::CatmullRom;
    opts.resolution = 10;
    pathSeq = te.NewSequence();
    pathSeq.SetOwner(this);
    pathSeq.Append(te.Path(transform(), {arc[0], arc[1], arc[2]}, seconds, opts)
                       .SetEase(engine::Ease::InOutQuad));
    // After this Update does nothing more, and a collision or the message must set the missile
    // off.
    pathSeq.AppendCallback([this] { isMoving = false; });
}

void Missile::Update() {
    if (!isMoving || isBombing) return;
    const Vec3 at = transform().position();
    const Vec3 step = at - currPosition;
    if (step.SqrMagnitude() > 1e-10f) {
        transform().SetRotation(engine::Quat::LookRotation(step.Normalized()));
        // A kinematic body meets no static wall on its own: look along this frame's flight.
        engine::RaycastHit hit;
        // A layer name that is not found gives a negative number and is left out, since shifting
        // by it would be undefined.
        int mask = 0;
        for (const char* name : {"Obstacle", "Enemy", "GravityNail"})
            if (const int l = engine::Layers::NameToLayer(name); l >= 0) mask |= 1 << l;
        if (engine::Physics::Raycast(scene(), currPosition, step, hit, step.Magnitude(), mask))
            if (engine::Collider* c = hit.collider.Get(); c && SetsOff(c->sceneObject())) {
                currPosition = at;
                Explosion();
                return;
            }
    }
    currPosition = at;
    // An empty boss handle does not count as a death: the missile flies on.
    Enemy* boss = belongEnemy.Get();
    if (boss && boss->m_state == ActorState::Dead && !isBoom) {
        isBoom = true;
        Explosion();
    }
}

// An Enemy-layer collider with no Enemy behind it does set the missile off; only a boss's is let
// through.
bool Missile::SetsOff(const engine::SceneObject& other) const {
    const int layer = other.layer();
    const bool enemy = layer == engine::Layers::NameToLayer("Enemy");
    if (!enemy && layer != engine::Layers::NameToLayer("Obstacle") &&
        layer != engine::Layers::NameToLayer("GravityNail"))
        return false;
    if (!enemy) return true;
    // Bosses launch them through their own bodies.
    const engine::Collider* c = other.GetComponent<engine::Collider>();
    const Enemy* e = c ? Enemy::OfCollider(*c) : nullptr;
    return !(e && e->isBoss);
}

void Missile::OnCollisionEnter(const engine::Collision& collision) {
    if (isBombing) return;
    const engine::Collider* c = collision.collider;
    if (c && SetsOff(c->sceneObject())) Explosion();
}

bool Missile::OnMessage(std::string_view name, std::string_view) {
    if (name != "Explosion") return false;
    Explosion();
    return true;
}

// Also run from OnDestroy, so that the sequence, whose callback holds this, does not outlive the
// missile.
void Missile::StopFlight() {
    auto& te = engine::TweenEngine::Of(scene());
    te.PauseTweensOf(engine::Handle<engine::Object>(&sceneObject()));
    te.KillTweensOf(transform());
    pathSeq.Kill();
    isMoving = false;
}

void Missile::Explosion() {
    if (isBombing) return;
    StopFlight();
    isBombing = true;
    if (EffectManager* fx = EffectManager::Instance())
        EffectManager::SpawnEffect(scene(), fx->EnemyBombEffectTemplate, transform().position());
    BombEnemy();
}

void Missile::BombEnemy() {
    GameRun* game = GameRun::Current();
    const Vec3 at = transform().position();
    std::vector<Enemy*> reached;
    // Enemies are collected before any is hurt, so the blasts cannot disturb the walk along the
    // points. Distance is not checked here: IsBombed drops those beyond hurtDisc.
    for (PathPoint* p = game ? game->PlayerStandPoint() : nullptr; p; p = p->nextPathPoint.Get()) {
        for (const auto& h : p->GetAllEnemy())
            if (Enemy* e = h.Get()) reached.push_back(e);
        if (reached.size() > 10000) break;  // a route that loops back on itself
    }
    for (Enemy* e : reached)
        if (e->m_state != ActorState::Dead) e->IsBombed(at, hurtDisc, hurt, BombForce);
    scene().Destroy(&sceneObject());
}

void Missile::OnDestroy() {
    BaseBehaviour::OnDestroy();
    StopFlight();
}
