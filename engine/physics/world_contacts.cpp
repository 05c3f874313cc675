// After the step: contact and trigger pairs out of Bullet's manifolds, joint breaks, and
// handing both to the components.
#include <algorithm>

#include "engine/core/scene.h"
#include "engine/physics/bullet_math.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/delivery.h"
#include "engine/physics/joint.h"
#include "engine/physics/joint_break_listener.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/world_impl.h"

namespace engine {

// Velocity of the world point p as this body carries it. A dynamic body uses the stored preLinear
// and preAngular, not its current velocity, which solving the contacts may have changed. For
// example, linear (1, 0, 0) and angular (0, 0, 2) at offset (1, 0, 0) give (1, 2, 0).
btVector3 PhysicsWorldImpl::PointVelocity(const PhysicsBody& b, const btVector3& p) const {
    switch (b.kind) {
        case BodyKind::Dynamic:
            return b.preLinear + b.preAngular.cross(p - b.rigid->getCenterOfMassPosition());
        case BodyKind::Kinematic:
            return b.rigid->getVelocityInLocalPoint(p - b.rigid->getCenterOfMassPosition());
        case BodyKind::Character:
            return ToBt(static_cast<const CharacterController*>(b.collider)->velocity());
        case BodyKind::Trigger:
            // A trigger moves with the body it follows, so that body answers instead. The call
            // goes one level deep, because BuildRigidbody makes only dynamic and kinematic bodies.
            if (b.rigidbody && b.rigidbody->body_) return PointVelocity(*b.rigidbody->body_, p);
            return btVector3(0, 0, 0);
        case BodyKind::Static:
            break;
    }
    return btVector3(0, 0, 0);
}

// Turns Bullet's manifolds into events_, with contact points gathered in the shared points_ array.
// No handler is called here; DispatchEvents does that afterwards, when the manifolds are no longer
// being read.
void PhysicsWorldImpl::CollectContacts() {
    events_.clear();
    points_.clear();
    const btScalar touch = settings_.contactOffset;
    const int manifolds = dispatcher_->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const int n = m->getNumContacts();
        if (n == 0) continue;
        const PhysicsBody* b0 = BodyOf(m->getBody0());
        const PhysicsBody* b1 = BodyOf(m->getBody1());
        if (!b0 || !b1) continue;
        const bool trigger = b0->kind == BodyKind::Trigger || b1->kind == BodyKind::Trigger;
        btScalar nearest = m->getContactPoint(0).getDistance();
        for (int k = 1; k < n; ++k)
            nearest = std::min(nearest, m->getContactPoint(k).getDistance());
        // Distance is negative when shapes overlap. A trigger needs real touch or overlap, while
        // solid pairs count as touching already within contactOffset.
        if (nearest > (trigger ? btScalar(0) : touch)) continue;
        // A compound's manifold belongs to one child pair; its points carry the child index.
        const btManifoldPoint& first = m->getContactPoint(0);
        Collider* c0 = b0->ColliderAt(first.m_index0);
        Collider* c1 = b1->ColliderAt(first.m_index1);
        if (!c0 || !c1 || c0 == c1) continue;
        // The lower slot becomes a, so a pair has one key whichever way round Bullet lists it:
        // slots 7 and 3 give a = 3 and b = 7.
        const bool swap = c0->slot_ > c1->slot_;
        Collider* a = swap ? c1 : c0;
        Collider* b = swap ? c0 : c1;
        // Recorded before the sleeping test below, so a resting pair still counts as touching in
        // this step although it gets no event.
        const PairTracker::Touch touched =
            pairs_.Record(PairTracker::Key(a->slot_, b->slot_), a, b, trigger);
        if (touched == PairTracker::Touch::Repeat) continue;
        // Triggers produce enter and exit events but no stay, and carry no contact points.
        if (trigger) {
            if (touched == PairTracker::Touch::Enter) {
                Event e{Event::TriggerEnter, a, b, {}, {}, {}, {}, 0, 0};
                events_.push_back(e);
            }
            continue;
        }
        // Sleeping pairs stay in contact without a stay call each step.
        const bool awake = m->getBody0()->isActive() || m->getBody1()->isActive();
        if (touched == PairTracker::Touch::Stay && !awake) continue;
        // The event keeps an index into points_ rather than a pointer, because the array may
        // reallocate as later pairs add to it.
        Event e{touched == PairTracker::Touch::Enter ? Event::Enter : Event::Stay,
                a,
                b,
                {},
                {},
                {},
                {},
                static_cast<uint32_t>(points_.size()),
                0};
        // Bullet's normals point towards body 0; ours towards a.
        const btScalar sign = swap ? btScalar(-1) : btScalar(1);
        btVector3 impulse(0, 0, 0);
        for (int k = 0; k < n; ++k) {
            const btManifoldPoint& p = m->getContactPoint(k);
            if (p.getDistance() > touch) continue;
            const btVector3 normal = p.m_normalWorldOnB * sign;
            ContactPoint cp;
            cp.point = FromBt((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * btScalar(0.5));
            cp.normal = FromBt(normal);
            cp.separation = p.getDistance();
            points_.push_back(cp);
            // The sum is the push on a, taken over the points within reach: two points with
            // impulse 3 along (0, 1, 0) give (0, 6, 0).
            impulse += normal * p.getAppliedImpulse();
        }
        e.count = static_cast<uint32_t>(points_.size()) - e.first;
        // The first contact's midpoint stands for the whole pair when the relative velocity is
        // worked out.
        const btVector3 at = (first.getPositionWorldOnA() + first.getPositionWorldOnB()) * 0.5f;
        const PhysicsBody& ba = swap ? *b1 : *b0;
        const PhysicsBody& bb = swap ? *b0 : *b1;
        // Velocity of b as seen from a. With a at rest and b falling at 3 the value is (0, -3, 0);
        // DispatchEvents negates it for b.
        e.relativeVelocity = FromBt(PointVelocity(bb, at) - PointVelocity(ba, at));
        // Measured at the object's own origin, which for a rigid body is its centre of mass, so
        // spin adds nothing.
        e.velocityA = FromBt(PointVelocity(ba, ba.object()->getWorldTransform().getOrigin()));
        e.velocityB = FromBt(PointVelocity(bb, bb.object()->getWorldTransform().getOrigin()));
        e.impulse = FromBt(impulse);
        events_.push_back(e);
    }
    // Exit events go in after the enters and stays, with no points and zero velocities. EndStep
    // must come after this loop, since it closes the step whose ended pairs are being read.
    pairs_.ForEachEnded([&](const PairTracker::Pair& p) {
        Event e{p.trigger ? Event::TriggerExit : Event::Exit, p.a, p.b, {}, {}, {}, {}, 0, 0};
        events_.push_back(e);
    });
    pairs_.EndStep();
}

// Calls the handlers for the gathered events, side a first and then side b. A pair with a side
// already gone is dropped, so an exit is not delivered for a destroyed collider.
void PhysicsWorldImpl::DispatchEvents() {
    // Nothing here adds events, but handlers may destroy either side at any time: every
    // side is looked up again through its handle right before it is called.
    for (size_t i = 0; i < events_.size(); ++i) {
        const Event e = events_[i];
        if (e.type == Event::TriggerEnter || e.type == Event::TriggerExit) {
            const bool enter = e.type == Event::TriggerEnter;
            auto call = [enter](Collider& self, Collider& other) {
                DeliverTo(self, [&](Component& c) {
                    if (enter)
                        c.OnTriggerEnter(other);
                    else
                        c.OnTriggerExit(other);
                });
            };
            if (Collider* a = e.a.Get()) {
                if (Collider* b = e.b.Get()) call(*a, *b);
            }
            // Both handles are resolved again because the first call may have destroyed either
            // collider.
            if (Collider* b = e.b.Get()) {
                if (Collider* a = e.a.Get()) call(*b, *a);
            }
            continue;
        }
        auto call = [&e](Collider& self, const Collision& collision) {
            DeliverTo(self, [&](Component& c) {
                if (e.type == Event::Enter)
                    c.OnCollisionEnter(collision);
                else if (e.type == Event::Stay)
                    c.OnCollisionStay(collision);
                else
                    c.OnCollisionExit(collision);
            });
        };
        Collider* a = e.a.Get();
        Collider* b = e.b.Get();
        if (!a || !b) continue;
        for (uint32_t k = 0; k < e.count; ++k) {
            // The colliders are filled in only now, since raw pointers stored during collection
            // could be stale after an earlier handler.
            points_[e.first + k].thisCollider = a;
            points_[e.first + k].otherCollider = b;
        }
        Collision forA;
        forA.collider = b;
        forA.rigidbody = b->attachedRigidbody();
        forA.object = &b->sceneObject();
        forA.thisCollider = a;
        forA.relativeVelocity = e.relativeVelocity;
        forA.otherVelocity = e.velocityB;
        forA.impulse = e.impulse;
        // The span points into points_, so a handler that wants the contacts later must copy them.
        forA.contacts = std::span<const ContactPoint>(points_.data() + e.first, e.count);
        call(*a, forA);

        // The pointers from before the call may dangle now, so b is told only if both sides still
        // exist.
        a = e.a.Get();
        b = e.b.Get();
        if (!a || !b) continue;
        // Side b gets a mirrored copy: normals, relative velocity and impulse change sign, so they
        // read from its own point of view. The buffer is reused for the next event, which ends the
        // life of this span.
        flipped_.clear();
        for (uint32_t k = 0; k < e.count; ++k) {
            ContactPoint p = points_[e.first + k];
            p.normal = -p.normal;
            p.thisCollider = b;
            p.otherCollider = a;
            flipped_.push_back(p);
        }
        Collision forB;
        forB.collider = a;
        forB.rigidbody = a->attachedRigidbody();
        forB.object = &a->sceneObject();
        forB.thisCollider = b;
        forB.relativeVelocity = -e.relativeVelocity;
        forB.otherVelocity = e.velocityA;
        forB.impulse = -e.impulse;
        forB.contacts = std::span<const ContactPoint>(flipped_.data(), flipped_.size());
        call(*b, forB);
    }
}

}  // namespace engine
