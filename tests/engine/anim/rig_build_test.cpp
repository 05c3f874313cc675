/*
 * Checks the humanoid skeleton that HumanoidRig builds, before any clip touches it. The fixture
 * builds a default rig in a fresh scene, and the tests read bone positions, parent links and the
 * RigPart components that describe the visible body. MeasureHumanoid called with default
 * proportions supplies the lengths to compare with, so it has to agree with what Build used. The
 * last tests call MeasureHumanoid alone, to cover scaling and the handling of bad proportions.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/anim/animator_components.h"
#include "engine/anim/humanoid_rig.h"
#include "engine/anim/humanoid_rig_part.h"
#include "engine/core/component_registry.h"
#include "engine/core/log.h"

using namespace engine;

namespace {

class RigBuild : public ::testing::Test {
protected:
    Transform& Bone(const char* name) {
        Transform* t = nullptr;
        for (HumanoidBone b : AllHumanoidBones()) {
            // Compares the characters through string_view, since comparing two char pointers would
            // only compare addresses.
            if (std::string_view(HumanoidBoneName(b)) == name)
                t = HumanoidRig::FindBone(root->transform(), b);
        }
        EXPECT_NE(t, nullptr) << name;
        return *t;
    }
    // World height, and so height above the ground for a rig left where it was built.
    float Y(const char* name) { return Bone(name).position().y; }

    Scene scene;
    SceneObject* root = HumanoidRig::Build(scene);
};

TEST_F(RigBuild, HasTheFifteenBonesInTheirParentChain) {
    const std::map<std::string, std::string> parentOf = {
        {"Bip001 Pelvis", "Humanoid"},
        {"Bip001 Spine", "Bip001 Pelvis"},
        {"Bip001 Spine1", "Bip001 Spine"},
        {"Bip001 Neck", "Bip001 Spine1"},
        {"Bip001 Head", "Bip001 Neck"},
        {"Bip001 L UpperArm", "Bip001 Spine1"},
        {"Bip001 L Forearm", "Bip001 L UpperArm"},
        {"Bip001 L Hand", "Bip001 L Forearm"},
        {"Bip001 R UpperArm", "Bip001 Spine1"},
        {"Bip001 R Forearm", "Bip001 R UpperArm"},
        {"Bip001 R Hand", "Bip001 R Forearm"},
        {"Bip001 L Thigh", "Bip001 Pelvis"},
        {"Bip001 L Calf", "Bip001 L Thigh"},
        {"Bip001 R Thigh", "Bip001 Pelvis"},
        {"Bip001 R Calf", "Bip001 R Thigh"},
    };
    std::map<std::string, std::string> found;
    // A std::function rather than a plain lambda, because the walk has to call itself by name.
    std::function<void(Transform&)> walk = [&](Transform& t) {
        for (Transform* c : t.children()) {
            // Recorded as child name to parent name. The emplace fails on a repeated name, which
            // would make lookup by name ambiguous.
            EXPECT_TRUE(found.emplace(c->sceneObject().name(), t.sceneObject().name()).second)
                << "two bones named " << c->sceneObject().name();
            walk(*c);
        }
    };
    walk(root->transform());
    // Comparing whole maps catches an extra child as well as a missing or misplaced bone.
    EXPECT_EQ(found, parentOf);
    for (HumanoidBone b : AllHumanoidBones()) {
        // The pelvis hangs from the rig's root object, which is not a bone, so it has no bone
        // parent to compare.
        if (b == HumanoidBone::Pelvis) continue;
        EXPECT_EQ(parentOf.at(HumanoidBoneName(b)), HumanoidBoneName(HumanoidBoneParent(b)));
    }
}

TEST_F(RigBuild, StandsOnTheGroundWithChunkyProportions) {
    const HumanoidMeasures m = MeasureHumanoid({});
    EXPECT_FLOAT_EQ(m.height, 1.8f);
    // Spine goes up, limbs go down, the left side is -X and mirrors the right.
    EXPECT_LT(Y("Bip001 Pelvis"), Y("Bip001 Spine"));
    EXPECT_LT(Y("Bip001 Spine"), Y("Bip001 Spine1"));
    EXPECT_LT(Y("Bip001 Spine1"), Y("Bip001 Neck"));
    EXPECT_LT(Y("Bip001 Neck"), Y("Bip001 Head"));
    EXPECT_GT(Y("Bip001 L UpperArm"), Y("Bip001 L Forearm"));
    EXPECT_GT(Y("Bip001 L Forearm"), Y("Bip001 L Hand"));
    EXPECT_GT(Y("Bip001 L Thigh"), Y("Bip001 L Calf"));
    for (const char* side : {"UpperArm", "Forearm", "Hand", "Thigh", "Calf"}) {
        const Vec3 l = Bone(("Bip001 L " + std::string(side)).c_str()).position();
        const Vec3 r = Bone(("Bip001 R " + std::string(side)).c_str()).position();
        EXPECT_LT(l.x, 0) << side;
        EXPECT_NEAR(l.x, -r.x, 1e-5f) << side;
        EXPECT_NEAR(l.y, r.y, 1e-5f) << side;
    }
    // The head's top is the height and the soles are on the ground.
    const auto* head = Bone("Bip001 Head").sceneObject().GetComponent<RigPart>();
    // Local offsets can be added to a world height because the bones are unrotated as built: bone,
    // plus the offset to the part's centre, plus half its size.
    EXPECT_NEAR(Y("Bip001 Head") + head->offset.y + 0.5f * head->size.y, m.height, 1e-4f);
    for (const char* calf : {"Bip001 L Calf", "Bip001 R Calf"}) {
        const auto parts = Bone(calf).sceneObject().GetComponents<RigPart>();
        ASSERT_EQ(parts.size(), 2u);
        // The order of the parts matters: the shoe is the second on the calf, after the leg
        // itself.
        EXPECT_EQ(parts[1]->materialSlot, rig_slot::kShoes);
        EXPECT_NEAR(Y(calf) + parts[1]->offset.y - 0.5f * parts[1]->size.y, 0, 1e-4f);
        EXPECT_GT(parts[1]->offset.z, 0);  // toes forward
    }
    // Chunky: a big head and short legs; the hands hang about at the hips.
    EXPECT_GT(m.headDiameter / m.height, 0.22f);
    EXPECT_LT(m.hipHeight / m.height, 0.42f);
    // The hand bone sits at the wrist, so the fingertips are one hand length below it.
    const float fingertips = Y("Bip001 L Hand") - m.hand;
    EXPECT_GT(fingertips, 0.7f * m.hipHeight);
    EXPECT_LT(fingertips, 1.2f * m.hipHeight);
    // Arms hang clear of the chest.
    EXPECT_GT(-Bone("Bip001 L UpperArm").position().x - 0.5f * m.limbDiameter,
              0.5f * m.torsoWidth - 1e-4f);
}

TEST_F(RigBuild, EveryBoneDescribesItsBodyPart) {
    // The slot names a part may use. A part with a slot outside this set fails below.
    const std::set<std::string> slots = {rig_slot::kSkin, rig_slot::kBody, rig_slot::kPants,
                                         rig_slot::kShoes};
    for (HumanoidBone b : AllHumanoidBones()) {
        Transform* t = HumanoidRig::FindBone(root->transform(), b);
        ASSERT_NE(t, nullptr);
        const auto parts = t->sceneObject().GetComponents<RigPart>();
        ASSERT_FALSE(parts.empty()) << HumanoidBoneName(b);
        for (const RigPart* p : parts) {
            EXPECT_GT(p->size.x, 0);
            EXPECT_GT(p->size.y, 0);
            EXPECT_GT(p->size.z, 0);
            EXPECT_TRUE(slots.count(p->materialSlot)) << p->materialSlot;
        }
    }
    const auto* head = Bone("Bip001 Head").sceneObject().GetComponent<RigPart>();
    EXPECT_EQ(head->shape, RigShape::Sphere);
    EXPECT_EQ(head->materialSlot, rig_slot::kSkin);
    EXPECT_EQ(Bone("Bip001 L Thigh").sceneObject().GetComponent<RigPart>()->shape,
              RigShape::Capsule);
    EXPECT_EQ(Bone("Bip001 Spine1").sceneObject().GetComponent<RigPart>()->shape, RigShape::Box);
}

TEST_F(RigBuild, PartsAreReflectedSoCopiesAndTemplatesKeepThem) {
    // The registry creates components by name, so the types have to be registered before the
    // Create calls.
    RegisterAnimComponents();
    EXPECT_NE(ComponentRegistry::Create("RigPart"), nullptr);
    EXPECT_NE(ComponentRegistry::Create("Animator"), nullptr);
    SceneObject* copy = scene.Instantiate(*root);
    const auto* a = Bone("Bip001 R Forearm").sceneObject().GetComponent<RigPart>();
    // Looked up below the copy's own transform, as the original in the same scene has bones of the
    // same names.
    const auto* b = HumanoidRig::FindBone(copy->transform(), HumanoidBone::RForearm)
                        ->sceneObject()
                        .GetComponent<RigPart>();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->shape, b->shape);
    EXPECT_EQ(a->size, b->size);
    EXPECT_EQ(a->offset, b->offset);
    EXPECT_EQ(a->materialSlot, b->materialSlot);
}

TEST(RigProportions, ScaleWithTheHeight) {
    const HumanoidMeasures a = MeasureHumanoid({});
    HumanoidProportions tall;
    // Twice the default height of 1.8. The other proportions are fractions of the height, so each
    // length should double.
    tall.height = 3.6f;
    const HumanoidMeasures b = MeasureHumanoid(tall);
    EXPECT_NEAR(b.hipHeight, 2 * a.hipHeight, 1e-4f);
    EXPECT_NEAR(b.upperArm, 2 * a.upperArm, 1e-4f);
    EXPECT_NEAR(b.headDiameter, 2 * a.headDiameter, 1e-4f);
}

TEST(RigProportions, OutOfRangeValuesAreClampedWithOneLineEach) {
    LogCapture log;
    HumanoidProportions p;
    p.headSize = 2;
    // NaN compares false with both limits, so it needs its own check. It falls back to the
    // default, whereas a number out of range goes to the nearest limit.
    p.limbThickness = std::nanf("");
    const HumanoidMeasures m = MeasureHumanoid(p);
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[0], "HumanoidRig: headSize 2 is outside 0.08..0.45; using 0.45");
    EXPECT_EQ(log.Lines()[1], "HumanoidRig: limbThickness is not a number; using 0.085");
    // The head is a fraction of the height: 0.45 * 1.8 = 0.81.
    EXPECT_NEAR(m.headDiameter, 0.45f * 1.8f, 1e-5f);
    EXPECT_GT(m.chestLength, 0);

    log.Clear();
    p = {};
    p.headSize = 0.45f;
    // Head and legs together ask for 0.45 + 0.6 = 1.05 of the height. The torso must still keep
    // more than 0.14 * 1.8, about 0.25, and the conflict is logged in one line.
    p.legLength = 0.6f;  // leaves no torso
    const HumanoidMeasures squat = MeasureHumanoid(p);
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_GT(squat.pelvisLength + squat.spineLength + squat.chestLength, 0.14f * 1.8f);
}

}  // namespace
