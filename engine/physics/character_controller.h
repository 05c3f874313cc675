#pragma once
// An upright capsule moved by sweeps rather than by forces: Move slides it along what it
// meets, climbs steps up to stepOffset and slopes up to slopeLimit, and reports what it
// touched. Colliders on layers it collides with (the layer matrix row of its object's layer,
// narrowed by collisionMask) block it, static or dynamic; triggers never do. It pushes
// nothing unless pushPower is above zero. Other bodies collide with it as with a kinematic
// capsule, and ray casts hit it.
#include <functional>

#include "engine/physics/collider.h"

namespace engine {

struct ControllerColliderHit {
    Collider* collider = nullptr;
    Vec3 point;
    Vec3 normal;
    Vec3 moveDirection;
    float moveLength = 0;
};

class CharacterController : public Collider {
    ENGINE_COMPONENT(CharacterController)
public:
    void Reflect(FieldVisitor& v) override;

    float height() const { return height_; }
    void SetHeight(float height);
    float radius() const { return radius_; }
    void SetRadius(float radius);
    float stepOffset() const { return stepOffset_; }
    void SetStepOffset(float offset) { stepOffset_ = offset; }
    // Degrees; steeper ground is a wall.
    float slopeLimit() const { return slopeLimit_; }
    void SetSlopeLimit(float degrees) { slopeLimit_ = degrees; }
    // The gap kept between the capsule and what it touches.
    float skinWidth() const { return skinWidth_; }
    void SetSkinWidth(float width) { skinWidth_ = width; }
    float minMoveDistance() const { return minMoveDistance_; }
    void SetMinMoveDistance(float d) { minMoveDistance_ = d; }
    int collisionMask() const { return collisionMask_; }
    void SetCollisionMask(int mask) { collisionMask_ = mask; }
    // Speed (units/s) given, along the walking direction, to dynamic bodies the controller
    // walks into; 0 leaves them alone.
    float pushPower() const { return pushPower_; }
    void SetPushPower(float power) { pushPower_ = power; }

    // Moves by `motion` (world units) and returns CollisionFlags bits.
    int Move(const Vec3& motion);
    // Walks at `speed` (units/s, its vertical part ignored) for this frame's deltaTime, with
    // gravity; returns isGrounded.
    bool SimpleMove(const Vec3& speed);
    bool isGrounded() const { return (flags_ & kCollisionBelow) != 0; }
    int collisionFlags() const { return flags_; }
    // Velocity of the last move.
    const Vec3& velocity() const { return velocity_; }

    // Called for each collider the last move ran into (not reflected).
    std::function<void(const ControllerColliderHit&)> onColliderHit;

protected:
    std::unique_ptr<btCollisionShape> CreateShape(const Vec3& scale) const override;
    float Volume(const Vec3& scale) const override { return 0; }

private:
    float height_ = 2.0f;
    float radius_ = 0.5f;
    float stepOffset_ = 0.3f;
    float slopeLimit_ = 45.0f;
    float skinWidth_ = 0.08f;
    float minMoveDistance_ = 0.001f;
    int collisionMask_ = kAllLayers;
    float pushPower_ = 0;

    int flags_ = kCollisionNone;
    Vec3 velocity_;
    float fallSpeed_ = 0;  // SimpleMove's gravity
};

}  // namespace engine
