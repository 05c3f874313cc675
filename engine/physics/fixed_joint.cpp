/*
 * Builds Bullet's fixed constraint, which leaves no free axis, so the two given frames are kept
 * coincident in both position and rotation.
 */
#include "engine/physics/fixed_joint.h"

#include <btBulletDynamicsCommon.h>

namespace engine {

std::unique_ptr<btTypedConstraint> FixedJoint::CreateConstraint(btRigidBody& a, btRigidBody& b,
                                                                const btTransform& frameA,
                                                                const btTransform& frameB) {
    return std::make_unique<btFixedConstraint>(a, b, frameA, frameB);
}

}  // namespace engine
