#pragma once
// The heavy scene both physics benchmarks build: one description, so our layer and plain
// Bullet get the same bodies, shapes, masses and joints.
#include <vector>

#include "engine/core/math.h"

namespace physics_bench {

struct LayoutBody {
    enum Shape { Box, Capsule, None } shape;
    engine::Vec3 size;  // box: full size; capsule: radius in x, end-to-end height in y
    engine::Vec3 position;
    float mass;  // 0: static
    bool kinematic;
    int layer;
};

struct LayoutJoint {
    enum Kind {
        Fixed,  // glued boxes
        Limb,   // bone to bone: locked position, limited turn, a soft muscle drive
        Pin,    // bone to a kinematic anchor: strong linear and angular drives
    } kind;
    int own;              // body the joint is on
    int other;            // the body it holds on to
    engine::Vec3 anchor;  // in the own body's local space
};

struct HeavyLayout {
    std::vector<LayoutBody> bodies;
    std::vector<LayoutJoint> joints;
    std::vector<int> anchors;  // kinematic anchors, swayed every step
};

// Tuning shared by both builds.
inline constexpr float kStep = 0.02f;
inline constexpr float kBoneRadius = 0.08f;
inline constexpr float kBoneHeight = 0.4f;
inline constexpr float kBoneSpacing = 0.45f;
inline constexpr float kLimbLimitX = 45, kLimbLimitYZ = 30;  // degrees
inline constexpr float kLimbSpring = 30, kLimbDamper = 2;
inline constexpr float kPinLinearSpring = 2000, kPinLinearDamper = 50;
inline constexpr float kPinAngularSpring = 500, kPinAngularDamper = 20;
inline constexpr float kFriction = 0.6f;
inline constexpr float kAngularDrag = 0.05f;
inline constexpr float kSleepLinear = 0.5f, kSleepAngular = 0.6f;
inline constexpr float kContactProcessing = 0.02f;
inline constexpr int kSolverIterations = 10;
enum Layer { kBones = 8, kBoxes = 9, kLevel = 10, kGround = 11 };

// 8 chains of 15 capsule bones, 60 of them pinned to kinematic anchors; 300 small boxes in
// 50 glued pairs and 50 glued stacks of four; a ground and 200 static boxes of level.
HeavyLayout MakeHeavyLayout();
// Where anchor number `i` sits after `step` steps: a slow sway, so the ragdolls stay awake.
engine::Vec3 AnchorPosition(const HeavyLayout& layout, int i, int step);

}  // namespace physics_bench
