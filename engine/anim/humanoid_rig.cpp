/*
 * Builds a simple humanoid out of primitive shapes. Proportions are fractions of the height;
 * Sanitized brings them into range, MeasureHumanoid turns them into lengths, and Build creates one
 * scene object per bone and hangs the visible parts on them. The bone table supplies the names and
 * parents that Build uses and the names FindBone searches for, so a rig can be looked up by the
 * same HumanoidBone values that made it.
 */
#include "engine/anim/humanoid_rig.h"

#include <cmath>
#include <cstdio>

#include "engine/anim/humanoid_rig_part.h"
#include "engine/core/log.h"

namespace engine {

namespace {

struct BoneInfo {
    const char* name;
    HumanoidBone parent;
};

// Indexed by HumanoidBone, so rows must follow the enum's order. Each parent comes before its
// children, which Build relies on. The pelvis names itself as parent, meaning it has none.
constexpr BoneInfo kBones[kHumanoidBoneCount] = {
    {"Bip001 Pelvis", HumanoidBone::Pelvis},       {"Bip001 Spine", HumanoidBone::Pelvis},
    {"Bip001 Spine1", HumanoidBone::Spine},        {"Bip001 Neck", HumanoidBone::Spine1},
    {"Bip001 Head", HumanoidBone::Neck},           {"Bip001 L UpperArm", HumanoidBone::Spine1},
    {"Bip001 L Forearm", HumanoidBone::LUpperArm}, {"Bip001 L Hand", HumanoidBone::LForearm},
    {"Bip001 R UpperArm", HumanoidBone::Spine1},   {"Bip001 R Forearm", HumanoidBone::RUpperArm},
    {"Bip001 R Hand", HumanoidBone::RForearm},     {"Bip001 L Thigh", HumanoidBone::Pelvis},
    {"Bip001 L Calf", HumanoidBone::LThigh},       {"Bip001 R Thigh", HumanoidBone::Pelvis},
    {"Bip001 R Calf", HumanoidBone::RThigh},
};

const BoneInfo& Info(HumanoidBone b) {
    return kBones[static_cast<int>(b)];
}

// Corrects the value in place and logs each change. The finite test has to come first: NaN fails
// both range comparisons and would be taken for too large.
void Clamp(float& value, float min, float max, float fallback, const char* field) {
    if (!std::isfinite(value)) {
        char line[160];
        std::snprintf(line, sizeof line, "HumanoidRig: %s is not a number; using %g", field,
                      static_cast<double>(fallback));
        Log(line);
        value = fallback;
        return;
    }
    if (value >= min && value <= max) return;
    const float fixed = value < min ? min : max;
    char line[160];
    std::snprintf(line, sizeof line, "HumanoidRig: %s %g is outside %g..%g; using %g", field,
                  static_cast<double>(value), static_cast<double>(min), static_cast<double>(max),
                  static_cast<double>(fixed));
    Log(line);
    value = fixed;
}

constexpr float kNeck = 0.035f;  // neck length / height

}  // namespace

const char* HumanoidBoneName(HumanoidBone bone) {
    return Info(bone).name;
}

HumanoidBone HumanoidBoneParent(HumanoidBone bone) {
    return Info(bone).parent;
}

const std::array<HumanoidBone, kHumanoidBoneCount>& AllHumanoidBones() {
    static const std::array<HumanoidBone, kHumanoidBoneCount> all = [] {
        std::array<HumanoidBone, kHumanoidBoneCount> a{};
        for (int i = 0; i < kHumanoidBoneCount; ++i)
            a[static_cast<size_t>(i)] = static_cast<HumanoidBone>(i);
        return a;
    }();
    return all;
}

// Returns a corrected copy. Range checks come first, since the torso check afterwards combines
// several fields.
HumanoidProportions HumanoidProportions::Sanitized() const {
    const HumanoidProportions d;
    HumanoidProportions p = *this;
    Clamp(p.height, 0.05f, 1000.0f, d.height, "height");
    Clamp(p.headSize, 0.08f, 0.45f, d.headSize, "headSize");
    Clamp(p.legLength, 0.12f, 0.6f, d.legLength, "legLength");
    Clamp(p.armLength, 0.12f, 0.6f, d.armLength, "armLength");
    Clamp(p.shoulderWidth, 0.08f, 0.6f, d.shoulderWidth, "shoulderWidth");
    Clamp(p.hipWidth, 0.04f, 0.5f, d.hipWidth, "hipWidth");
    Clamp(p.limbThickness, 0.015f, 0.2f, d.limbThickness, "limbThickness");
    Clamp(p.torsoThickness, 0.04f, 0.4f, d.torsoThickness, "torsoThickness");
    // The torso needs some room between the legs and the head.
    const float torso = 1.0f - p.headSize - p.legLength - kNeck;
    // With headSize 0.45 and legLength 0.6 the torso would be 1 - 0.45 - 0.6 - 0.035 = -0.085. The
    // legs become 0.365, which leaves exactly 0.15.
    if (torso < 0.15f) {
        Log("HumanoidRig: headSize and legLength leave no room for the torso; shortening the legs");
        p.legLength = 1.0f - p.headSize - kNeck - 0.15f;
    }
    return p;
}

// Sanitizes its input itself, so callers may pass raw proportions. One length in each chain is
// what remains of the total, so the pieces add up to the height, the arm and the leg.
HumanoidMeasures MeasureHumanoid(const HumanoidProportions& in) {
    const HumanoidProportions p = in.Sanitized();
    const float h = p.height;
    HumanoidMeasures m{};
    m.height = h;
    m.limbDiameter = p.limbThickness * h;
    m.hipHeight = p.legLength * h;
    m.headDiameter = p.headSize * h;
    m.neckLength = kNeck * h;
    // For height 2, legLength 0.5 and headSize 0.15 this is 2 - 1 - 0.3 - 0.07 = 0.63, split into
    // pelvis 0.139, spine 0.208 and chest 0.283.
    const float torso = h - m.hipHeight - m.headDiameter - m.neckLength;
    m.pelvisLength = 0.22f * torso;
    m.spineLength = 0.33f * torso;
    m.chestLength = torso - m.pelvisLength - m.spineLength;
    m.shoulderHalfWidth = 0.5f * p.shoulderWidth * h;
    m.shoulderDrop = 0.6f * m.limbDiameter;
    m.hipHalfWidth = 0.5f * p.hipWidth * h;
    const float arm = p.armLength * h;
    m.upperArm = 0.42f * arm;
    m.forearm = 0.36f * arm;
    m.hand = arm - m.upperArm - m.forearm;
    m.footHeight = 0.45f * m.limbDiameter;
    m.thigh = 0.47f * m.hipHeight;
    // Thigh, calf and foot together equal the hip height, which puts the sole at the root's y = 0.
    m.calf = m.hipHeight - m.thigh - m.footHeight;
    m.footLength = 0.14f * h;
    // The gap between the inner sides of the two arms, but at least one limb wide when the
    // shoulders are narrow.
    m.torsoWidth = std::max(2.0f * m.shoulderHalfWidth - m.limbDiameter, m.limbDiameter);
    m.torsoDepth = p.torsoThickness * h;
    return m;
}

// Searches depth first and returns the first object with the bone's name, or null. `root` itself
// is not tested.
Transform* HumanoidRig::FindBone(Transform& root, HumanoidBone bone) {
    const std::string_view name = HumanoidBoneName(bone);
    for (Transform* child : root.children()) {
        if (child->sceneObject().name() == name) return child;
        if (Transform* found = FindBone(*child, bone)) return found;
    }
    return nullptr;
}

namespace {

void AddPart(SceneObject& bone, RigShape shape, Vec3 size, Vec3 offset, const char* slot) {
    auto* part = bone.AddComponent<RigPart>();
    part->shape = shape;
    part->size = size;
    part->offset = offset;
    part->materialSlot = slot;
}

// The extra diameter carries the capsule half a diameter past each joint, so neighbouring limbs
// overlap there and a bend shows no gap.
Vec3 CapsuleSize(float diameter, float length) {
    return {diameter, length + diameter, diameter};
}

}  // namespace

SceneObject* HumanoidRig::Build(Scene& scene, const HumanoidProportions& proportions,
                                Transform* parent, std::string name) {
    const HumanoidMeasures m = MeasureHumanoid(proportions);
    SceneObject* root = scene.CreateObject(std::move(name), parent);
    SceneObject* bones[kHumanoidBoneCount] = {};
    const float d = m.limbDiameter;
    // Joint positions relative to the parent bone, in enum order. Left is -x, and arms and legs
    // hang straight down along -y.
    const Vec3 local[kHumanoidBoneCount] = {
        {0, m.hipHeight, 0},                                        // pelvis (hip joints' height)
        {0, m.pelvisLength, 0},                                     // spine
        {0, m.spineLength, 0},                                      // spine1 (chest)
        {0, m.chestLength, 0},                                      // neck
        {0, m.neckLength, 0},                                       // head
        {-m.shoulderHalfWidth, m.chestLength - m.shoulderDrop, 0},  // left shoulder
        {0, -m.upperArm, 0},
        {0, -m.forearm, 0},
        {m.shoulderHalfWidth, m.chestLength - m.shoulderDrop, 0},  // right shoulder
        {0, -m.upperArm, 0},
        {0, -m.forearm, 0},
        {-m.hipHalfWidth, 0, 0},  // left hip
        {0, -m.thigh, 0},
        {m.hipHalfWidth, 0, 0},  // right hip
        {0, -m.thigh, 0},
    };
    // The parent's object must already exist when a child is created, so this depends on the enum
    // listing parents first.
    for (HumanoidBone b : AllHumanoidBones()) {
        const int i = static_cast<int>(b);
        Transform* under = b == HumanoidBone::Pelvis
                               ? &root->transform()
                               : &bones[static_cast<int>(HumanoidBoneParent(b))]->transform();
        bones[i] = scene.CreateObject(HumanoidBoneName(b), under);
        bones[i]->transform().SetLocalPosition(local[i]);
    }
    auto bone = [&](HumanoidBone b) -> SceneObject& { return *bones[static_cast<int>(b)]; };
    using S = RigShape;
    const float w = m.torsoWidth, depth = m.torsoDepth;
    // The extra half limb goes below the hips: the box runs from -0.5 * d up to pelvisLength and
    // covers the tops of the thighs.
    AddPart(bone(HumanoidBone::Pelvis), S::Box,
            {w * 0.96f, m.pelvisLength + 0.5f * d, depth * 0.95f},
            {0, 0.5f * m.pelvisLength - 0.25f * d, 0}, rig_slot::kPants);
    AddPart(bone(HumanoidBone::Spine), S::Box, {w, m.spineLength, depth},
            {0, 0.5f * m.spineLength, 0}, rig_slot::kBody);
    AddPart(bone(HumanoidBone::Spine1), S::Box, {w * 1.04f, m.chestLength, depth * 1.05f},
            {0, 0.5f * m.chestLength, 0}, rig_slot::kBody);
    AddPart(bone(HumanoidBone::Neck), S::Capsule, CapsuleSize(0.9f * d, m.neckLength),
            {0, 0.5f * m.neckLength, 0}, rig_slot::kSkin);
    AddPart(bone(HumanoidBone::Head), S::Sphere, Vec3::One() * m.headDiameter,
            {0, 0.5f * m.headDiameter, 0}, rig_slot::kSkin);
    // Each arm part is centred half its length below its joint, so it reaches from that joint to
    // the next. The hand sphere just touches the wrist.
    for (auto [upper, fore, hand] :
         {std::array{HumanoidBone::LUpperArm, HumanoidBone::LForearm, HumanoidBone::LHand},
          std::array{HumanoidBone::RUpperArm, HumanoidBone::RForearm, HumanoidBone::RHand}}) {
        AddPart(bone(upper), S::Capsule, CapsuleSize(d, m.upperArm), {0, -0.5f * m.upperArm, 0},
                rig_slot::kBody);
        AddPart(bone(fore), S::Capsule, CapsuleSize(0.92f * d, m.forearm),
                {0, -0.5f * m.forearm, 0}, rig_slot::kSkin);
        AddPart(bone(hand), S::Sphere, Vec3::One() * m.hand, {0, -0.5f * m.hand, 0},
                rig_slot::kSkin);
    }
    for (auto [thigh, calf] : {std::array{HumanoidBone::LThigh, HumanoidBone::LCalf},
                               std::array{HumanoidBone::RThigh, HumanoidBone::RCalf}}) {
        AddPart(bone(thigh), S::Capsule, CapsuleSize(1.1f * d, m.thigh), {0, -0.5f * m.thigh, 0},
                rig_slot::kPants);
        // The calf bone carries two parts, the shin and the foot. There is no ankle bone, so the
        // foot turns with the calf.
        AddPart(bone(calf), S::Capsule, CapsuleSize(d, m.calf), {0, -0.5f * m.calf, 0},
                rig_slot::kPants);
        // The foot: its sole is on the ground in the rest pose, its toes point forward.
        AddPart(bone(calf), S::Box, {1.15f * d, m.footHeight, m.footLength},
                {0, -m.calf - 0.5f * m.footHeight, 0.3f * m.footLength}, rig_slot::kShoes);
    }
    return root;
}

}  // namespace engine
