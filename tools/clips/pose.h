#pragma once
// Whole-body poses of the default humanoid rig for authoring clips, and a live rig to measure
// them with: world positions of bones, the lowest point of the body (to keep it on the
// ground) and a two-bone leg solver (to plant a foot).
#include <array>
#include <memory>

#include "engine/anim/humanoid_rig.h"
#include "engine/core/scene.h"

namespace clips {

using engine::HumanoidBone;
using engine::Quat;
using engine::Vec3;

struct Pose {
    std::array<Quat, engine::kHumanoidBoneCount> rotation{};  // local, per bone
    Vec3 pelvis;  // local position of the pelvis under the character root

    Quat& operator[](HumanoidBone b) { return rotation[static_cast<size_t>(b)]; }
    const Quat& operator[](HumanoidBone b) const { return rotation[static_cast<size_t>(b)]; }
    // Sets a bone's local rotation from Euler degrees.
    Pose& Set(HumanoidBone b, float x, float y = 0, float z = 0);
};

// Left and right swapped and mirrored across the character's middle plane.
Pose Mirror(const Pose& p);
// Slerp of every rotation and lerp of the pelvis.
Pose Mix(const Pose& a, const Pose& b, float t);

float SmoothStep(float t);

class PoseRig {
public:
    explicit PoseRig(const engine::HumanoidProportions& proportions = {});
    ~PoseRig();

    const engine::HumanoidMeasures& measures() const { return measures_; }
    Pose Rest() const;

    void Apply(const Pose& pose);
    engine::Transform& Bone(HumanoidBone b) const;
    Vec3 Position(HumanoidBone b) const { return Bone(b).position(); }
    Vec3 Ankle(bool left) const;
    Vec3 Fist(bool left) const;  // centre of the hand
    // Lowest world height of any body part in the applied pose.
    float Lowest() const;
    // Moves the pelvis up or down so the lowest point of the body sits at `clearance`.
    void Ground(Pose& pose, float clearance = 0);
    // Bends hip and knee (in the leg's forward plane) so the ankle reaches `ankle` (world).
    void ReachLeg(Pose& pose, bool left, const Vec3& ankle);

private:
    engine::HumanoidMeasures measures_;
    std::unique_ptr<engine::Scene> scene_;
    engine::SceneObject* root_ = nullptr;
};

}  // namespace clips
