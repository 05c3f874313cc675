// What a soldier's body is made of: the kind of each bone, the armour colliders and plates,
// the iron look, and the knock-down when something fast hits a bone.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "tests/game/enemy_fixture.h"

using engine::HumanoidBone;
using engine::Vec3;

namespace {

// Soldiers come from the shared fixture, and a bone, armour collider or mesh part is then looked
// up by bone or by name so its state can be read back. Flights and impacts are not simulated: the
// tests call the reactions ArmorShooted, ShootedEffect and OnCollisionEnter themselves, then let
// time run to see a flash end, a plate sink or a limp body rise. Knock-downs are read from the pin
// weight, 1 for held up and 0 for limp. Tables that spawn per row spread the soldiers along x,
// while the knock-down table reuses one soldier and sets its state afresh.
class EnemyBodyTest : public EnemyFixture {};

TEST_F(EnemyBodyTest, EveryRagdollBoneKnowsItsKind) {
    Enemy* e = Spawn({0, 0, 5});
    using T = HumanSkeleton::Type;
    struct Row {
        HumanoidBone bone;
        T type;
    };
    // Trunk bones up to the neck share the Pelvis kind, and only the upper bone of a limb carries
    // Arm or Leg. The forearm, hand and calf rows expect None, so code that switches on the kind
    // sees no limb there.
    for (const Row& r : std::vector<Row>{{HumanoidBone::Pelvis, T::Pelvis},
                                         {HumanoidBone::Spine, T::Pelvis},
                                         {HumanoidBone::Spine1, T::Pelvis},
                                         {HumanoidBone::Neck, T::Pelvis},
                                         {HumanoidBone::Head, T::Head},
                                         {HumanoidBone::LUpperArm, T::Arm},
                                         {HumanoidBone::RUpperArm, T::Arm},
                                         {HumanoidBone::LForearm, T::None},
                                         {HumanoidBone::RHand, T::None},
                                         {HumanoidBone::LThigh, T::Leg},
                                         {HumanoidBone::RThigh, T::Leg},
                                         {HumanoidBone::LCalf, T::None}}) {
        SCOPED_TRACE(engine::HumanoidBoneName(r.bone));
        HumanSkeleton* sk = Skeleton(*e, r.bone);
        ASSERT_NE(sk, nullptr);
        EXPECT_EQ(sk->type, r.type);
        EXPECT_EQ(sk->enemy.Get(), e);
        EXPECT_EQ(sk->puppet.Get(), e->puppet.Get());
        EXPECT_EQ(HumanSkeleton::Of(Bone(*e, r.bone)->sceneObject()), sk);
    }
}

// Armour colliders and plates exist for the parts the level armours, and only those.
TEST_F(EnemyBodyTest, ArmourCoversTheArmouredPartsOnly) {
    struct Case {
        const char* what;
        ArmorSettings armour;
        std::vector<HumanoidBone> covered;
        std::vector<const char*> shown;
    };
    const std::vector<HumanoidBone> all = {
        HumanoidBone::Head,     HumanoidBone::Spine1, HumanoidBone::Pelvis, HumanoidBone::LUpperArm,
        HumanoidBone::RForearm, HumanoidBone::LCalf,  HumanoidBone::LThigh};
    const std::vector<const char*> plates = {"ArmorHelmet",    "ArmorChest",   "ArmorHips",
                                             "ArmorShoulderL", "ArmorBracerR", "ArmorShinL"};
    // The four flags are filled by position: head, leg, body, arm. Reordering the fields of
    // ArmorSettings would silently swap the meaning of the rows.
    const std::vector<Case> cases = {
        {"none", {}, {}, {}},
        {"head", {true, false, false, false}, {HumanoidBone::Head}, {"ArmorHelmet"}},
        {"legs", {false, true, false, false}, {HumanoidBone::LCalf}, {"ArmorShinL"}},
        {"body",
         {false, false, true, false},
         {HumanoidBone::Spine1, HumanoidBone::Pelvis},
         {"ArmorChest", "ArmorHips"}},
        {"arms",
         {false, false, false, true},
         {HumanoidBone::LUpperArm, HumanoidBone::RForearm},
         {"ArmorShoulderL", "ArmorBracerR"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Enemy* e = Spawn({3.0f * static_cast<float>(n++), 0, 5},
                         [&](Enemy& en) { en.armorSettings = c.armour; });
        for (HumanoidBone b : all) {
            const bool want = std::find(c.covered.begin(), c.covered.end(), b) != c.covered.end();
            EXPECT_EQ(Armour(*e, b) != nullptr, want) << engine::HumanoidBoneName(b);
        }
        for (const char* plate : plates) {
            engine::SceneObject* o = Part(*e, plate);
            // Plates must be found in the "none" row too: an unworn plate is present but inactive,
            // so the setting shows in activeSelf and not in whether the part exists.
            ASSERT_NE(o, nullptr) << plate;
            const bool want = std::find_if(c.shown.begin(), c.shown.end(), [&](const char* s) {
                                  // Both sides are C strings, and comparing them directly would
                                  // compare addresses; building a std::string compares the text.
                                  return std::string(s) == plate;
                              }) != c.shown.end();
            EXPECT_EQ(o->activeSelf(), want) << plate;
        }
    }
}

TEST_F(EnemyBodyTest, AHitOnArmourOnlyFlashesItForAFifthOfASecond) {
    Enemy* e = Spawn({0, 0, 5}, [](Enemy& en) { en.armorSettings.Head = true; });
    engine::SceneObject* helmet = Part(*e, "ArmorHelmet");
    ASSERT_NE(helmet, nullptr);
    engine::Transform* holder = helmet->transform().parent();
    // False means the armour took the hit without breaking, so just the material may change; the
    // parent and the armorCloths list, which gathers fallen plates, must stay as they were.
    e->ArmorShooted(*Armour(*e, HumanoidBone::Head), false);
    EXPECT_EQ(MaterialOf(helmet), "armor_flash");
    Run(0.24f);
    EXPECT_EQ(MaterialOf(helmet), "armor_plate");
    EXPECT_EQ(helmet->transform().parent(), holder) << "still worn";
    EXPECT_TRUE(game->armorCloths.empty());
}

TEST_F(EnemyBodyTest, BrokenArmourFallsOffSinksAndGoes) {
    Enemy* e = Spawn({0, 0, 5}, [](Enemy& en) { en.armorSettings.Head = true; });
    // Handles and not raw pointers, because both parts are destroyed before the end; a handle then
    // tests false, where a raw pointer would dangle.
    engine::Handle<engine::SceneObject> helmet(Part(*e, "ArmorHelmet"));
    engine::Handle<engine::SceneObject> brim(Part(*e, "ArmorHelmetBrim"));
    ASSERT_TRUE(helmet && brim);
    engine::SceneObject* collider = Armour(*e, HumanoidBone::Head);
    // Breaking happens within this call, so the checks up to the next Run need no frame to pass.
    // The plate loses its parent, changes layer and gains a body and a box, and the guard collider
    // is switched off.
    e->ArmorShooted(*collider, true);
    EXPECT_EQ(helmet->transform().parent(), nullptr);
    EXPECT_EQ(helmet->layer(), engine::Layers::NameToLayer("ArmorCloth"));
    EXPECT_NE(helmet->GetComponent<engine::Rigidbody>(), nullptr);
    EXPECT_NE(helmet->GetComponent<engine::BoxCollider>(), nullptr);
    EXPECT_EQ(game->armorCloths.size(), 2u) << "helmet and brim";
    EXPECT_FALSE(collider->activeSelf()) << "nails now reach the head itself";
    EXPECT_FALSE(e->IsHaveArmor(*collider));
    // Sinking is seen at 3.1 s, when the body has become kinematic and no longer falls by physics;
    // the parts are gone by 4.7 s in total, 3.1 plus 1.6.
    Run(3.1f);
    EXPECT_TRUE(helmet->GetComponent<engine::Rigidbody>()->isKinematic()) << "sinking";
    Run(1.6f);
    EXPECT_FALSE(helmet);
    EXPECT_FALSE(brim);
}

TEST_F(EnemyBodyTest, ABossMeshFlashesAndShowsTheDeathColourIfItDiedMeanwhile) {
    struct Case {
        bool dies;
    };
    int n = 0;
    for (const Case& c : std::vector<Case>{{false}, {true}}) {
        SCOPED_TRACE(c.dies);
        Enemy* e = Spawn({3.0f * static_cast<float>(n++), 0, 5});
        engine::SceneObject* chest = Part(*e, "Spine1Mesh");
        auto* cloth = chest->AddComponent<BossCloth>();
        scene.Frame(0.02f);
        const std::string before = MaterialOf(chest);
        cloth->ShootedEffect();
        EXPECT_EQ(MaterialOf(chest), "boss_flash");
        // Written straight into m_state, since SetState(Dead) would start the death sequence,
        // which greys the body by itself and would hide whether the end of the flash picks the
        // dead tint.
        if (c.dies) e->m_state = ActorState::Dead;
        Run(0.12f);
        // rfind with position 0 is a prefix test: the name may have gained a suffix, as long as it
        // starts with the one recorded before the flash.
        EXPECT_EQ(MaterialOf(chest).rfind(before, 0), 0u) << "its own material is back";
        const engine::Color shown =
            chest->GetComponent<engine::MeshRenderer>()->drawMaterials()[0]->color();
        EXPECT_EQ(shown == Actor::kDeadTint, c.dies);
    }
}

TEST_F(EnemyBodyTest, IronPlatedPartsTakeTheIronLook) {
    Enemy* e = Spawn({0, 0, 5}, [](Enemy& en) { en.ironSettings.Leg = true; });
    EXPECT_EQ(MaterialOf(Part(*e, "LThighMesh")), "iron_plate");
    EXPECT_EQ(MaterialOf(Part(*e, "RCalfMesh")), "iron_plate");
    EXPECT_EQ(MaterialOf(Part(*e, "LCalfMesh1")), "enemy_shoes") << "shoes stay";
    EXPECT_NE(MaterialOf(Part(*e, "Spine1Mesh")), "iron_plate");
    EXPECT_NE(MaterialOf(Part(*e, "HeadMesh")), "iron_plate");
}

// Knock-down: a fast body or object hitting a bone makes the enemy limp for a second.
TEST_F(EnemyBodyTest, FastHitsKnockDownForASecond) {
    Enemy* e = Spawn({0, 0, 5});
    Enemy* other = Spawn({3, 0, 5});
    Enemy* third = Spawn({6, 0, 5});
    auto mover = [&](const char* name, const char* layer) {
        engine::SceneObject* o = scene.CreateObject(name);
        o->SetLayer(engine::Layers::NameToLayer(layer));
        o->transform().SetPosition({0, 20, -20});
        o->AddComponent<engine::BoxCollider>();
        auto* rb = o->AddComponent<engine::Rigidbody>();
        rb->SetIsKinematic(true);
        return o;
    };
    engine::SceneObject* crate = mover("crate", "Obstacle");
    engine::SceneObject* slab = mover("slab", "Ground");
    engine::SceneObject* prop = mover("prop", "Prop");
    engine::SceneObject* limb = BoneObject(*other, HumanoidBone::LForearm);
    engine::SceneObject* head = BoneObject(*other, HumanoidBone::Head);
    struct Case {
        const char* what;
        engine::SceneObject* object;
        float speed;
        bool boss;
        float pinWeight;
        bool otherHung, selfHung;
        bool knocked;
    };
    // The limits lie between the paired rows: the crate counts at 2.5 and not at 2.0, a limb at 3
    // and not at 1.5. The other refusals use a speed that would knock down, so the layer, the boss
    // flag, the pin weight or a skewer must be what stops them.
    const std::vector<Case> cases = {
        {"falling crate", crate, 2.5f, false, 1, false, false, true},
        {"slow crate", crate, 2.0f, false, 1, false, false, false},
        {"ground piece", slab, 3, false, 1, false, false, true},
        {"a prop does not count", prop, 5, false, 1, false, false, false},
        {"never a boss", crate, 5, true, 1, false, false, false},
        {"not when already limp", crate, 5, false, 0.5f, false, false, false},
        {"another enemy's limb", limb, 3, false, 1, false, false, true},
        {"a slow limb", limb, 1.5f, false, 1, false, false, false},
        {"another enemy's head", head, 3, false, 1, false, false, true},
        {"the other is skewered", limb, 3, false, 1, true, false, false},
        {"this one is skewered", limb, 3, false, 1, false, true, false},
    };
    HumanSkeleton* bone = Skeleton(*e, HumanoidBone::Spine);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        e->isBoss = c.boss;
        // Set on the puppet itself, because the enemy's own SetPinWeight applies the boss and
        // skewer rules and could refuse the starting value.
        e->puppet->SetPinWeight(c.pinWeight);
        other->hungOnEnemy = c.otherHung ? third : nullptr;
        e->hungOnEnemy = c.selfHung ? third : nullptr;
        engine::Collision hit;
        hit.object = c.object;
        hit.collider = c.object->GetComponent<engine::Collider>();
        hit.rigidbody = c.object->GetComponentInParent<engine::Rigidbody>();
        hit.relativeVelocity = Vec3{0, -c.speed, 0};
        bone->OnCollisionEnter(hit);
        // Limp in the same call, with no frame in between. After 1.04 s a knocked soldier is back
        // at 1, while an untouched one must still have its starting weight, so the 0.5 row stays
        // at 0.5.
        EXPECT_EQ(e->PinWeight(), c.knocked ? 0.0f : c.pinWeight);
        Run(1.04f);
        EXPECT_EQ(e->PinWeight(), c.knocked ? 1.0f : c.pinWeight);
        e->hungOnEnemy = nullptr;
    }
}

TEST_F(EnemyBodyTest, ABodyPartOfItsOwnPuppetNeverKnocksItDown) {
    Enemy* e = Spawn({0, 0, 5});
    engine::SceneObject* ownArm = BoneObject(*e, HumanoidBone::LForearm);
    engine::Collision hit;
    hit.object = ownArm;
    hit.collider = ownArm->GetComponent<engine::Collider>();
    hit.rigidbody = ownArm->GetComponent<engine::Rigidbody>();
    // 9 is three times the speed at which another soldier's forearm knocks down in the table
    // above, so whose limb it is makes the difference.
    hit.relativeVelocity = Vec3{0, 0, 9};
    Skeleton(*e, HumanoidBone::Spine1)->OnCollisionEnter(hit);
    EXPECT_EQ(e->PinWeight(), 1.0f);
}

}  // namespace
