/*
 * Poses are plain data: local rotations plus a pelvis position, which Mirror and Mix combine
 * without touching a rig. PoseRig builds a humanoid in a private scene, and Apply writes a pose
 * onto it. Ankle, Fist and Lowest read the live transforms, so they answer for the pose applied
 * last. Ground and ReachLeg apply the pose, correct it from such measurements and apply it again,
 * leaving pose and rig in step.
 */
#include "tools/clips/pose.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/humanoid_rig_part.h"

namespace clips {

using namespace engine;

Pose& Pose::Set(HumanoidBone b, float x, float y, float z) {
    (*this)[b] = Quat::Euler(x, y, z);
    return *this;
}

namespace {
// Bones outside the arm and leg pairs map to themselves, so Mirror reflects them in place.
HumanoidBone Opposite(HumanoidBone b) {
    switch (b) {
        case HumanoidBone::LUpperArm:
            return HumanoidBone::RUpperArm;
        case HumanoidBone::LForearm:
            return HumanoidBone::RForearm;
        case HumanoidBone::LHand:
            return HumanoidBone::RHand;
        case HumanoidBone::RUpperArm:
            return HumanoidBone::LUpperArm;
        case HumanoidBone::RForearm:
            return HumanoidBone::LForearm;
        case HumanoidBone::RHand:
            return HumanoidBone::LHand;
        case HumanoidBone::LThigh:
            return HumanoidBone::RThigh;
        case HumanoidBone::LCalf:
            return HumanoidBone::RCalf;
        case HumanoidBone::RThigh:
            return HumanoidBone::LThigh;
        case HumanoidBone::RCalf:
            return HumanoidBone::LCalf;
        default:
            return b;
    }
}
}  // namespace

Pose Mirror(const Pose& p) {
    Pose m;
    for (HumanoidBone b : AllHumanoidBones()) {
        const Quat& q = p[Opposite(b)];
        // Reflecting across x = 0 keeps turns about x and reverses those about y and z. A left arm
        // at Euler (2, 0, -6) becomes a right arm at (2, 0, 6).
        m[b] = Quat{q.x, -q.y, -q.z, q.w};
    }
    m.pelvis = {-p.pelvis.x, p.pelvis.y, p.pelvis.z};
    return m;
}

Pose Mix(const Pose& a, const Pose& b, float t) {
    Pose m;
    for (HumanoidBone bone : AllHumanoidBones())
        m[bone] = Slerp(a[bone], b[bone], t).Normalized();
    m.pelvis = Lerp(a.pelvis, b.pelvis, t);
    return m;
}

// Clamps first, so input outside 0..1 holds at the ends, where the slope is zero; 0.25 gives
// 0.0625 * 2.5 = 0.156.
float SmoothStep(float t) {
    t = Clamp01(t);
    return t * t * (3 - 2 * t);
}

PoseRig::PoseRig(const HumanoidProportions& proportions)
    : measures_(MeasureHumanoid(proportions)), scene_(std::make_unique<Scene>()) {
    root_ = HumanoidRig::Build(*scene_, proportions);
}

PoseRig::~PoseRig() = default;

Pose PoseRig::Rest() const {
    Pose p;
    p.pelvis = {0, measures_.hipHeight, 0};
    return p;
}

// The lookup result is dereferenced unchecked, so the bone must exist in the built rig.
Transform& PoseRig::Bone(HumanoidBone b) const {
    return *HumanoidRig::FindBone(root_->transform(), b);
}

void PoseRig::Apply(const Pose& pose) {
    for (HumanoidBone b : AllHumanoidBones())
        Bone(b).SetLocalRotation(pose[b]);
    Bone(HumanoidBone::Pelvis).SetLocalPosition(pose.pelvis);
}

Vec3 PoseRig::Ankle(bool left) const {
    return Bone(left ? HumanoidBone::LCalf : HumanoidBone::RCalf)
        .TransformPoint({0, -measures_.calf, 0});
}

Vec3 PoseRig::Fist(bool left) const {
    return Bone(left ? HumanoidBone::LHand : HumanoidBone::RHand)
        .TransformPoint({0, -0.5f * measures_.hand, 0});
}

float PoseRig::Lowest() const {
    float lowest = 1e9f;
    for (HumanoidBone b : AllHumanoidBones()) {
        const Transform& t = Bone(b);
        for (const RigPart* part : t.sceneObject().GetComponents<RigPart>()) {
            auto at = [&](const Vec3& local) {
                return t.TransformPoint(part->offset + part->rotation * local);
            };
            const Vec3 s = part->size * 0.5f;
            switch (part->shape) {
                case RigShape::Sphere:
                    lowest = std::min(lowest, at({}).y - s.x);
                    break;
                case RigShape::Capsule: {
                    // The size includes the round caps: 0.1 wide and 0.4 tall gives r = 0.05 and
                    // half = 0.15. A capsule no taller than wide collapses to a sphere.
                    const float r = s.x, half = std::max(s.y - r, 0.0f);
                    lowest = std::min({lowest, at({0, half, 0}).y - r, at({0, -half, 0}).y - r});
                    break;
                }
                case RigShape::Box:
                    for (int i = 0; i < 8; ++i) {
                        // The three low bits of i pick the signs; i = 5 is +x, -y, +z.
                        const Vec3 corner{i & 1 ? s.x : -s.x, i & 2 ? s.y : -s.y,
                                          i & 4 ? s.z : -s.z};
                        lowest = std::min(lowest, at(corner).y);
                    }
                    break;
            }
        }
    }
    return lowest;
}

void PoseRig::Ground(Pose& pose, float clearance) {
    Apply(pose);
    // The whole body hangs from the pelvis, so it shifts by the same amount: a lowest point at
    // -0.12 with clearance 0 lifts it by 0.12.
    pose.pelvis.y += clearance - Lowest();
    Apply(pose);
}

void PoseRig::ReachLeg(Pose& pose, bool left, const Vec3& ankle) {
    Apply(pose);
    const HumanoidBone thigh = left ? HumanoidBone::LThigh : HumanoidBone::RThigh;
    const HumanoidBone calf = left ? HumanoidBone::LCalf : HumanoidBone::RCalf;
    const Transform& pelvis = Bone(HumanoidBone::Pelvis);
    // Pelvis space is the thigh's parent space, so the angles found below can be stored directly
    // as local rotations.
    const Vec3 target = pelvis.InverseTransformPoint(ankle);
    const Vec3 d = target - Bone(thigh).localPosition();
    const float a = measures_.thigh, b = measures_.calf;
    // Sideways offset is ignored. The clamp keeps the triangle solvable: a target out of reach
    // gives a nearly straight leg pointing at it.
    const float dist =
        std::clamp(std::sqrt(d.y * d.y + d.z * d.z), std::fabs(a - b) + 1e-4f, (a + b) * 0.9999f);
    const float toward = std::atan2(d.z, -d.y);  // from straight down, forward positive
    const float alpha =
        std::acos(std::clamp((a * a + dist * dist - b * b) / (2 * a * dist), -1.0f, 1.0f));
    const float knee =
        std::acos(std::clamp((a * a + b * b - dist * dist) / (2 * a * b), -1.0f, 1.0f));
    // Law of cosines: with both bones 0.5 and the ankle 0.707 straight below the hip, alpha is 45
    // and the knee's inner angle 90, so the thigh turns -45 (forward) and the calf 90 back. Set
    // replaces any earlier twist or spread.
    pose.Set(thigh, -(toward + alpha) * kRad2Deg);
    pose.Set(calf, 180.0f - knee * kRad2Deg);
    Apply(pose);
}

}  // namespace clips
