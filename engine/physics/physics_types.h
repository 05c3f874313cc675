#pragma once
// Small value types shared by the physics components and queries.
#include <cstdint>
#include <limits>

namespace engine {

inline constexpr float kPhysicsInfinity = std::numeric_limits<float>::infinity();

// How AddForce and AddTorque read their argument.
enum class ForceMode : int {
    Force = 0,           // newtons, integrated over the next step, scaled by 1/mass
    Acceleration = 5,    // units/s^2, integrated over the next step, ignoring mass
    Impulse = 1,         // newton-seconds, applied at once, scaled by 1/mass
    VelocityChange = 2,  // units/s, applied at once, ignoring mass
};

// Whether a query reports trigger colliders; UseGlobal follows PhysicsSettings.
enum class QueryTriggerInteraction : int {
    UseGlobal = 0,
    Ignore = 1,
    Collide = 2,
};

enum class CollisionDetectionMode : int {
    Discrete = 0,
    // Swept tests for fast small bodies, so they do not tunnel through thin walls.
    Continuous = 1,
};

enum class RigidbodyInterpolation : int {
    None = 0,
    // The drawn pose blends between the last two physics steps.
    Interpolate = 1,
};

// Bit flags that freeze a body's motion along world axes.
enum RigidbodyConstraints : int {
    kConstraintsNone = 0,
    kFreezePositionX = 1 << 1,
    kFreezePositionY = 1 << 2,
    kFreezePositionZ = 1 << 3,
    kFreezeRotationX = 1 << 4,
    kFreezeRotationY = 1 << 5,
    kFreezeRotationZ = 1 << 6,
    kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
    kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
    kFreezeAll = kFreezePosition | kFreezeRotation,
};

// What a character controller's last move touched.
enum CollisionFlags : int {
    kCollisionNone = 0,
    kCollisionSides = 1,
    kCollisionAbove = 2,
    kCollisionBelow = 4,
};

// Whether a joint whose bodies have drifted apart is put back after the step (see
// ConfigurableJoint).
enum class JointProjectionMode : int {
    None = 0,
    PositionAndRotation = 1,
};

enum class ConfigurableJointMotion : int {
    Locked = 0,
    Limited = 1,
    Free = 2,
};

// Surface response of a collider. Two touching colliders use the average of each value.
struct PhysicMaterial {
    float friction = 0.6f;
    float bounciness = 0.0f;
};

// Every layer but "Ignore Raycast" (layer 2).
inline constexpr int kDefaultRaycastLayers = ~(1 << 2);
inline constexpr int kAllLayers = -1;

}  // namespace engine
