/*
 * Flies a nail by ray casts and hands it over to joints, parenting or physics once it meets
 * something. Awake links the skewer and lists the nail with the run, Prepare readies masks and
 * scaled sizes once, and FixedUpdate then casts, moves or resolves the hit on each fixed step
 * while isMoving holds. The nailing methods and Deflect all end in SetMovingFlag(false), which
 * stops that loop and gives carried bones their colliders back. showDeep, the distance from the
 * nail's position to the point its rays start from, ties casting, placing and carrying together.
 */
#include "game/player/projectiles/bullet.h"

#include <cmath>

#include "engine/core/layers.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/fixed_joint.h"
#include "engine/physics/physics_queries.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "game/base/common.h"
#include "game/base/game_run.h"
#include "game/base/impacts.h"
#include "game/data/data_manager.h"
#include "game/player/player.h"
#include "game/player/projectiles/prop_reactions.h"

using engine::Collider;
using engine::Rigidbody;
using engine::SceneObject;
using engine::Vec3;

namespace {

// Beyond the physics engine's collision margin on boxes (0.04).
constexpr float kSkin = 0.06f;

// Sets one bit per known layer, so layers 3 and 8 give 8 + 256 = 264. An unknown name comes back
// negative, which cannot be a shift count, so it is logged and skipped. An empty list gives 0.
int MaskOf(const std::vector<std::string>& names, const std::string& owner, const char* field) {
    int mask = 0;
    for (const std::string& name : names) {
        const int layer = engine::Layers::NameToLayer(name);
        if (layer < 0) {
            engine::Log("Bullet on \"" + owner + "\": " + field + " names no layer \"" + name +
                        "\"; ignored");
            continue;
        }
        mask |= 1 << layer;
    }
    return mask;
}

}  // namespace

void Bullet::Reflect(engine::FieldVisitor& v) {
    v.Field("bulletVelocity", bulletVelocity);
    v.Field("showDeep", showDeep);
    v.Field("isMoving", isMoving);
    v.Field("collisionLayers", collisionLayers);
    v.Field("predictCollisionDistance", predictCollisionDistance);
    v.Field("predictCollisionLayers", predictCollisionLayers);
    v.Field("length", length);
    v.Field("gravityScale", gravityScale);
    v.Field("nailedEnemyAcce", nailedEnemyAcce);
    v.Field("bulletScale", bulletScale);
    v.Field("moveMaxDis", moveMaxDis);
    v.Field("organBulletHurt", organBulletHurt);
}

// Looks the component up once and then answers from the cached handle, which is mutable so that
// const callers can fill it. The letGo callback holds a handle instead of a bare pointer: if the
// nail is gone when it runs, nothing happens.
Skewer& Bullet::skewer() const {
    if (Skewer* s = skewer_.Get()) return *s;
    SceneObject& obj = sceneObject();
    Skewer* s = obj.GetComponent<Skewer>();
    if (!s) s = obj.AddComponent<Skewer>();
    engine::Handle<Bullet> self(this);
    s->letGo = [self] {
        if (Bullet* nail = self.Get()) nail->UnfixedAndNailingIntoWithRemoveRig();
    };
    skewer_ = s;
    return *s;
}

void Bullet::Awake() {
    BaseBehaviour::Awake();
    skewer();  // there from the start, so the bodies it will pin can find it
    // Nails stay listed until the run is torn down, so the reset removes them all.
    if (GameRun* game = GameRun::Current()) game->bullets.emplace_back(&sceneObject());
}

void Bullet::Start() {
    Prepare();
}

// Runs from Start and again from FixedUpdate, whichever comes first. The flag matters because the
// scaling multiplies in place: with bulletScale 2 a showDeep of 0.05 becomes 0.1, and a second
// pass would make it 0.2.
void Bullet::Prepare() {
    if (prepared_) return;
    prepared_ = true;
    _rigidbody = sceneObject().GetComponentInChildren<Rigidbody>(true);
    _collider = sceneObject().GetComponentInChildren<Collider>(true);
    if (Collider* c = _collider.Get()) c->SetIsTrigger(true);
    skewer().bones.clear();
    _gravity = engine::PhysicsWorld::Of(scene()).gravity() * gravityScale;
    showDeep *= bulletScale;
    length *= bulletScale;
    collisionMask_ = MaskOf(collisionLayers, sceneObject().name(), "collisionLayers");
    predictMask_ = MaskOf(predictCollisionLayers, sceneObject().name(), "predictCollisionLayers");
}

Vec3 Bullet::Forward() const {
    return transform().forward().Normalized();
}

// Turns the nail along its curving path. Once it carries a bone its rotation is left alone, and a
// zero velocity is skipped because it has no direction to look along.
void Bullet::Update() {
    if (isMoving && skewer().bones.empty() && bulletVelocity.SqrMagnitude() > 0)
        transform().SetRotation(engine::Quat::LookRotation(bulletVelocity.Normalized()));
}

void Bullet::FixedUpdate() {
    if (!isMoving) return;
    Prepare();
    // The ray covers one step plus the skin: at speed 50 and a step of 0.02 it is 50 * 0.02 + 0.06
    // = 1.06 long.
    const float speed = bulletVelocity.Magnitude();
    const float dt = scene().time().fixedDeltaTime;
    const Vec3 f = Forward();
    const Vec3 origin = transform().position() + f * showDeep;
    // The ray reaches a little past the step: a step must not end with the tip just short of
    // a surface, where the next ray would start inside the surface's margin and miss it.
    const bool hit =
        engine::Physics::Raycast(scene(), origin, f, hitInfo, speed * dt + kSkin, collisionMask_,
                                 engine::QueryTriggerInteraction::Ignore);
    if (hit && showDeep <= length) {
        // Moves the nail back from the hit by showDeep, so the point the ray started from now lies
        // on the surface. A step that hits does not also advance by its velocity.
        transform().SetPosition(hitInfo.point - f * showDeep);
        if (Collider* c = hitInfo.collider.Get()) {
            // Only an enemy's bone is hurt; no other hit asks the data for the weapon.
            const bool hurts = c->sceneObject().layer() == engine::Layers::NameToLayer("Enemy");
            // Recorded before ResolveImpact, which may change the nail's layer, parent and
            // velocity.
            Impacts::Of(scene()).Record(MakeHit(*c, hitInfo.point, hurts));
        }
        ResolveImpact(hitInfo.collider.Get(), hitInfo.point);
    } else {
        // A stopped skewer holds the nail where it is, and moveDis then stops growing too.
        if (!skewer().stopped) {
            const Vec3 step = bulletVelocity * dt;
            transform().SetPosition(transform().position() + step);
            moveDis += step.Magnitude();
        }
        // Past its range the nail stops in place and is switched off after removeSelf's delay.
        if (moveDis >= moveMaxDis) {
            SetMovingFlag(false);
            removeSelf();
        }
    }
    // Applied after the move, so a step uses the velocity it began with. For a nail carrying a
    // bone _gravity can point against the flight and act as a brake: from speed 6 at 20 per second
    // squared, steps of 0.02 take off 0.4 each, and the 14th brings it to 0.4, under the 0.5 limit
    // below.
    bulletVelocity += _gravity * dt;
    if (!skewer().bones.empty() && (bulletVelocity.Magnitude() < 0.5f || skewer().stopped))
        StopMove();
}

// Acts on a change only, so repeated stops do nothing. Stopping re-enables the colliders that
// AddNailingCollider switched off and hides the trail; starting again does neither in reverse.
void Bullet::SetMovingFlag(bool moving) {
    if (moving == isMoving) return;
    isMoving = moving;
    if (moving) return;
    for (const auto& c : skewer().bones) {
        if (Collider* collider = c.Get()) collider->SetEnabled(true);
    }
    if (engine::Transform* trail = Common::seekChildByName(&transform(), "trail"))
        trail->sceneObject().SetActive(false);
}

void Bullet::AddNailingCollider(Collider* collider) {
    if (!collider) return;
    collider->SetEnabled(false);  // the nail's own rays now pass through the bone it carries
    skewer().bones.emplace_back(collider);
}

// Keeps the nail as a dynamic body tied to its target. The impulse is scaled by the target's own
// mass, so a light and a heavy target gain the same velocity.
void Bullet::NailingIntoWithFixedJoint(SceneObject* to, bool isAddForce) {
    Common::SetLayer(&sceneObject(), "NailedNail", true);
    if (Collider* c = _collider.Get()) c->SetIsTrigger(false);
    if (Rigidbody* rb = _rigidbody.Get()) rb->SetIsKinematic(false);
    // A wall without a body holds the nail in place in the world: left free, the nail (now a
    // dynamic body) would drop, or fly on through the wall its tip rests on.
    Rigidbody* target = to ? to->GetComponent<Rigidbody>() : nullptr;
    auto* joint = sceneObject().AddComponent<engine::FixedJoint>();
    joint->SetConnectedBody(target);
    if (target && isAddForce)
        target->AddForce(bulletVelocity * target->mass(), engine::ForceMode::Impulse);
    SetMovingFlag(false);
}

// Parents the nail to the target and normally drops its body. Here the impulse uses the nail's
// mass: a nail of mass 1 at speed 10 in a body of mass 4 makes it 5 and adds a speed of 2. A null
// target leaves the nail unparented but still stopped.
void Bullet::NailingIntoWithRemoveRig(SceneObject* to, bool isAddForce,
                                      const std::string& layerName) {
    Common::SetLayer(&sceneObject(), layerName, true);
    if (Collider* c = _collider.Get()) c->SetIsTrigger(false);
    float m = 1;
    if (Rigidbody* rb = _rigidbody.Get()) {
        m = rb->mass();
        auto* joint = sceneObject().GetComponent<engine::FixedJoint>();
        // A joint to another body needs the nail's body, so the body stays in that case. Otherwise
        // the handle is cleared with it, and later calls skip their body steps.
        if (!joint || !joint->connectedBody()) {
            scene().Destroy(rb);
            _rigidbody = nullptr;
        }
    }
    if (to) {
        transform().SetParent(&to->transform(), true);
        Rigidbody* target = to->GetComponent<Rigidbody>();
        if (isAddForce && target) {
            target->SetMass(target->mass() + m);
            target->AddForce(bulletVelocity * m, engine::ForceMode::Impulse);
        }
    }
    SetMovingFlag(false);
}

bool Bullet::IsCollideInPredictDistance() {
    const Vec3 f = Forward();
    return engine::Physics::Raycast(scene(), transform().position() + f * showDeep, f,
                                    predictCollisionDistance, predictMask_,
                                    engine::QueryTriggerInteraction::Ignore);
}

// Casts back from the nail's far end to find where it leaves the surface it hit. With length 1 and
// the exit 0.7 back from that end, showDeep becomes 0.3. Call it before AddNailingCollider, since
// the ray needs the bone's collider enabled; a miss keeps the old value.
void Bullet::updateShowDeep() {
    Collider* surface = hitInfo.collider.Get();
    if (!surface) return;
    const Vec3 f = Forward();
    const Vec3 tip = transform().position() + f * length;
    engine::RaycastHit back;
    const int mask = 1 << surface->sceneObject().layer();
    if (engine::Physics::Raycast(scene(), tip, -f, back, length, mask,
                                 engine::QueryTriggerInteraction::Ignore))
        showDeep = (back.point - transform().position()).Magnitude();
}

// A nail with its own organBulletHurt uses that, -1 meaning none. Otherwise the weapon row
// decides, with 1 as the fallback when the data or the row is absent. A weapon number of 0 in the
// hand falls back to the data's weapon in use.
float Bullet::GetBulletHurt() const {
    if (organBulletHurt != -1) return float(organBulletHurt);
    DataManager* data = DataManager::Instance();
    if (!data) return 1.0f;
    // The weapon in the player's hand at the moment of the hit counts.
    int weapon = data->UseWeaponID();
    if (GameRun* game = GameRun::Current())
        if (Player* player = game->player.Get(); player && player->CurrUseWeaponId() != 0)
            weapon = player->CurrUseWeaponId();
    const auto* row = data->GetWeaponInfo(weapon);
    return row ? row->hurt : 1.0f;
}

void Bullet::removeSelf() {
    if (removing_) return;  // one pending removal is enough
    removing_ = true;
    routines.push_back(
        scene().routines().Delay(this, 4.0f, [this] { sceneObject().SetActive(false); }));
}

// Ends the ray flight and leaves the nail to the physics engine. The body must stop being
// kinematic to fall, and the collider must stop being a trigger to touch anything solid.
void Bullet::Deflect() {
    Common::SetLayer(&sceneObject(), "GravityNail", true);
    if (Rigidbody* rb = _rigidbody.Get()) {
        rb->SetIsKinematic(false);
        rb->SetUseGravity(true);
        // A glancing nail keeps most of its speed: without sweeps it would pass thin walls.
        rb->SetCollisionDetectionMode(engine::CollisionDetectionMode::Continuous);
    }
    if (Collider* c = _collider.Get()) c->SetIsTrigger(false);
    SetMovingFlag(false);
}

// Deflect comes first because a kinematic body would not take the velocity; it leaves
// bulletVelocity untouched, so the flight speed carries over.
void Bullet::Bounce() {
    Deflect();
    if (Rigidbody* rb = _rigidbody.Get())
        rb->AddForce(bulletVelocity, engine::ForceMode::VelocityChange);
}

void Bullet::OnTriggerEnter(Collider& other) {
    // Missiles explode on a nail passing through them.
    if (other.sceneObject().CompareTag("Missile"))
        PropReactions::React("Missile", other.sceneObject(), "Explosion");
}
