#pragma once
// A simulated body. Its colliders are the enabled colliders on its object and below it
// (down to the next rigidbody). A dynamic body writes its pose to the transform after each
// step; a kinematic one follows its transform (moving it gives the body a velocity, so it
// pushes what it meets). Moving a dynamic body's transform teleports it.
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/physics_types.h"

namespace engine {

class Collider;
class Joint;
class PhysicsWorldImpl;
struct PhysicsBody;

class Rigidbody : public Component {
    ENGINE_COMPONENT(Rigidbody)
public:
    Rigidbody();
    ~Rigidbody() override;
    void Reflect(FieldVisitor& v) override;

    float mass() const { return mass_; }
    void SetMass(float mass);
    // Linear and angular drag: each step the velocity is divided by (1 + dt * drag).
    float drag() const { return drag_; }
    void SetDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool use);
    bool isKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool kinematic);
    RigidbodyInterpolation interpolation() const { return interpolation_; }
    void SetInterpolation(RigidbodyInterpolation mode) { interpolation_ = mode; }
    CollisionDetectionMode collisionDetectionMode() const { return detection_; }
    void SetCollisionDetectionMode(CollisionDetectionMode mode);
    // RigidbodyConstraints bits: frozen world axes of motion and rotation.
    int constraints() const { return constraints_; }
    void SetConstraints(int constraints);

    // Multiplies each principal moment of inertia the colliders give (1, 1, 1 = as shaped).
    // A ragdoll raises a light parent's towards its children's so the chain stays steady.
    // Follows mass changes. A component that is not a positive number is logged and read as 1.
    const Vec3& inertiaTensorScale() const { return inertiaScale_; }
    void SetInertiaTensorScale(const Vec3& scale);
    // The principal moments in use (kg*m^2, in the body's principal frame); zero while the
    // body is kinematic or not in a world.
    Vec3 inertiaTensor() const;

    // Below both speeds (units/s, rad/s) for two seconds the body goes to sleep. Negative
    // (the default) or NaN uses the world's PhysicsSettings values; 0 keeps it awake for good.
    float sleepLinearVelocity() const { return sleepLinear_; }
    float sleepAngularVelocity() const { return sleepAngular_; }
    void SetSleepThresholds(float linear, float angular);

    // Units/s and rad/s (world space). Setting either wakes the body.
    Vec3 velocity() const;
    void SetVelocity(const Vec3& v);
    Vec3 angularVelocity() const;
    void SetAngularVelocity(const Vec3& w);
    Vec3 GetPointVelocity(const Vec3& worldPoint) const;
    Vec3 worldCenterOfMass() const;

    // The pose of the last physics step (not interpolated).
    Vec3 position() const;
    Quat rotation() const;
    // Moves the body to this pose at the next step: a kinematic body travels there (with a
    // velocity), a dynamic one is placed there.
    void MovePosition(const Vec3& position);
    void MoveRotation(const Quat& rotation);

    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vec3& force, const Vec3& worldPoint,
                            ForceMode mode = ForceMode::Force);
    void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    // A push away from `position` that fades linearly to nothing at `radius` (no fading when
    // radius is 0); `upwardsModifier` lowers the centre of the blast to lift what it throws.
    void AddExplosionForce(float force, const Vec3& position, float radius,
                           float upwardsModifier = 0, ForceMode mode = ForceMode::Force);

    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    // The enabled colliders that make up this body, in the order its shape holds them.
    const std::vector<Collider*>& attachedColliders() const { return colliders_; }

    void OnEnable() final;
    void OnDisable() final;

private:
    friend class PhysicsWorldImpl;
    friend class Collider;  // reads its shape frame for bounds()
    void MarkRebuild();
    void ApplyMotionSettings();
    // The live Bullet body, after pending changes are built; null when not in a world.
    PhysicsBody* LiveBody() const;

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    RigidbodyInterpolation interpolation_ = RigidbodyInterpolation::None;
    CollisionDetectionMode detection_ = CollisionDetectionMode::Discrete;
    int constraints_ = kConstraintsNone;
    Vec3 inertiaScale_{1, 1, 1};
    float sleepLinear_ = -1;
    float sleepAngular_ = -1;

    // Runtime state, owned by the world while enabled.
    PhysicsWorldImpl* world_ = nullptr;
    std::unique_ptr<PhysicsBody> body_;
    std::vector<Collider*> colliders_;
    std::vector<Joint*> joints_;  // joints on this body or connected to it
    Vec3 pendingVelocity_;        // set before the body exists
    Vec3 pendingAngularVelocity_;
    Vec3 inertiaPerMass_;  // principal inertia of one unit of mass
    Transform* parent_ = nullptr;
    int depth_ = 0;
    bool buildDirty_ = true;
    bool warnedMass_ = false;
    bool warnedInertia_ = false;
};

}  // namespace engine
