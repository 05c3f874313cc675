#pragma once
// Holds two bodies (or a body and the world) in their relative pose of the moment the joint
// is made.
#include "engine/physics/joint.h"

namespace engine {

class FixedJoint : public Joint {
    ENGINE_COMPONENT(FixedJoint)
protected:
    std::unique_ptr<btTypedConstraint> CreateConstraint(btRigidBody& a, btRigidBody& b,
                                                        const btTransform& frameA,
                                                        const btTransform& frameB) override;
};

}  // namespace engine
