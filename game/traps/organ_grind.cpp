/*
 * Casts a ray from each spike every frame and kills the living enemies it finds, and slides two
 * jaws together and back when the trap is opened. The two parts share rayDistance: Open lengthens
 * it for the closing stroke, and the end of that stroke shortens it again. isFirst holds all the
 * killing back until the delay queued in Start has run, even for a trap opened earlier.
 */
#include "game/traps/organ_grind.h"

#include "engine/anim/tween_engine.h"
#include "engine/core/layers.h"
#include "engine/core/scene.h"
#include "engine/physics/physics_queries.h"
#include "engine/physics/raycast_hit.h"
#include "game/base/behaviour_extensions.h"
#include "game/enemies/enemy.h"

namespace {
// Equal to the default of rayDistance, so after the stroke an unchanged trap has its resting reach
// back.
constexpr float kShortReach = 0.24f;
}

void OrganGrind::Reflect(engine::FieldVisitor& v) {
    Organ::Reflect(v);
    v.Field("GrindSpeed", GrindSpeed);
    v.Field("moveDistance", moveDistance);
    v.Field("rayDistance", rayDistance);
}

void OrganGrind::Awake() {
    Organ::Awake();
    RightMove = TransformExtensions::GetChildByName(&transform(), "RightMove");
    LeftMove = TransformExtensions::GetChildByName(&transform(), "LeftMove");
    spikes = TransformExtensions::GetChildByName(&transform(), "R_Spikes");
}

void OrganGrind::Start() {
    // Soldiers walking past in the first moments of a level are spared.
    routines.push_back(BehaviourExtensions::Delay(this, 2.0f, [this] { isFirst = true; }));
}

void OrganGrind::Update() {
    GrindEnemy();
}

void OrganGrind::GrindEnemy() {
    if (!isFirst || !spikes) return;
    const int mask = 1 << engine::Layers::NameToLayer("Enemy");
    for (engine::Transform* s : spikes->children()) {
        engine::RaycastHit hit;
        // The mask holds only the enemy layer, so walls and props do not block the ray. It reports
        // one hit, so each spike catches at most one enemy per pass.
        if (!engine::Physics::Raycast(scene(), s->position(), s->forward().Normalized(), hit,
                                      rayDistance, mask, engine::QueryTriggerInteraction::Ignore))
            continue;
        engine::Collider* c = hit.collider.Get();
        Enemy* e = c ? Enemy::OfCollider(*c) : nullptr;
        if (!e || e->m_state == ActorState::Dead) continue;
        e->SetPinWeight(0, 0);
        // The kill runs a moment later, so it holds the enemy by handle and is skipped if the
        // enemy has gone by then.
        engine::Handle<Enemy> h(e);
        Hit kill;
        kill.source = HitSource::Trap;
        kill.collider = c;
        kill.layer = c->sceneObject().layer();
        kill.by = &sceneObject();
        kill.point = hit.point;
        kill.direction = s->forward();
        // A ray that keeps touching the same soldier schedules again; the kill happens once.
        routines.push_back(BehaviourExtensions::Delay(this, 0.01f, [h, kill] {
            if (Enemy* enemy = h.Get()) enemy->TakeHit(kill);
        }));
    }
}

void OrganGrind::Open() {
    PlayTriggerSwitchAnim(0.4f);
    PlaySound(sceneObject(), "Audios/organGrind");
    // With the default moveDistance of 3.5 the rays reach 8.75 while the jaws close.
    rayDistance = moveDistance * 2.5f;
    GrindEnemy();
    // The opposite signs bring the jaws together along local x.
    MoveJaw(RightMove, -moveDistance);
    MoveJaw(LeftMove, moveDistance);
}

void OrganGrind::MoveJaw(engine::Transform* jaw, float by) {
    if (!jaw) return;
    auto& tweens = engine::TweenEngine::Of(scene());
    // At the defaults a stroke takes 3.5 / 10 = 0.35 s each way. A speed of zero or less gives a
    // time of 0 instead of a division by zero.
    const float time = GrindSpeed > 0 ? moveDistance / GrindSpeed : 0.0f;
    // Read before the jaw moves, so the return stroke ends exactly where the jaw began.
    const float x = jaw->localPosition().x;
    tweenList.push_back(tweens.LocalMoveX(*jaw, x + by, time).OnComplete([this, jaw, x, time] {
        rayDistance = kShortReach;
        tweenList.push_back(engine::TweenEngine::Of(scene()).LocalMoveX(*jaw, x, time));
    }));
}
