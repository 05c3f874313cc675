/*
 * Moves an upright capsule by convex sweeps against the Bullet world. Move first frees the capsule
 * from overlaps, then sweeps it sideways and vertically through a short-lived Mover, which gathers
 * contact flags and hits. The new position goes to the transform and the collision object before
 * any body is pushed or any callback runs. SimpleMove adds its own gravity on top of Move and
 * relies on the ground flag that Move leaves behind.
 */
#include "engine/physics/character_controller.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/scene.h"
#include "engine/physics/bullet_math.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/query_callbacks.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/world_impl.h"

namespace engine {
namespace {

btTransform At(const Vec3& p) {
    return btTransform(btQuaternion::getIdentity(), ToBt(p));
}

// One Move: the capsule's sweeps and what they ran into.
struct Mover {
    btCollisionWorld& world;
    const btConvexShape& shape;
    QueryFilter filter;
    float skin;
    // Ground is walkable when its normal's y reaches this; a 45 degree limit gives about 0.707.
    float walkableCos;
    int flags = kCollisionNone;
    std::vector<ControllerColliderHit>& hits;

    // Pushes the capsule out of whatever it overlaps (something moved into it).
    void Recover(Vec3& pos) {
        btCollisionObject probe;
        probe.setCollisionShape(const_cast<btConvexShape*>(&shape));
        // Leaving one collider can push the capsule into another, so the overlap is measured again
        // from the new place, up to four times.
        for (int i = 0; i < 4; ++i) {
            probe.setWorldTransform(At(pos));
            btVector3 push(0, 0, 0);
            bool any = false;
            Overlap(world, probe, filter, nullptr, false, &push, &any);
            if (!any || push.length2() < 1e-12f) break;
            pos += FromBt(push);
        }
    }

    // How far the capsule can go straight along `dir`, up to `dist`, keeping its skin.
    float Clearance(const Vec3& pos, const Vec3& dir, float dist) {
        QueryHit h;
        if (!SweepClosest(world, shape, At(pos), At(pos + dir * (dist + skin)), filter, h, true))
            return dist;
        // The sweep runs a skin width further than asked and gives that back here. With dist 0.3,
        // skin 0.08 and a hit at fraction 0.5, 0.19 - 0.08 leaves 0.11. A surface already inside
        // the skin gives 0, not a step backwards.
        return std::clamp(h.fraction * (dist + skin) - skin, 0.0f, dist);
    }

    // Moves along `move`, sliding over what it meets. Horizontal moves treat ground too
    // steep to walk as walls, so they never climb it.
    void Slide(Vec3& pos, Vec3 move, bool horizontal) {
        const Vec3 up = Vec3::Up();
        // Each pass handles one surface; four are enough for corners, and movement still left
        // after that is dropped.
        for (int iter = 0; iter < 4; ++iter) {
            const float dist = move.Magnitude();
            if (dist < 1e-6f) return;
            const Vec3 dir = move / dist;
            QueryHit h;
            if (!SweepClosest(world, shape, At(pos), At(pos + dir * (dist + skin)), filter, h,
                              true)) {
                pos += move;
                return;
            }
            const float travel = std::clamp(h.fraction * (dist + skin) - skin, 0.0f, dist);
            pos += dir * travel;
            const Vec3 n = FromBt(h.normal).Normalized();
            const float ny = Dot(n, up);
            const bool walkable = ny >= walkableCos;
            if (walkable && (horizontal || dir.y < 0))
                flags |= kCollisionBelow;
            else if (ny < -0.5f)
                flags |= kCollisionAbove;
            else
                flags |= kCollisionSides;
            // A collider met in several passes is recorded once for each, so one Move can report
            // it more than once.
            hits.push_back({h.collider, FromBt(h.point), n, dir, dist});
            // Dropping the rest of the fall here keeps the capsule from creeping down slopes it
            // can stand on.
            if (!horizontal && walkable && dir.y < 0) return;  // landed
            Vec3 plane = n;
            if (horizontal && !walkable) {
                // Flattening the normal makes the slope act as an upright wall: (0.8, 0.6, 0)
                // becomes (1, 0, 0), and the slide gains no height. A normal with no sideways part
                // leaves no wall to slide along, so the move ends.
                plane = Vec3{n.x, 0, n.z}.Normalized();
                if (plane.SqrMagnitude() < 0.5f) return;
            }
            move = dir * (dist - travel);
            // Takes out the part going into the surface. A remainder of (0.36, 0, 0.48) against
            // normal (-1, 0, 0) becomes (0, 0, 0.48). On a walkable slope the same step turns
            // sideways motion uphill.
            move -= plane * Dot(move, plane);
        }
    }
};

}  // namespace

void CharacterController::Reflect(FieldVisitor& v) {
    Collider::Reflect(v);
    v.Field("height", height_);
    v.Field("radius", radius_);
    v.Field("stepOffset", stepOffset_);
    v.Field("slopeLimit", slopeLimit_);
    v.Field("skinWidth", skinWidth_);
    v.Field("minMoveDistance", minMoveDistance_);
    v.Field("collisionMask", collisionMask_);
    v.Field("pushPower", pushPower_);
}

void CharacterController::SetHeight(float height) {
    height_ = height;
    MarkShapeChanged();
}

void CharacterController::SetRadius(float radius) {
    radius_ = radius;
    MarkShapeChanged();
}

std::unique_ptr<btCollisionShape> CharacterController::CreateShape(const Vec3& scale) const {
    // The capsule stands upright, so only the x and z scales widen it and only y stretches it.
    const float r =
        std::max(std::fabs(radius_) * std::max(std::fabs(scale.x), std::fabs(scale.z)), 1e-3f);
    const float h = std::fabs(height_ * scale.y);
    return std::make_unique<btCapsuleShape>(r, std::max(h - 2.0f * r, 0.0f));
}

int CharacterController::Move(const Vec3& motion) {
    Transform& t = transform();
    const float dt = scene().time().deltaTime;
    PhysicsWorldImpl* world = physicsWorld();
    // Pending shape and attachment changes must be applied before ownBody and its shape are read.
    if (world) world->Flush();
    PhysicsBody* body = ownBody();
    if (!world || !body || !body->inWorld) {
        // Not in a world (disabled or inactive): nothing to meet.
        t.SetPosition(t.position() + motion);
        velocity_ = dt > 0 ? motion / dt : Vec3{};
        flags_ = kCollisionNone;
        return flags_;
    }
    // The old flags stay, so a controller standing still remains grounded.
    if (motion.Magnitude() < minMoveDistance_) {
        velocity_ = {};
        return flags_;
    }
    // Sweeps work on the capsule's centre, not the object's origin; the same offset is taken off
    // again before the transform is written.
    const Vec3 offset = Scale(center(), t.lossyScale());
    const Vec3 start = t.position() + offset;
    QueryFilter filter;
    filter.layerMask = body->mask;
    filter.triggers = false;
    filter.ignore = body->plain.get();
    thread_local std::vector<ControllerColliderHit> hits;
    // The buffer is shared by the controllers on this thread and comes back still holding an
    // earlier move's hits.
    hits.clear();
    Mover m{world->bullet(),
            *static_cast<const btConvexShape*>(body->plain->getCollisionShape()),
            filter,
            std::max(skinWidth_, 1e-4f),
            std::cos(std::clamp(slopeLimit_, 0.0f, 90.0f) * kDeg2Rad),
            kCollisionNone,
            hits};

    Vec3 pos = start;
    m.Recover(pos);
    const Vec3 up = Vec3::Up();
    const float vertical = Dot(motion, up);
    const Vec3 horizontal = motion - up * vertical;
    // Lift first so steps below stepOffset pass under the sweep; drop back after.
    float lift = 0;
    // Stepping up needs ground under the last move, sideways motion and no upward motion;
    // otherwise a controller in the air could climb ledges.
    if ((flags_ & kCollisionBelow) && vertical <= 0 && horizontal.SqrMagnitude() > 1e-12f &&
        stepOffset_ > 0) {
        lift = m.Clearance(pos, up, stepOffset_);
        pos += up * lift;
    }
    m.Slide(pos, horizontal, true);
    if (vertical > 0) m.Slide(pos, up * vertical, false);
    // A lift of 0.3 with a vertical motion of -0.1 sweeps down 0.4, so the capsule lands on the
    // step or returns to the floor. With neither lift nor fall there is no downward sweep to find
    // the ground.
    const float drop = lift + std::max(-vertical, 0.0f);
    if (drop > 0) m.Slide(pos, up * -drop, false);

    t.SetPosition(pos - offset);
    world->PlaceStandalone(*body);
    world->UpdateAabb(*body->plain);
    body->plain->forceActivationState(ACTIVE_TAG);
    body->wokenForMove = true;
    // Measured from the distance really covered, including the push out of overlaps, so walking
    // into a wall reads as slow.
    velocity_ = dt > 0 ? (pos - start) / dt : Vec3{};
    flags_ = m.flags;

    // Pushes and callbacks last: they may move or destroy what was hit, or move again.
    std::vector<ControllerColliderHit> done;
    // Emptying the shared buffer first lets a callback call Move again without disturbing the list
    // being walked.
    done.swap(hits);
    for (const ControllerColliderHit& h : done) {
        const Handle<Collider> other(h.collider);
        if (pushPower_ > 0 && other) {
            Rigidbody* rb = h.collider->attachedRigidbody();
            // Landing straight down on a body leaves no sideways direction, so it gets no push.
            const Vec3 dir = Vec3{h.moveDirection.x, 0, h.moveDirection.z}.Normalized();
            if (rb && !rb->isKinematic() && dir.SqrMagnitude() > 0.5f) {
                const Vec3 v = rb->velocity();
                const float along = Dot(v, dir);
                // Tops the speed up rather than adding to it: at 0.5 along dir with pushPower 2
                // the body gains 1.5, and a faster one is left alone.
                if (along < pushPower_) rb->SetVelocity(v + dir * (pushPower_ - along));
            }
        }
        if (onColliderHit && other) onColliderHit(h);
    }
    if (hits.empty()) hits.swap(done);  // keep the buffer for the next move
    // A callback that moved again has changed flags_; the caller still gets the flags of this
    // move.
    return m.flags;
}

bool CharacterController::SimpleMove(const Vec3& speed) {
    const float dt = scene().time().deltaTime;
    const float g = physicsWorld() ? physicsWorld()->gravity().y : -9.81f;
    // A direct Move since the last call may have landed the controller.
    if (isGrounded() && fallSpeed_ < 0) fallSpeed_ = 0;
    // Even on the ground a little fall builds up each frame, and that downward motion is what
    // finds the floor again.
    fallSpeed_ += g * dt;
    Move({speed.x * dt, fallSpeed_ * dt, speed.z * dt});
    if (isGrounded()) fallSpeed_ = 0;
    return isGrounded();
}

}  // namespace engine
