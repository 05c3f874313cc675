/*
 * Converts between a transform's local values and the scale-free world pose that physics bodies
 * use. Reading takes the world position and rotation as they are; writing works back through the
 * current parent and returns the local values it set.
 */
#include "engine/physics/transform_pose.h"

#include <cmath>

namespace engine {

WorldPose ReadWorldPose(const Transform& t) {
    return {t.position(), t.rotation()};
}

LocalPose WriteWorldPose(Transform& t, const Vec3& position, const Quat& rotation) {
    Transform* parent = t.parent();
    if (!parent) {
        t.SetLocalPosition(position);
        t.SetLocalRotation(rotation);
        return {position, rotation};
    }
    // Bodies are written every step, so avoid the general matrix inverse when the parent's
    // axes are orthogonal (no shear): then each local coordinate is one dot product.
    const Mat4& m = parent->localToWorldMatrix();
    const Vec3 c0{m.m[0][0], m.m[0][1], m.m[0][2]};
    const Vec3 c1{m.m[1][0], m.m[1][1], m.m[1][2]};
    const Vec3 c2{m.m[2][0], m.m[2][1], m.m[2][2]};
    const float l0 = Dot(c0, c0), l1 = Dot(c1, c1), l2 = Dot(c2, c2);
    const float eps = 1e-5f;
    // The tolerance is relative to the axis lengths, so the parent's scale does not sway the test.
    // A near-zero axis takes the fallback too, which avoids dividing by its length.
    const bool orthogonal = l0 > 1e-12f && l1 > 1e-12f && l2 > 1e-12f &&
                            std::fabs(Dot(c0, c1)) <= eps * std::sqrt(l0 * l1) &&
                            std::fabs(Dot(c0, c2)) <= eps * std::sqrt(l0 * l2) &&
                            std::fabs(Dot(c1, c2)) <= eps * std::sqrt(l1 * l2);
    LocalPose local;
    if (orthogonal) {
        const Vec3 d = position - Vec3{m.m[3][0], m.m[3][1], m.m[3][2]};
        // Dividing by the squared length undoes the axis length in the dot product and the scale
        // itself: under a parent at x = 3 with x scale 2, world x = 7 gives 4 * 2 / 4 = 2.
        local.position = {Dot(d, c0) / l0, Dot(d, c1) / l1, Dot(d, c2) / l2};
    } else {
        local.position = parent->InverseTransformPoint(position);
    }
    local.rotation = parent->rotation().Inverse() * rotation;
    t.SetLocalPosition(local.position);
    t.SetLocalRotation(local.rotation);
    return local;
}

WorldPose OffsetPose(const Transform& t, const Vec3& localOffset) {
    const Quat r = t.rotation();
    if (localOffset == Vec3{}) return {t.position(), r};
    return {t.TransformPoint(localOffset), r};
}

}  // namespace engine
