// The same scene on Bullet alone, set up the way a careful Bullet user would.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "heavy_scenes.h"

namespace physics_bench {

namespace {

// Builds a Bullet world from the shared layout and steps it with kinematic anchors moved by hand.
// The constructor turns layout bodies into rigid bodies in layout order, so joints can find their
// two bodies by index. The world keeps plain pointers, and the scene's own containers hold the
// shapes, bodies and constraints behind them. A step places the anchors first, then advances the
// world once.
btVector3 Bt(const engine::Vec3& v) {
    return {v.x, v.y, v.z};
}

// Our layer averages frictions; Bullet multiplies them. sqrt keeps the product the same.
const float kRawFriction = std::sqrt(kFriction);

}  // namespace

RawHeavyScene::RawHeavyScene()
    : layout_(MakeHeavyLayout()),
      config_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(config_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                       solver_.get(), config_.get())) {
    world_->setGravity(btVector3(0, -9.81f, 0));
    world_->setForceUpdateAllAabbs(false);
    world_->getSolverInfo().m_numIterations = kSolverIterations;
    const float perStep = 1.0f / (1.0f + kStep * kAngularDrag);
    // Bullet scales angular velocity by (1 - damping)^dt, so the per-step factor is raised to
    // 1/kStep to come out right again. With a step of 0.02 and a drag of 5, perStep is 1/1.1 =
    // 0.909, damping is 1 - 0.909^50 = 0.991, and one step gives back 0.909.
    const float angularDamping = 1.0f - std::pow(perStep, 1.0f / kStep);

    for (const LayoutBody& b : layout_.bodies) {
        btCollisionShape* shape;
        if (b.shape == LayoutBody::Box) {
            shapes_.push_back(std::make_unique<btBoxShape>(Bt(b.size * 0.5f)));
        } else if (b.shape == LayoutBody::Capsule) {
            // Bullet's capsule height runs between the two cap centres, so both radii come off the
            // full height: radius 0.3 and height 1.8 leave 1.2. The clamp turns a capsule shorter
            // than its diameter into a sphere.
            shapes_.push_back(std::make_unique<btCapsuleShape>(
                b.size.x, std::max(b.size.y - 2 * b.size.x, 0.0f)));
        } else {
            shapes_.push_back(std::make_unique<btEmptyShape>());
        }
        shape = shapes_.back().get();
        const bool dynamic = b.mass > 0 && !b.kinematic;
        btVector3 inertia(0, 0, 0);
        if (dynamic) shape->calculateLocalInertia(b.mass, inertia);
        // There is no motion state, so the start pose comes from the info and later anchor poses
        // are written straight to the body.
        btRigidBody::btRigidBodyConstructionInfo info(dynamic ? b.mass : 0, nullptr, shape,
                                                      inertia);
        info.m_startWorldTransform.setIdentity();
        info.m_startWorldTransform.setOrigin(Bt(b.position));
        info.m_friction = kRawFriction;
        info.m_angularDamping = dynamic ? angularDamping : 0;
        info.m_linearSleepingThreshold = kSleepLinear;
        info.m_angularSleepingThreshold = kSleepAngular;
        auto body = std::make_unique<btRigidBody>(info);
        body->setContactProcessingThreshold(kContactProcessing);
        if (b.kinematic) {
            body->setCollisionFlags(body->getCollisionFlags() |
                                    btCollisionObject::CF_KINEMATIC_OBJECT);
            // Borrowed from bodies_. The position in this list is the anchor index that Step
            // passes to AnchorPosition, so layout order matters.
            anchors_.push_back(body.get());
        }
        if (b.shape == LayoutBody::None)
            world_->addRigidBody(body.get(), 0, 0);  // holds joints, meets nothing
        else
            world_->addRigidBody(body.get());
        bodies_.push_back(std::move(body));
    }
    for (const LayoutJoint& j : layout_.joints) {
        btRigidBody& own = *bodies_[static_cast<size_t>(j.own)];
        btRigidBody& other = *bodies_[static_cast<size_t>(j.other)];
        // The anchor is local to own. With own at height 2 and an anchor of -0.5, the joint sits
        // at 1.5, and a body at height 1 sees it at 0.5. Bodies start unrotated, so both frames
        // agree and the joint starts at zero error.
        const btVector3 at = own.getWorldTransform() * Bt(j.anchor);
        btTransform inOwn = btTransform::getIdentity(), inOther = btTransform::getIdentity();
        inOwn.setOrigin(own.getWorldTransform().inverse() * at);
        inOther.setOrigin(other.getWorldTransform().inverse() * at);
        if (j.kind == LayoutJoint::Fixed) {
            constraints_.push_back(std::make_unique<btFixedConstraint>(other, own, inOther, inOwn));
        } else {
            auto c = std::make_unique<btGeneric6DofSpring2Constraint>(other, own, inOther, inOwn,
                                                                      RO_XYZ);
            const float d = engine::kDeg2Rad;
            if (j.kind == LayoutJoint::Limb) {
                c->setLinearLowerLimit(btVector3(0, 0, 0));
                c->setLinearUpperLimit(btVector3(0, 0, 0));
                c->setAngularLowerLimit(
                    btVector3(-kLimbLimitX * d, -kLimbLimitYZ * d, -kLimbLimitYZ * d));
                c->setAngularUpperLimit(
                    btVector3(kLimbLimitX * d, kLimbLimitYZ * d, kLimbLimitYZ * d));
                // Axes 3 to 5 are the rotations; the springs pull them back to the starting pose
                // inside the limits.
                for (int i = 3; i < 6; ++i) {
                    c->enableSpring(i, true);
                    c->setStiffness(i, kLimbSpring);
                    c->setDamping(i, kLimbDamper);
                    c->setEquilibriumPoint(i, 0);
                }
            } else {
                // A lower limit above the upper one frees the axis in Bullet, leaving just the
                // springs below to hold the pin.
                c->setLinearLowerLimit(btVector3(1, 1, 1));
                c->setLinearUpperLimit(btVector3(-1, -1, -1));
                c->setAngularLowerLimit(btVector3(1, 1, 1));
                c->setAngularUpperLimit(btVector3(-1, -1, -1));
                for (int i = 0; i < 6; ++i) {
                    c->enableSpring(i, true);
                    c->setStiffness(i, i < 3 ? kPinLinearSpring : kPinAngularSpring);
                    c->setDamping(i, i < 3 ? kPinLinearDamper : kPinAngularDamper);
                    c->setEquilibriumPoint(i, 0);
                }
            }
            constraints_.push_back(std::move(c));
        }
        // True turns off collision between the two joined bodies.
        world_->addConstraint(constraints_.back().get(), true);
    }
}

RawHeavyScene::~RawHeavyScene() {
    // Constraints go before bodies, because removing one also unlinks it from the bodies it joins.
    for (auto& c : constraints_)
        world_->removeConstraint(c.get());
    for (auto& b : bodies_)
        world_->removeRigidBody(b.get());
}

void RawHeavyScene::Step() {
    ++steps_;
    for (size_t i = 0; i < anchors_.size(); ++i) {
        btTransform t = btTransform::getIdentity();
        t.setOrigin(Bt(AnchorPosition(layout_, static_cast<int>(i), steps_)));
        anchors_[i]->setWorldTransform(t);
        // Bullet's plain activate() skips kinematic bodies, so it has to be forced. A sleeping
        // anchor would get no velocity from its move and, with forced AABB updates off, no fresh
        // bounds.
        anchors_[i]->activate(true);
    }
    // Zero substeps makes Bullet take one step of exactly kStep, with no time carried over.
    world_->stepSimulation(kStep, 0);
}

}  // namespace physics_bench
