// Turning registered components into Bullet objects: attachment of colliders to bodies,
// compound shapes and centres of mass, and static, trigger and character objects.
#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/bullet_math.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/transform_pose.h"
#include "engine/physics/world_impl.h"

namespace engine {
namespace {

btTransform ObjectFrame(const Transform& t) {
    const WorldPose p = ReadWorldPose(t);
    return ToBt(p.position, p.rotation);
}

// A frame at the collider's centre with the object's rotation. Scale is left out here because it
// goes into the shape through CreateShape.
btTransform ColliderFrame(const Collider& c) {
    const WorldPose p = OffsetPose(c.transform(), c.center());
    return ToBt(p.position, p.rotation);
}

int Depth(const Transform& t) {
    int d = 0;
    for (const Transform* p = t.parent(); p; p = p->parent())
        ++d;
    return d;
}

}  // namespace

// Returns a usable copy and leaves the component's own value alone: (2, 0, -1) becomes (2, 1, 1).
// NaN and infinity are replaced as well, and the warning is logged once per body.
Vec3 PhysicsWorldImpl::InertiaScale(Rigidbody& rb) {
    Vec3 s = rb.inertiaScale_;
    bool bad = false;
    for (float* c : {&s.x, &s.y, &s.z}) {
        if (*c > 0 && std::isfinite(*c)) continue;
        *c = 1;
        bad = true;
    }
    if (bad && !rb.warnedInertia_) {
        rb.warnedInertia_ = true;
        const Vec3& g = rb.inertiaScale_;
        Log("Rigidbody on '" + rb.sceneObject().name() + "': inertiaTensorScale (" +
            std::to_string(g.x) + ", " + std::to_string(g.y) + ", " + std::to_string(g.z) +
            ") is not positive; using 1 where it is not");
    }
    return s;
}

void PhysicsWorldImpl::Flush() {
    // A pass may leave work for the next (a body rebuilt early, joints to make again); the
    // second pass normally finds nothing.
    for (int pass = 0; dirty_ && pass < 4; ++pass) {
        // Cleared before the work, so anything below that sets it again asks for another pass.
        // Attachments come first because they decide which colliders a body is built from; joints
        // come after the bodies whose frames they use.
        dirty_ = false;
        // Resolving may rebuild bodies, which never adds or removes colliders.
        for (size_t i = 0; i < colliders_.size(); ++i) {
            if (colliders_[i]->attachDirty_) ResolveAttachment(*colliders_[i]);
        }
        for (Rigidbody* rb : rigidbodies_) {
            if (rb->buildDirty_) BuildRigidbody(*rb);
        }
        if (jointsPending_) {
            jointsPending_ = false;
            for (Joint* j : joints_) {
                if (j->buildDirty_ && !j->broken_) BuildJoint(*j);
            }
        }
        if (orderDirty_) SortByDepth();
    }
}

// Only a body registered with this world counts; others on the object are passed over.
Rigidbody* PhysicsWorldImpl::FindBodyOn(SceneObject& o) const {
    for (const auto& comp : o.components()) {
        auto* rb = dynamic_cast<Rigidbody*>(comp.get());
        if (rb && rb->world_ == this) return rb;
    }
    return nullptr;
}

// The search starts at the collider's own object and goes up, so the nearest registered body wins
// over one further up.
Rigidbody* PhysicsWorldImpl::FindBodyAbove(Collider& c) const {
    for (Transform* t = &c.transform(); t; t = t->parent()) {
        if (Rigidbody* rb = FindBodyOn(t->sceneObject())) return rb;
    }
    return nullptr;
}

// Brings one collider into line with its current shape and the bodies above it. It ends with no
// shape and no Bullet object, with an object of its own (character, trigger, or solid with no body
// above), or in a body's collider list. Each branch leaves the other arrangement first, so a
// collider is not in Bullet twice.
void PhysicsWorldImpl::ResolveAttachment(Collider& c) {
    c.attachDirty_ = false;
    c.parent_ = c.transform().parent();
    if (c.shapeDirty_ || !c.shape_) {
        // Bullet must let go of the old shape before it is freed.
        DetachFromCompound(c);
        DestroyStandalone(c);
        const Vec3 scale = c.transform().lossyScale();
        c.shape_ = c.CreateShape(scale);
        c.shapeScale_ = scale;
        c.shapeDirty_ = false;
        if (c.shape_) {
            c.shape_->setUserIndex(c.layer_);
            c.shape_->setUserPointer(&c);
        } else if (!c.warnedNoShape_) {
            c.warnedNoShape_ = true;
            Log(std::string(c.TypeName()) + " on '" + c.sceneObject().name() +
                "' has no shape (no points or zero size); it takes no part in physics");
        }
    }
    if (!c.shape_) {
        // The block above has already released the body and the standalone object, so only the
        // link is left to clear.
        c.attached_ = nullptr;
        return;
    }
    if (dynamic_cast<CharacterController*>(&c)) {
        c.attached_ = nullptr;
        DetachFromCompound(c);
        BuildStandalone(c, BodyKind::Character, nullptr);
        return;
    }
    Rigidbody* rb = FindBodyAbove(c);
    c.attached_ = rb;
    // A trigger keeps its own object even under a body and merely records which body it follows;
    // it adds neither shape nor mass to that body.
    if (c.isTrigger_ || !rb) {
        DetachFromCompound(c);
        BuildStandalone(c, c.isTrigger_ ? BodyKind::Trigger : BodyKind::Static, rb);
        return;
    }
    DestroyStandalone(c);
    // A collider that is already a member is not pushed again, which would put it in the body's
    // list twice.
    if (c.compoundOf_ != rb) {
        DetachFromCompound(c);
        rb->colliders_.push_back(&c);
        c.compoundOf_ = rb;
    }
    // Flush builds bodies after its collider loop, so several colliders marking the same body here
    // lead to one build there.
    rb->buildDirty_ = true;
}

// Takes the collider out of its body's list and stops the body using its shape before returning,
// so the caller may free the shape. With rebuild, the body is built again from the remaining
// colliders; without it, the body leaves the world holding the empty shape, and buildDirty_ makes
// the next Flush build it.
void PhysicsWorldImpl::DetachFromCompound(Collider& c, bool rebuild) {
    Rigidbody* rb = c.compoundOf_;
    if (!rb) return;
    c.compoundOf_ = nullptr;
    std::erase(rb->colliders_, &c);
    rb->buildDirty_ = true;
    dirty_ = true;
    if (!rb->body_) return;
    // Not left for the next flush: the body's shape still points at ours.
    if (rebuild) {
        BuildRigidbody(*rb);
    } else {
        RemoveFromWorld(*rb->body_);
        rb->body_->rigid->setCollisionShape(&emptyShape_);
    }
}

void PhysicsWorldImpl::DestroyStandalone(Collider& c) {
    if (!c.own_) return;
    // Bullet's world keeps a raw pointer to the object, so it must leave the world before it is
    // freed.
    RemoveFromWorld(*c.own_);
    c.own_.reset();
}

void PhysicsWorldImpl::PlaceStandalone(PhysicsBody& b) {
    const Collider& c = *b.collider;
    btTransform t;
    if (b.kind == BodyKind::Character) {
        // Always upright; the centre does not swing round when the character turns.
        t.setIdentity();
        // The centre is scaled but not rotated: (0, 1, 0) at scale 2 lies 2 above the position
        // whichever way the object faces.
        t.setOrigin(ToBt(c.transform().position() + Scale(c.center(), c.transform().lossyScale())));
    } else {
        t = ColliderFrame(c);
    }
    b.plain->setWorldTransform(t);
    b.plain->setInterpolationWorldTransform(t);
    b.seen = c.transform().localToWorldMatrix();
}

void PhysicsWorldImpl::BuildStandalone(Collider& c, BodyKind kind, Rigidbody* follows) {
    if (!c.own_) c.own_ = std::make_unique<PhysicsBody>();
    PhysicsBody& b = *c.own_;
    // Taken out before anything changes and added back at the end, because Bullet makes the
    // broadphase entry from the transform, shape, group and mask it is given when the object is
    // added.
    RemoveFromWorld(b);
    b.kind = kind;
    b.collider = &c;
    b.rigidbody = follows;
    b.followed = &c.transform();
    b.colliders.assign(1, &c);
    b.compoundShape = false;
    if (!b.plain) b.plain = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *b.plain;
    o.setCollisionShape(c.shape_.get());
    int flags = 0;
    if (kind == BodyKind::Static) flags = btCollisionObject::CF_STATIC_OBJECT;
    // Kinematic to Bullet: never simulated and kept out of its islands.
    if (kind == BodyKind::Trigger)
        flags = btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (kind == BodyKind::Character) flags = btCollisionObject::CF_KINEMATIC_OBJECT;
    // Replaces the whole set, which also clears the static flag a new btCollisionObject starts
    // with.
    o.setCollisionFlags(flags);
    o.setUserPointer(&b);
    o.setFriction(c.friction_);
    o.setRestitution(c.bounciness_);
    o.setContactProcessingThreshold(settings_.contactProcessingThreshold);
    PlaceStandalone(b);
    ComputeFilter(b);
    AddToWorld(b);
    // Awake for its first step so it meets what it was created in; asleep afterwards until
    // it moves, so resting bodies around it are left alone.
    o.forceActivationState(ACTIVE_TAG);
    b.wokenForMove = true;
}

// Rebuilds the Bullet body from the colliders attached now. An existing btRigidBody is kept, so
// its velocity survives. The body frame sits at the centre of mass rather than at the object:
// comLocal is that frame seen from the object, and the world pose is object * comLocal.
void PhysicsWorldImpl::BuildRigidbody(Rigidbody& rb) {
    rb.buildDirty_ = false;
    const bool existed = rb.body_ != nullptr;
    if (!existed) rb.body_ = std::make_unique<PhysicsBody>();
    PhysicsBody& b = *rb.body_;
    RemoveFromWorld(b);
    // The old compound may still be the body's shape until setCollisionShape below.
    std::unique_ptr<btCompoundShape> oldCompound = std::move(b.compound);

    // Neither frame carries scale, so toObject * ColliderFrame is the collider's offset in world
    // units along the object's axes.
    const btTransform object = ObjectFrame(rb.transform());
    const btTransform toObject = object.inverse();
    b.colliders = rb.colliders_;
    b.compoundShape = false;
    btCollisionShape* shape = &emptyShape_;
    btTransform com = btTransform::getIdentity();
    btVector3 inertia(0.1f, 0.1f, 0.1f);  // a colliderless body turns like a small ball
    const size_t n = b.colliders.size();
    if (n == 1) {
        // One collider: the body frame is the collider's, so the shape needs no compound.
        Collider& c = *b.colliders[0];
        shape = c.shape_.get();
        com = toObject * ColliderFrame(c);
        // Mass 1 gives the inertia per unit of mass, which ApplyMotionSettings multiplies by the
        // real mass.
        shape->calculateLocalInertia(1, inertia);
    } else if (n > 1) {
        auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(n));
        masses_.assign(n, 0);
        btScalar total = 0;
        for (size_t i = 0; i < n; ++i) {
            Collider& c = *b.colliders[i];
            compound->addChildShape(toObject * ColliderFrame(c), c.shape_.get());
            // Volume stands in for mass, at the scale the shape was built with; the floor keeps
            // the total above zero. Volumes 1 and 3 become shares of 0.25 and 0.75, and since the
            // shares sum to 1 the inertia is per unit of mass here too.
            masses_[i] = std::max(c.Volume(c.shapeScale_), 1e-9f);
            total += masses_[i];
        }
        for (btScalar& m : masses_)
            m /= total;
        // Centre of mass and principal axes: the body frame, with children re-expressed in it.
        btTransform principal;
        compound->calculatePrincipalAxisTransform(masses_.data(), principal, inertia);
        // The children were placed relative to the object and must be moved into the principal
        // frame, or the shape would sit off its object. Two equal spheres at x = 0 and x = 2 have
        // their centre at 1, so their offsets become -1 and 1. The bounding box is recomputed once
        // after the loop, not per child.
        const btTransform toPrincipal = principal.inverse();
        for (int i = 0; i < static_cast<int>(n); ++i)
            compound->updateChildTransform(i, toPrincipal * compound->getChildTransform(i), false);
        compound->recalculateLocalAabb();
        com = principal;
        shape = compound.get();
        b.compound = std::move(compound);
        b.compoundShape = true;
    }
    // An exact comparison, so even a tiny shift counts as a change. A first build has no earlier
    // frame to compare with.
    const bool comChanged = existed && !(com == b.comLocal);
    b.comLocal = com;
    b.comLocalInverse = com.inverse();
    rb.inertiaPerMass_ = FromBt(inertia);

    if (!b.rigid) {
        // Mass 1 is provisional; ApplyMotionSettings sets the real one below. The pending
        // velocities go only to a newly made body.
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, shape, inertia);
        b.rigid = std::make_unique<btRigidBody>(info);
        b.rigid->setLinearVelocity(ToBt(rb.pendingVelocity_));
        b.rigid->setAngularVelocity(ToBt(rb.pendingAngularVelocity_));
    } else {
        b.rigid->setCollisionShape(shape);
    }
    oldCompound.reset();
    b.kind = rb.isKinematic_ ? BodyKind::Kinematic : BodyKind::Dynamic;
    b.rigidbody = &rb;
    b.collider = nullptr;
    b.followed = &rb.transform();
    btRigidBody& body = *b.rigid;
    body.setUserPointer(&b);
    const btTransform world = object * com;
    body.setWorldTransform(world);
    body.setInterpolationWorldTransform(world);
    // The two poses start equal, leaving no motion between them to interpolate.
    b.prevPose = b.currPose = world;
    b.interpolated = false;
    b.seen = rb.transform().localToWorldMatrix();
    // Must run before AddToWorld, because Bullet reads the flags there: a body still marked static
    // would be put to sleep and left out of the moving bodies, and one without
    // BT_DISABLE_WORLD_GRAVITY would be given the world's gravity.
    ApplyMotionSettings(rb);
    ComputeFilter(b);
    AddToWorld(b);
    body.activate(true);
    rb.depth_ = Depth(rb.transform());
    if (comChanged) {
        // The joint frames live in the body frame, which just moved.
        const std::vector<Joint*> joints = rb.joints_;
        for (Joint* j : joints) {
            DestroyConstraint(*j);
            j->buildDirty_ = true;
        }
        jointsPending_ = dirty_ = true;
    }
}

// Pushes the settings that need no new shape to a built body. Without a body it does nothing,
// since BuildRigidbody calls it once there is one.
void PhysicsWorldImpl::ApplyMotionSettings(Rigidbody& rb) {
    if (!rb.body_ || !rb.body_->rigid) return;
    PhysicsBody& b = *rb.body_;
    btRigidBody& body = *b.rigid;
    float mass = rb.mass_;
    // The negated comparison also catches NaN, which fails every ordering test.
    if (!(mass >= 1e-7f) || !std::isfinite(mass)) {
        if (!rb.warnedMass_) {
            rb.warnedMass_ = true;
            Log("Rigidbody on '" + rb.sceneObject().name() + "': mass " + std::to_string(mass) +
                " is not a positive number; using 1");
        }
        mass = 1;
    }
    int flags = body.getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (rb.isKinematic_) {
        body.setMassProps(0, btVector3(0, 0, 0));
        // setMassProps marks a massless body static; a kinematic one must stay movable.
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    } else {
        body.setMassProps(mass, ToBt(Scale(rb.inertiaPerMass_, InertiaScale(rb)) * mass));
    }
    // Has to follow setMassProps, which changes the static flag itself; the saved flags have that
    // bit cleared.
    body.setCollisionFlags(flags);
    body.updateInertiaTensor();

    const bool gravity = rb.useGravity_ && !rb.isKinematic_;
    if (gravity) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        // Bullet turns this acceleration into a force using the current mass, so the mass is set
        // first.
        body.setGravity(ToBt(gravity_));
    } else {
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
    // Bullet scales velocity by (1 - d)^dt each step; pick d so a step divides it by
    // (1 + dt * drag) instead.
    auto damping = [&](float drag) {
        if (!(drag > 0)) return 0.0f;
        // With fixedDt_ 0.02 and drag 1, perStep is 1 / 1.02, about 0.980. Raised to the power 50
        // that is about 0.37, so d is about 0.63, and 0.37 ^ 0.02 gives 0.980 again.
        const float perStep = 1.0f / (1.0f + fixedDt_ * drag);
        return 1.0f - std::pow(perStep, 1.0f / fixedDt_);
    };
    body.setDamping(damping(rb.drag_), damping(rb.angularDrag_));
    const int k = rb.constraints_;
    body.setLinearFactor(btVector3((k & kFreezePositionX) ? 0 : 1, (k & kFreezePositionY) ? 0 : 1,
                                   (k & kFreezePositionZ) ? 0 : 1));
    body.setAngularFactor(btVector3((k & kFreezeRotationX) ? 0 : 1, (k & kFreezeRotationY) ? 0 : 1,
                                    (k & kFreezeRotationZ) ? 0 : 1));
    if (rb.detection_ == CollisionDetectionMode::Continuous && !rb.isKinematic_) {
        btVector3 lo, hi;
        body.getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 half = (hi - lo) * 0.5f;
        // The smallest half extent sets both values: a body whose local box measures 1 by 0.2 by 2
        // has inner 0.1, so it is swept once a step moves it more than 0.05, with a sphere of
        // radius 0.09.
        const float inner = std::max(std::min({half.x(), half.y(), half.z()}), 1e-3f);
        // Swept only when a step moves it more than half its thickness.
        body.setCcdMotionThreshold(inner * 0.5f);
        body.setCcdSweptSphereRadius(inner * 0.9f);
    } else {
        body.setCcdMotionThreshold(0);
        body.setCcdSweptSphereRadius(0);
    }
    // NaN reads as "not set" too: it would otherwise keep the body awake unnoticed.
    auto threshold = [](float own, float world) { return own >= 0 ? own : world; };
    // Zero is a valid threshold of the body's own; a negative one falls back to the world setting.
    body.setSleepingThresholds(threshold(rb.sleepLinear_, settings_.sleepLinearVelocity),
                               threshold(rb.sleepAngular_, settings_.sleepAngularVelocity));
    body.setContactProcessingThreshold(settings_.contactProcessingThreshold);
    // Friction and restitution are set per body, so the first collider's values stand for the
    // whole compound.
    const Collider* first = b.colliders.empty() ? nullptr : b.colliders[0];
    body.setFriction(first ? first->friction_ : 0.6f);
    body.setRestitution(first ? first->bounciness_ : 0.0f);
}

// Puts bodies on parent objects before those on their children: a root has depth 0, its child 1.
// Depths are computed afresh because reparenting changes them, and the stable sort keeps
// registration order among equal depths.
void PhysicsWorldImpl::SortByDepth() {
    orderDirty_ = false;
    for (Rigidbody* rb : rigidbodies_)
        rb->depth_ = Depth(rb->transform());
    byDepth_ = rigidbodies_;
    std::stable_sort(byDepth_.begin(), byDepth_.end(),
                     [](const Rigidbody* a, const Rigidbody* b) { return a->depth_ < b->depth_; });
}

}  // namespace engine
