/*
 * Forwards the scene system's calls to the PhysicsWorldImpl it owns, which does the stepping,
 * interpolation and counting.
 */
#include "engine/physics/physics_world.h"

#include "engine/physics/world_impl.h"

namespace engine {

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<PhysicsWorldImpl>()) {}
// Defined here, where PhysicsWorldImpl is complete, because unique_ptr needs the full type to
// delete it.
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::Of(Scene& scene) {
    return scene.GetOrAddSystem<PhysicsWorld>();
}

void PhysicsWorld::FixedStep(Scene& scene, float dt) {
    impl_->Step(dt);
}

void PhysicsWorld::Update(Scene& scene, float dt) {
    // Works from the scene's clock, not from dt.
    impl_->Interpolate(scene.time());
}

Vec3 PhysicsWorld::gravity() const {
    return impl_->gravity();
}

void PhysicsWorld::SetGravity(const Vec3& gravity) {
    impl_->SetGravity(gravity);
}

PhysicsSettings& PhysicsWorld::settings() {
    return impl_->settings();
}

const PhysicsSettings& PhysicsWorld::settings() const {
    return impl_->settings();
}

void PhysicsWorld::SyncTransforms() {
    impl_->SyncTransforms();
}

bool PhysicsWorld::StartAfresh() {
    return impl_->StartAfresh();
}

int PhysicsWorld::bodyCount() const {
    // Flushes before reading the count; impl_ points to a non-const object, so a const method may
    // do this.
    impl_->Flush();
    return impl_->bodyCount();
}

int PhysicsWorld::constraintCount() const {
    impl_->Flush();
    return impl_->constraintCount();
}

}  // namespace engine
