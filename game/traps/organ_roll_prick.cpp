/*
 * Releases a held roller whose spikes pin enemies to it, and kills the pinned ones when it hits a
 * guard rail. Each Prick casts a ray in the physics step, joins the bone it finds to its rigidbody
 * and registers the enemy with the OrganRollPrick above it. A rail contact, felt by the roller or
 * by a spike, goes through SetIsStop(1); the next Update then kills everyone registered. Enemies
 * are thus carried along alive until the roller stops.
 */
#include "game/traps/organ_roll_prick.h"

#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/fixed_joint.h"
#include "engine/physics/physics_queries.h"
#include "engine/physics/raycast_hit.h"
#include "game/enemies/enemy.h"

void OrganRollPrick::Awake() {
    Organ::Awake();
    _rigidBody = GetComponent<engine::Rigidbody>();
    Hold();
}

void OrganRollPrick::Start() {
    Hold();
}

void OrganRollPrick::Hold() {
    // Hold runs from both Awake and Start. Checking isTriggered keeps the second call from
    // freezing a roller that was opened in between.
    if (engine::Rigidbody* rb = _rigidBody.Get(); rb && !isTriggered) rb->SetIsKinematic(true);
}

void OrganRollPrick::Open() {
    if (engine::Rigidbody* rb = _rigidBody.Get()) {
        rb->SetIsKinematic(false);
        // A body that was held still may be asleep; waking it lets gravity act on it at once.
        rb->WakeUp();
    }
    PlayTriggerSwitchAnim(0.0f);
}

void OrganRollPrick::OnCollisionEnter(const engine::Collision& collision) {
    if (collision.object && collision.object->CompareTag("GuardRail")) SetIsStop(1);
}

void OrganRollPrick::Update() {
    if (isStop != 1) return;
    // Moves on from 1 before killing, so the pass runs once and not in every later frame.
    isStop = 2;
    KillAllEnemy();
}

void OrganRollPrick::AddEnemy(Enemy* enemy) {
    if (!enemy) return;
    // Several spikes can catch different bones of one enemy, and each reports it; the enemy is
    // listed once.
    for (const auto& e : enemies)
        if (e.Get() == enemy) return;
    enemies.emplace_back(enemy);
}

void OrganRollPrick::KillAllEnemy() {
    // Works on a copy, so the loop stays valid if a kill leads to a change in the list.
    const std::vector<engine::Handle<Enemy>> impaled = enemies;
    for (const auto& h : impaled) {
        Enemy* e = h.Get();
        if (!e || e->m_state == ActorState::Dead) continue;
        Hit kill;
        kill.source = HitSource::Trap;
        kill.by = &sceneObject();
        kill.point = transform().position();
        e->TakeHit(kill);
    }
}

void Prick::Reflect(engine::FieldVisitor& v) {
    v.Field("collisionLayers", collisionLayers);
    v.Field("reach", reach);
}

void Prick::Start() {
    _rigidbody = sceneObject().GetComponentInParent<engine::Rigidbody>();
    organRollPrick = sceneObject().GetComponentInParent<OrganRollPrick>();
    mask_ = 0;
    for (const std::string& name : collisionLayers) {
        const int layer = engine::Layers::NameToLayer(name);
        if (layer < 0) {
            engine::Log("Prick on \"" + sceneObject().name() +
                        "\": collisionLayers names no layer \"" + name + "\"; ignored");
            continue;
        }
        // One bit per layer: layers 8 and 10 give 256 + 1024 = 1280. Unknown names were skipped
        // above because a negative shift is undefined. With no valid name the mask stays 0 and the
        // ray finds nothing.
        mask_ |= 1 << layer;
    }
}

void Prick::FixedUpdate() {
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(scene(), transform().position(),
                                  transform().forward().Normalized(), hit, reach, mask_,
                                  engine::QueryTriggerInteraction::Ignore))
        return;
    if (engine::Collider* c = hit.collider.Get()) ResolveSpikeHit(*c, hit.point);
}

void Prick::OnCollisionEnter(const engine::Collision& collision) {
    if (collision.object && collision.object->CompareTag("GuardRail"))
        if (OrganRollPrick* roller = organRollPrick.Get()) roller->SetIsStop(1);
}

void Prick::ResolveSpikeHit(engine::Collider& collider, const engine::Vec3&) {
    // collisionLayers may name other layers as well. The ray stops at the nearest of them, so such
    // an object shields an enemy behind it and is itself ignored here.
    if (collider.sceneObject().layer() != engine::Layers::NameToLayer("Enemy")) return;
    Enemy* e = Enemy::OfCollider(collider);
    if (!e) return;
    // The joint goes where the bone's body is (the collider may sit on a child of it).
    engine::Rigidbody* bone = collider.attachedRigidbody();
    engine::SceneObject& holder = bone ? bone->sceneObject() : collider.sceneObject();
    // The ray touches the same bone again in later physics steps; the joint made below is what
    // stops a second one from being added.
    if (holder.GetComponent<engine::FixedJoint>()) return;  // impaled or nailed already
    if (OrganRollPrick* roller = organRollPrick.Get()) roller->AddEnemy(e);
    e->isPricked = true;
    e->SetPinWeight(0, 0);
    auto* joint = holder.AddComponent<engine::FixedJoint>();
    // Ties the bone to the body found above the spike, so the enemy is dragged along as the roller
    // turns.
    joint->SetConnectedBody(_rigidbody.Get());
}
