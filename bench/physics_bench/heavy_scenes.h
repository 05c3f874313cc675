#pragma once
// The heavy scene built twice: through our physics layer, and on plain Bullet.
#include <memory>
#include <vector>

#include "engine/core/scene.h"
#include "heavy_layout.h"

class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btDbvtBroadphase;
class btSequentialImpulseConstraintSolver;
class btDiscreteDynamicsWorld;
class btCollisionShape;
class btRigidBody;
class btTypedConstraint;

namespace physics_bench {

class EngineHeavyScene {
public:
    EngineHeavyScene();
    // One fixed step of the physics layer, after swaying the anchors.
    void Step();
    // A whole engine frame of one fixed step, for comparison.
    void Frame();
    engine::Scene& scene() { return scene_; }
    int steps() const { return steps_; }

private:
    void MoveAnchors();
    HeavyLayout layout_;
    engine::Scene scene_;
    std::vector<engine::Transform*> anchors_;
    int steps_ = 0;
};

class RawHeavyScene {
public:
    RawHeavyScene();
    ~RawHeavyScene();
    void Step();
    btDiscreteDynamicsWorld& world() { return *world_; }
    int steps() const { return steps_; }

private:
    HeavyLayout layout_;
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::vector<std::unique_ptr<btCollisionShape>> shapes_;
    std::vector<std::unique_ptr<btRigidBody>> bodies_;
    std::vector<std::unique_ptr<btTypedConstraint>> constraints_;
    std::vector<btRigidBody*> anchors_;
    int steps_ = 0;
};

}  // namespace physics_bench
