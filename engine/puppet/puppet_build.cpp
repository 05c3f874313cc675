// Making the ragdoll: bodies, colliders and joints from the animated character's bones.
#include <algorithm>
#include <array>
#include <utility>

#include "engine/anim/humanoid_rig_part.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/puppet/puppet.h"
#include "engine/puppet/puppet_bone_link.h"

namespace engine {
namespace {

// Relative masses. Every child stays within 0.8-1.2x of its parent: a light limb hanging on a
// much heavier body is what makes a joint chain shake apart.
float MassShare(HumanoidBone bone) {
    switch (bone) {
        case HumanoidBone::Neck:
        case HumanoidBone::LUpperArm:
        case HumanoidBone::RUpperArm:
        case HumanoidBone::LCalf:
        case HumanoidBone::RCalf:
            return 0.85f;
        case HumanoidBone::Head:
            return 0.9f;
        case HumanoidBone::LForearm:
        case HumanoidBone::RForearm:
            return 0.75f;
        case HumanoidBone::LHand:
        case HumanoidBone::RHand:
            return 0.64f;
        default:
            return 1.0f;
    }
}

// Joint limits in degrees about the bone's own axes (X across the body: the hinge of knees
// and elbows; Y along the bone; Z front to back).
struct Limits {
    float lowX, highX, y, z;
};

Limits LimitsOf(HumanoidBone bone) {
    switch (bone) {
        case HumanoidBone::Spine:
        case HumanoidBone::Spine1:
            return {-25, 25, 20, 20};
        case HumanoidBone::Neck:
        case HumanoidBone::Head:
            return {-35, 35, 30, 25};
        case HumanoidBone::LUpperArm:
        case HumanoidBone::RUpperArm:
            return {-110, 70, 60, 150};
        case HumanoidBone::LForearm:
        case HumanoidBone::RForearm:
            return {-140, 5, 5, 5};  // the hand comes forward only
        case HumanoidBone::LHand:
        case HumanoidBone::RHand:
            return {-60, 60, 15, 30};
        case HumanoidBone::LThigh:
        case HumanoidBone::RThigh:
            return {-110, 50, 30, 45};
        case HumanoidBone::LCalf:
        case HumanoidBone::RCalf:
            return {-5, 140, 5, 5};  // the foot goes back only
        default:
            return {0, 0, 0, 0};
    }
}

bool FastLimb(HumanoidBone bone) {
    switch (bone) {
        case HumanoidBone::LHand:
        case HumanoidBone::RHand:
        case HumanoidBone::LForearm:
        case HumanoidBone::RForearm:
        case HumanoidBone::LCalf:
        case HumanoidBone::RCalf:
        case HumanoidBone::Head:
            return true;
        default:
            return false;
    }
}

// Slightly slimmer than the drawn part, so neighbours that are not joined (an upper arm and
// the waist) do not start out overlapping and shove each other apart.
constexpr float kColliderSlim = 0.9f;

void AddCollider(SceneObject& bone, const RigPart& part) {
    SceneObject* holder = &bone;
    Vec3 center = part.offset;
    if (!(part.rotation == Quat())) {
        holder = bone.scene().CreateObject("Collider", &bone.transform());
        holder->SetLayer(bone.layer());
        holder->transform().SetLocalPosition(part.offset);
        holder->transform().SetLocalRotation(part.rotation);
        center = Vec3{};
    }
    switch (part.shape) {
        case RigShape::Capsule: {
            auto* c = holder->AddComponent<CapsuleCollider>();
            const float radius = 0.5f * part.size.x * kColliderSlim;
            c->SetRadius(radius);
            c->SetHeight(std::max(part.size.y, 2 * radius));
            c->SetDirection(1);
            c->SetCenter(center);
            break;
        }
        case RigShape::Sphere: {
            auto* c = holder->AddComponent<SphereCollider>();
            c->SetRadius(0.5f * part.size.x * kColliderSlim);
            c->SetCenter(center);
            break;
        }
        case RigShape::Box: {
            auto* c = holder->AddComponent<BoxCollider>();
            c->SetSize(part.size * kColliderSlim);
            c->SetCenter(center);
            break;
        }
    }
}

bool IsBoneName(const std::string& name) {
    for (HumanoidBone b : AllHumanoidBones())
        if (name == HumanoidBoneName(b)) return true;
    return false;
}

}  // namespace

bool Puppet::Build() {
    if (built_) return true;
    SceneObject* root = target.Get();
    if (!root) {
        if (!warnedNoTarget_)
            Log("Puppet '" + sceneObject().name() + "': no target, nothing built");
        warnedNoTarget_ = true;
        return false;
    }
    std::array<Transform*, kHumanoidBoneCount> bones{};
    for (HumanoidBone b : AllHumanoidBones()) {
        bones[static_cast<size_t>(b)] = HumanoidRig::FindBone(root->transform(), b);
        if (!bones[static_cast<size_t>(b)]) {
            Log("Puppet '" + sceneObject().name() + "': target '" + root->name() +
                "' lacks bone '" + HumanoidBoneName(b) + "', nothing built");
            warnedNoTarget_ = true;
            return false;
        }
    }
    muscles_.clear();
    muscles_.resize(kHumanoidBoneCount);

    // A clone of a built puppet already carries its bones: take them over.
    std::array<PuppetBoneLink*, kHumanoidBoneCount> links{};
    int found = 0;
    for (PuppetBoneLink* link : sceneObject().GetComponentsInChildren<PuppetBoneLink>(true)) {
        if (link->muscleIndex < 0 || link->muscleIndex >= kHumanoidBoneCount) continue;
        if (!links[static_cast<size_t>(link->muscleIndex)]) ++found;
        links[static_cast<size_t>(link->muscleIndex)] = link;
    }
    for (HumanoidBone b : AllHumanoidBones()) {
        const auto i = static_cast<size_t>(b);
        PuppetMuscle& m = muscles_[i];
        m.bone = b;
        m.parent = b == HumanoidBone::Pelvis ? -1 : static_cast<int>(HumanoidBoneParent(b));
        m.group = MuscleGroupOf(b);
        m.target = &bones[i]->sceneObject();
        if (found == kHumanoidBoneCount) {
            PuppetBoneLink* link = links[i];
            link->puppet = this;
            m.object = &link->sceneObject();
            m.body = link->GetComponent<Rigidbody>();
            // Its own joint is the one to the parent's body; the others only mute contacts.
            Rigidbody* parentBody =
                m.parent < 0 ? nullptr : muscles_[static_cast<size_t>(m.parent)].body.Get();
            for (ConfigurableJoint* j : link->sceneObject().GetComponents<ConfigurableJoint>())
                if (parentBody && j->connectedBody() == parentBody) m.joint = j;
            m.restLocalRotation = link->restLocalRotation;
        } else {
            BuildMuscle(b, *bones[i]);
        }
    }
    if (found != kHumanoidBoneCount) {
        for (PuppetMuscle& m : muscles_)
            ConfigureJoint(m);
        DistributeMass();
        RaiseParentInertia();
    }
    built_ = true;
    ApplyBodyModes();
    return true;
}

void Puppet::BuildMuscle(HumanoidBone bone, Transform& targetBone) {
    PuppetMuscle& m = muscles_[static_cast<size_t>(bone)];
    Transform* parent =
        m.parent < 0 ? &transform() : &muscles_[static_cast<size_t>(m.parent)].object->transform();
    SceneObject* obj = scene().CreateObject(HumanoidBoneName(bone), parent);
    const int layerIndex = Layers::NameToLayer(layer);
    if (layerIndex < 0) Log("Puppet '" + sceneObject().name() + "': unknown layer '" + layer + "'");
    obj->SetLayer(layerIndex < 0 ? 0 : layerIndex);
    obj->transform().SetPositionAndRotation(targetBone.position(), targetBone.rotation());
    m.object = obj;
    m.restLocalRotation = targetBone.localRotation();

    for (RigPart* part : targetBone.sceneObject().GetComponents<RigPart>())
        AddCollider(*obj, *part);
    auto* body = obj->AddComponent<Rigidbody>();
    body->SetAngularDrag(0.5f);
    if (FastLimb(bone)) body->SetCollisionDetectionMode(CollisionDetectionMode::Continuous);
    m.body = body;

    auto* link = obj->AddComponent<PuppetBoneLink>();
    link->puppet = this;
    link->muscleIndex = static_cast<int>(bone);
    link->restLocalRotation = m.restLocalRotation;

    // The visible parts ride on the simulated bone from now on.
    std::vector<Transform*> visuals;
    for (Transform* child : targetBone.children())
        if (!IsBoneName(child->sceneObject().name())) visuals.push_back(child);
    for (Transform* v : visuals)
        v->SetParent(&obj->transform(), true);
}

void Puppet::ConfigureJoint(PuppetMuscle& m) {
    if (m.parent < 0) return;
    SceneObject* obj = m.object.Get();
    Rigidbody* parentBody = muscles_[static_cast<size_t>(m.parent)].body.Get();
    if (!obj || !parentBody) return;
    auto* joint = obj->AddComponent<ConfigurableJoint>();
    joint->SetAnchor(Vec3{});
    joint->SetAxis(Vec3::Right());
    joint->SetSecondaryAxis(Vec3::Up());
    joint->SetLinearMotion(ConfigurableJointMotion::Locked);
    const Limits l = LimitsOf(m.bone);
    joint->SetAngularMotion(ConfigurableJointMotion::Limited);
    joint->SetAngularXLimits(l.lowX, l.highX);
    joint->SetAngularYLimit(l.y);
    joint->SetAngularZLimit(l.z);
    joint->SetEnableCollision(false);
    joint->SetConnectedBody(parentBody);
    m.joint = joint;
}

void Puppet::IgnoreNeighbourCollisions() {
    // Hanging arms brush the hips and thighs, swinging ones the waist: those contacts would
    // only fight the pins. A joint with every axis free holds nothing but turns them off.
    using B = HumanoidBone;
    static constexpr std::pair<B, B> kPairs[] = {
        {B::LHand, B::Pelvis},    {B::RHand, B::Pelvis},    {B::LHand, B::LThigh},
        {B::RHand, B::RThigh},    {B::LForearm, B::Pelvis}, {B::RForearm, B::Pelvis},
        {B::LForearm, B::LThigh}, {B::RForearm, B::RThigh}, {B::LUpperArm, B::Spine},
        {B::RUpperArm, B::Spine}, {B::LForearm, B::Spine},  {B::RForearm, B::Spine},
        {B::LThigh, B::RThigh},   {B::LUpperArm, B::Neck},  {B::RUpperArm, B::Neck},
        {B::LHand, B::Spine},     {B::RHand, B::Spine}};
    for (auto [a, b] : kPairs) {
        SceneObject* obj = BoneObject(a);
        Rigidbody* other = BoneBody(b);
        if (!obj || !other) continue;
        auto* joint = obj->AddComponent<ConfigurableJoint>();
        joint->SetLinearMotion(ConfigurableJointMotion::Free);
        joint->SetAngularMotion(ConfigurableJointMotion::Free);
        joint->SetEnableCollision(false);
        joint->SetConnectedBody(other);
    }
}

void Puppet::DistributeMass() {
    float shares = 0;
    for (const PuppetMuscle& m : muscles_)
        shares += MassShare(m.bone);
    const float perShare = (totalMass > 0 ? totalMass : 60.0f) / shares;
    for (PuppetMuscle& m : muscles_)
        if (Rigidbody* body = m.body.Get()) body->SetMass(perShare * MassShare(m.bone));
}

void Puppet::RaiseParentInertia() {
    // A body that turns much more easily than a limb hanging on it (the neck under the head,
    // the pelvis between the thighs) is whipped about by it and shakes the chain: each parent
    // is made at least as hard to turn as its hardest child, keeping its own proportions.
    auto mean = [](const Vec3& i) { return (i.x + i.y + i.z) / 3.0f; };
    // Children come after their parents: going backwards, a child is raised before it counts.
    for (auto it = muscles_.rbegin(); it != muscles_.rend(); ++it) {
        PuppetMuscle& m = *it;
        Rigidbody* body = m.body.Get();
        if (!body) continue;
        float hardestChild = 0;
        for (const PuppetMuscle& child : muscles_)
            if (child.parent == static_cast<int>(m.bone) && child.body)
                hardestChild = std::max(hardestChild, mean(child.body->inertiaTensor()));
        const float own = mean(body->inertiaTensor());
        if (own > 0 && hardestChild > own) {
            const float s = hardestChild / own;
            body->SetInertiaTensorScale({s, s, s});
        }
    }
}

Puppet* Puppet::FindPuppet(const SceneObject& object) {
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        if (auto* link = t->sceneObject().GetComponent<PuppetBoneLink>())
            if (Puppet* p = link->puppet.Get()) return p;
        if (auto* p = t->sceneObject().GetComponent<Puppet>()) return p;
    }
    return nullptr;
}

int Puppet::FindMuscleIndex(const SceneObject& object) {
    for (const Transform* t = &object.transform(); t; t = t->parent())
        if (auto* link = t->sceneObject().GetComponent<PuppetBoneLink>()) return link->muscleIndex;
    return -1;
}

Puppet* Puppet::FindPuppet(const Collider& collider) {
    return FindPuppet(collider.sceneObject());
}

int Puppet::FindMuscleIndex(const Collider& collider) {
    return FindMuscleIndex(collider.sceneObject());
}

SceneObject* Puppet::BoneObject(HumanoidBone bone) const {
    const auto i = static_cast<size_t>(bone);
    return i < muscles_.size() ? muscles_[i].object.Get() : nullptr;
}

Rigidbody* Puppet::BoneBody(HumanoidBone bone) const {
    const auto i = static_cast<size_t>(bone);
    return i < muscles_.size() ? muscles_[i].body.Get() : nullptr;
}

int Puppet::MuscleIndex(HumanoidBone bone) const {
    const auto i = static_cast<size_t>(bone);
    return i < muscles_.size() ? static_cast<int>(i) : -1;
}

}  // namespace engine
