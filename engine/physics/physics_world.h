#pragma once
// The physics of one scene: a SceneSystem that steps Bullet once per fixed step, after every
// component's FixedUpdate, then calls OnCollisionEnter/Stay/Exit, OnTriggerEnter/Exit and
// OnJointBreak on the components involved. Nothing is called from inside the Bullet step,
// so handlers may create or destroy bodies, colliders and joints freely: additions are built
// before the next step or query, removals happen at once.
#include <memory>

#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "engine/physics/physics_settings.h"

namespace engine {

class PhysicsWorldImpl;

class PhysicsWorld : public SceneSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    // The scene's world, made on first use.
    static PhysicsWorld& Of(Scene& scene);

    // After the other systems' fixed steps (animation and puppets drive bodies first).
    int Order() const override { return 1000; }
    void FixedStep(Scene& scene, float dt) override;
    // Places interpolated bodies between the last two steps for drawing.
    void Update(Scene& scene, float dt) override;

    Vec3 gravity() const;
    void SetGravity(const Vec3& gravity);
    PhysicsSettings& settings();
    const PhysicsSettings& settings() const;

    // Pushes transform changes made since the last step into the world now, so queries see
    // them (the step does this by itself).
    void SyncTransforms();

    // When nothing is in the world (no bodies, colliders or joints), its physics state starts
    // over as a new world's: what follows steps exactly as it would in a new scene (a level
    // plays the same however it was reached). False, and nothing changed, otherwise.
    bool StartAfresh();

    // Counts, for tests and diagnostics.
    int bodyCount() const;
    int constraintCount() const;

    PhysicsWorldImpl& impl() { return *impl_; }

private:
    std::unique_ptr<PhysicsWorldImpl> impl_;
};

}  // namespace engine
