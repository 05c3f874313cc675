#pragma once
// World-wide physics tuning and the 32x32 layer collision matrix. Every layer collides with
// every other until the matrix says otherwise; changes take effect on the next step.
#include <array>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string_view>

namespace engine {

class PhysicsSettings {
public:
    PhysicsSettings();

    void SetLayerCollision(int layerA, int layerB, bool collide);
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true) {
        SetLayerCollision(layerA, layerB, !ignore);
    }
    bool GetLayerCollision(int layerA, int layerB) const;
    // Bits of the layers `layer` collides with.
    uint32_t CollisionMask(int layer) const;
    void ResetCollisionMatrix();

    // Reads the matrix from data: the pairs of layer names that do not collide, either as a
    // bare array or under "ignore", e.g. {"ignore": [["Enemy", "Enemy"], ["NoHit", "*"]]};
    // "*" stands for every layer. The matrix starts from all-collide. A malformed entry or
    // an unknown name logs one line naming `source` and the entry, and is skipped; returns
    // false when anything was skipped.
    bool LoadCollisionMatrix(const nlohmann::json& data, std::string_view source = "physics");

    // Bumped by every matrix change, so the world knows to refilter its bodies.
    uint32_t matrixVersion() const { return version_; }
    const uint32_t* matrixRows() const { return rows_.data(); }

    // Solver passes per step; ragdolls and chains of joints want about ten.
    int solverIterations = 10;
    // Internal steps per fixed step; raise only when a scene is unstable at 50 Hz.
    int substeps = 1;
    // A body slower than these (units/s, rad/s) for two seconds goes to sleep. Read when a
    // body is built.
    float sleepLinearVelocity = 0.5f;
    float sleepAngularVelocity = 0.6f;
    // Contact points farther apart than this are not handed to the solver; a small positive
    // value keeps resting stacks steady without solving for points that are clearly apart.
    float contactProcessingThreshold = 0.02f;
    // Separation below which two colliders count as touching for contact callbacks.
    float contactOffset = 0.01f;
    // What queries do with triggers when they say UseGlobal.
    bool queriesHitTriggers = true;
    // When set, every query first pushes moved transforms into the world (slower).
    bool autoSyncTransforms = false;

private:
    std::array<uint32_t, 32> rows_{};
    uint32_t version_ = 1;
};

}  // namespace engine
