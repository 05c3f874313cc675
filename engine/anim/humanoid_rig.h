#pragma once
// Builds a character skeleton from a few proportions: a root object on the ground (origin
// between the soles, facing +Z, +X to the character's right) with the fifteen named bones
// below it, every rotation identity in the standing rest pose, limbs pointing down their
// bone's -Y. Each bone carries the RigPart(s) describing its body part. The defaults give
// chunky casual proportions: a big head and short limbs.
#include <array>
#include <string>

#include "engine/core/scene.h"

namespace engine {

enum class HumanoidBone {
    Pelvis,
    Spine,
    Spine1,
    Neck,
    Head,
    LUpperArm,
    LForearm,
    LHand,
    RUpperArm,
    RForearm,
    RHand,
    LThigh,
    LCalf,
    RThigh,
    RCalf,
};
inline constexpr int kHumanoidBoneCount = 15;

const char* HumanoidBoneName(HumanoidBone bone);
// The pelvis has no parent bone; asking for its parent returns the pelvis.
HumanoidBone HumanoidBoneParent(HumanoidBone bone);
const std::array<HumanoidBone, kHumanoidBoneCount>& AllHumanoidBones();

// Sizes as fractions of the height, except the height itself.
struct HumanoidProportions {
    float height = 1.8f;           // sole to top of the head
    float headSize = 0.27f;        // head diameter
    float legLength = 0.34f;       // hip joint to sole
    float armLength = 0.32f;       // shoulder joint to fingertips
    float shoulderWidth = 0.30f;   // between the shoulder joints
    float hipWidth = 0.17f;        // between the hip joints
    float limbThickness = 0.085f;  // limb diameter
    float torsoThickness = 0.16f;  // chest depth, front to back

    // Out-of-range values are brought into range with one log line each.
    HumanoidProportions Sanitized() const;
};

// The lengths a set of proportions gives, in scene units.
struct HumanoidMeasures {
    float height, hipHeight;
    float pelvisLength, spineLength, chestLength, neckLength, headDiameter;
    float shoulderHalfWidth, shoulderDrop, hipHalfWidth;
    float upperArm, forearm, hand;
    float thigh, calf, footHeight, footLength;
    float limbDiameter, torsoWidth, torsoDepth;
};

HumanoidMeasures MeasureHumanoid(const HumanoidProportions& proportions);

class HumanoidRig {
public:
    // The root object of the new character, parented under `parent` at its origin.
    static SceneObject* Build(Scene& scene, const HumanoidProportions& proportions = {},
                              Transform* parent = nullptr, std::string name = "Humanoid");
    static Transform* FindBone(Transform& root, HumanoidBone bone);
};

}  // namespace engine
