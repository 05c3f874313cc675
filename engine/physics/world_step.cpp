// One fixed step: transforms in, Bullet, poses out, then the callbacks.
#include <algorithm>

#include "engine/physics/rigidbody.h"
#include "engine/physics/world_impl.h"

namespace engine {

void PhysicsWorldImpl::Step(float dt) {
    if (dt > 0 && dt != fixedDt_) {
        fixedDt_ = dt;
        for (Rigidbody* rb : rigidbodies_)
            ApplyMotionSettings(*rb);  // drag depends on the step length
    }
    Sync(true);
    world_->getSolverInfo().m_numIterations = std::max(1, settings_.solverIterations);
    for (Rigidbody* rb : rigidbodies_) {
        PhysicsBody* b = rb->body_.get();
        // Only simulated bodies read these (contact velocities, poses after the step).
        if (!b || !b->inWorld || b->kind != BodyKind::Dynamic) continue;
        b->wasActive = b->rigid->isActive();
        b->preLinear = b->rigid->getLinearVelocity();
        b->preAngular = b->rigid->getAngularVelocity();
    }
    {
        const StepScope scope(settings_.matrixRows());
        const int substeps = std::max(1, settings_.substeps);
        if (substeps == 1)
            world_->stepSimulation(dt, 0);
        else  // a hair short, so float rounding never leaves one substep out
            world_->stepSimulation(dt, substeps, dt / static_cast<float>(substeps) * 0.99999f);
    }
    ProjectJoints();
    PostStep();
    CheckJointBreaks();
    CollectContacts();
    DispatchEvents();
    DispatchJointBreaks();
}

}  // namespace engine
