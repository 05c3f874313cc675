#pragma once
// Internal: conversions between engine maths and Bullet's. Both use the same quaternion
// product and rotation formula, so values pass straight through.
#include <LinearMath/btTransform.h>

#include "engine/core/math.h"

namespace engine {

inline btVector3 ToBt(const Vec3& v) {
    return {v.x, v.y, v.z};
}
inline Vec3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(const Quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quat FromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}
inline btTransform ToBt(const Vec3& p, const Quat& r) {
    return btTransform(ToBt(r), ToBt(p));
}

}  // namespace engine
