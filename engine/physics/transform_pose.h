#pragma once
// Internal: reading and writing an object's world pose without scale, the way bodies see it.
#include "engine/core/math.h"
#include "engine/core/transform.h"

namespace engine {

struct WorldPose {
    Vec3 position;
    Quat rotation;
};

WorldPose ReadWorldPose(const Transform& t);
struct LocalPose {
    Vec3 position;
    Quat rotation;  // as handed to SetLocalRotation (before it normalises)
};

// Sets the local values that give this world pose under the current parent, and returns
// them so the same values can be put back exactly.
LocalPose WriteWorldPose(Transform& t, const Vec3& position, const Quat& rotation);
// The pose of a point `localOffset` (in the object's scaled local space) with the object's
// rotation: where a collider centre or a joint anchor sits.
WorldPose OffsetPose(const Transform& t, const Vec3& localOffset);

}  // namespace engine
