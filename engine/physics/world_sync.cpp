// Keeping Bullet and the transforms in step: transforms, layers and parents into Bullet
// before a step, dynamic poses back out after it, and the blended poses for drawing.
#include <cstring>

#include "engine/core/time.h"
#include "engine/physics/bullet_math.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/transform_pose.h"
#include "engine/physics/world_impl.h"

namespace engine {
namespace {

// Compares bits with no tolerance: the stored matrix is a copy of an earlier read, so an untouched
// transform matches exactly and the smallest move counts.
bool SameMatrix(const Mat4& a, const Mat4& b) {
    return std::memcmp(&a, &b, sizeof(Mat4)) == 0;
}

}  // namespace

// Flushes three times: first to build what is pending, then to apply the parent changes found
// here, and last to rebuild shapes whose scale changed.
void PhysicsWorldImpl::Sync(bool beforeStep) {
    Flush();
    for (Collider* c : colliders_) {
        if (c->transform().parent() != c->parent_) {
            c->attachDirty_ = true;
            dirty_ = true;
        }
        const int layer = LayerOf(c->sceneObject());
        if (layer != c->layer_) {
            c->layer_ = layer;
            if (c->shape_) c->shape_->setUserIndex(layer);
            // A collider has either its own object or a place in a body's compound; in the second
            // case the whole body is filtered again.
            PhysicsBody* b =
                c->own_ ? c->own_.get() : (c->compoundOf_ ? c->compoundOf_->body_.get() : nullptr);
            if (b) b->refilter = anyRefilter_ = true;
        }
    }
    for (Rigidbody* rb : rigidbodies_) {
        if (rb->transform().parent() != rb->parent_) {
            rb->parent_ = rb->transform().parent();
            // A new parent can change the depth order that byDepth_ depends on.
            orderDirty_ = dirty_ = true;
        }
    }
    if (settings_.matrixVersion() != matrixVersion_) {
        matrixVersion_ = settings_.matrixVersion();
        for (Rigidbody* rb : rigidbodies_) {
            if (rb->body_) rb->body_->refilter = true;
        }
        for (Collider* c : colliders_) {
            if (c->own_) c->own_->refilter = true;
        }
        anyRefilter_ = true;
    }
    Flush();
    if (anyRefilter_) Refilter();
    // Between steps (a query's sync) blended poses stay for drawing; the step needs the real.
    if (beforeStep) RestoreInterpolated();

    // Transforms moved by anyone but us: kinematic bodies travel, dynamic ones are placed.
    for (Rigidbody* rb : rigidbodies_) {
        PhysicsBody* b = rb->body_.get();
        if (!b || !b->inWorld) continue;
        const Mat4& m = rb->transform().localToWorldMatrix();
        // PostStep, Interpolate and this loop all record the matrix they leave behind, so a
        // difference means that something else moved the transform.
        if (SameMatrix(m, b->seen)) continue;
        b->seen = m;
        for (Collider* c : b->colliders) {
            // The shapes were built for one scale, so a new scale needs a rebuild, not just a new
            // pose.
            if (!(c->transform().lossyScale() == c->shapeScale_)) {
                c->shapeDirty_ = c->attachDirty_ = true;
                dirty_ = true;
            }
        }
        const WorldPose p = ReadWorldPose(rb->transform());
        // Bullet places a body by its centre of mass: an unrotated object at (5,0,0) with its
        // centre at (0,1,0) goes in at (5,1,0). PostStep applies the inverse.
        const btTransform t = ToBt(p.position, p.rotation) * b->comLocal;
        btRigidBody& body = *b->rigid;
        body.setWorldTransform(t);
        // A placed dynamic body must not be blended from its old spot. A kinematic one keeps its
        // old interpolation transform, from which Bullet derives its travelling velocity.
        if (b->kind == BodyKind::Dynamic) {
            body.setInterpolationWorldTransform(t);
            b->prevPose = b->currPose = t;
        }
        body.activate(true);
    }
    for (Collider* c : colliders_) {
        PhysicsBody* b = c->own_.get();
        if (!b || !b->inWorld) continue;
        btCollisionObject& o = *b->plain;
        const Mat4& m = c->transform().localToWorldMatrix();
        if (!SameMatrix(m, b->seen)) {
            if (!(c->transform().lossyScale() == c->shapeScale_)) {
                c->shapeDirty_ = c->attachDirty_ = true;
                dirty_ = true;
                continue;
            }
            PlaceStandalone(*b);
            world_->updateSingleAabb(&o);
            // Bullet skips pairs in which both objects are inactive, so a moved object must be
            // awake to meet sleeping bodies. It sleeps again when a pre-step sync finds it
            // unmoved; a query's sync leaves it awake for the step.
            o.forceActivationState(ACTIVE_TAG);
            b->wokenForMove = true;
        } else if (beforeStep && b->wokenForMove) {
            b->wokenForMove = false;
            o.forceActivationState(ISLAND_SLEEPING);
        }
    }
    Flush();
}

void PhysicsWorldImpl::Refilter() {
    anyRefilter_ = false;
    auto refilter = [&](PhysicsBody& b) {
        if (!b.refilter) return;
        b.refilter = false;
        ComputeFilter(b);
        if (!b.inWorld) return;
        // Re-adding drops the pairs the old filter let in.
        RemoveFromWorld(b);
        AddToWorld(b);
        // A body asleep on something it no longer collides with has to wake up to fall.
        if (b.rigid) b.rigid->activate(true);
    };
    for (Rigidbody* rb : rigidbodies_) {
        if (rb->body_) refilter(*rb->body_);
    }
    for (Collider* c : colliders_) {
        if (c->own_) refilter(*c->own_);
    }
}

void PhysicsWorldImpl::RestoreInterpolated() {
    // Put back the stepped poses drawing replaced. First find which blended poses nobody
    // has moved since, then restore parents before children.
    if (!anyInterpolated_) return;
    anyInterpolated_ = false;
    // Two passes are needed: restoring a parent changes its children's world matrices, which would
    // then look moved by someone else.
    restore_.assign(byDepth_.size(), 0);
    bool any = false;
    for (size_t i = 0; i < byDepth_.size(); ++i) {
        PhysicsBody* b = byDepth_[i]->body_.get();
        if (!b || !b->interpolated) continue;
        // Cleared even when the body was moved since; that body keeps its new pose and Sync pushes
        // it into Bullet.
        b->interpolated = false;
        if (SameMatrix(byDepth_[i]->transform().localToWorldMatrix(), b->seen)) {
            restore_[i] = 1;
            any = true;
        }
    }
    if (!any) return;
    for (size_t i = 0; i < byDepth_.size(); ++i) {
        if (!restore_[i]) continue;
        PhysicsBody& b = *byDepth_[i]->body_;
        Transform& t = byDepth_[i]->transform();
        t.SetLocalPosition(b.stepLocalPosition);
        t.SetLocalRotation(b.stepLocalRotation);
        // Read after the parents are restored, so Sync does not take the restored pose for an
        // outside move.
        b.seen = t.localToWorldMatrix();
    }
}

// Writes parents before children, because a child's local pose is worked out against its parent's
// new one. The local result is kept for RestoreInterpolated.
void PhysicsWorldImpl::PostStep() {
    for (Rigidbody* rb : byDepth_) {
        PhysicsBody* b = rb->body_.get();
        if (!b || b->kind != BodyKind::Dynamic || !b->inWorld) continue;
        btRigidBody& body = *b->rigid;
        // A body that fell asleep in this step still moved in it.
        if (!body.isActive() && !b->wasActive) {
            b->prevPose = b->currPose;  // at rest: nothing to blend
            continue;
        }
        const btTransform& com = body.getWorldTransform();
        const btTransform object = com * b->comLocalInverse;
        Transform& t = rb->transform();
        const LocalPose written =
            WriteWorldPose(t, FromBt(object.getOrigin()), FromBt(object.getRotation()));
        b->stepLocalPosition = written.position;
        b->stepLocalRotation = written.rotation;
        b->seen = t.localToWorldMatrix();
        b->prevPose = b->currPose;
        b->currPose = com;
    }
}

void PhysicsWorldImpl::Interpolate(const Time& time) {
    if (time.fixedDeltaTime <= 0) return;
    // From the step's own remainder, not from two large clocks: the same at any age of the
    // scene.
    float alpha = static_cast<float>(time.sinceFixedStep / time.fixedDeltaTime);
    // The drawn pose lies between the last two stepped ones: 0.005 s into a 0.02 s step gives
    // 0.25, so a body that went from x=1 to x=2 is drawn at 1.25. The clamp prevents
    // extrapolation.
    alpha = alpha < 0 ? 0 : (alpha > 1 ? 1 : alpha);
    for (Rigidbody* rb : byDepth_) {
        if (rb->interpolation_ != RigidbodyInterpolation::Interpolate) continue;
        PhysicsBody* b = rb->body_.get();
        if (!b || b->kind != BodyKind::Dynamic || !b->inWorld) continue;
        if (b->prevPose == b->currPose) continue;
        btTransform blend;
        // Blends the centre of mass, not the object origin, so a spinning body with an offset
        // centre turns about that centre.
        blend.setOrigin(b->prevPose.getOrigin().lerp(b->currPose.getOrigin(), alpha));
        blend.setRotation(b->prevPose.getRotation().slerp(b->currPose.getRotation(), alpha));
        const btTransform object = blend * b->comLocalInverse;
        Transform& t = rb->transform();
        WriteWorldPose(t, FromBt(object.getOrigin()), FromBt(object.getRotation()));
        // Recording the blended matrix keeps a query's sync from pushing this drawing pose into
        // Bullet.
        b->seen = t.localToWorldMatrix();
        b->interpolated = true;
        anyInterpolated_ = true;
    }
}

}  // namespace engine
