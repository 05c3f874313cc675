// What a nail's hit means: walls, floors, stuck nails, props and their tags, and the bones of
// real soldiers (armour, heads, limbs carried off, into a wall or to the floor).
#include <gtest/gtest.h>

#include <functional>

#include "engine/assets/resources.h"
#include "engine/core/asset_paths.h"
#include "engine/core/build_paths.h"
#include "engine/core/layers.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/fixed_joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/platform/haptics.h"
#include "engine/platform/settings_service.h"
#include "engine/puppet/behaviour_puppet.h"
#include "engine/puppet/puppet.h"
#include "engine/render/material_library.h"
#include "engine/render/mesh_renderer.h"
#include "game/base/behaviour_extensions.h"
#include "game/base/effect_manager.h"
#include "game/base/event_manager.h"
#include "game/data/data_manager.h"
#include "game/data/game_layers.h"
#include "game/enemies/body_parts.h"
#include "game/enemies/enemy.h"
#include "game/game_flow/game.h"
#include "game/game_flow/game_components.h"
#include "game/player/projectiles/bullet.h"
#include "game/player/projectiles/prop_reactions.h"

using engine::HumanoidBone;
using engine::Vec3;

namespace {

// A stand-in trap: it can be called directly (a registered reaction) or answer the operation
// a prop hit sends when no reaction is registered for its tag.
class StandInTrap : public engine::Component {
    ENGINE_COMPONENT(StandInTrap)
public:
    // Shows which route reached the trap: "called" for a registered reaction, "name:argument" for
    // a message, and empty when neither came.
    std::string heard;
    void OpenOrgan() { heard = "called"; }
    // Accepts any message, so a wrong operation name shows up as a text mismatch in the test and
    // not as an unheard call.
    bool OnMessage(std::string_view name, std::string_view argument) override {
        heard = std::string(name) + ":" + std::string(argument);
        return true;
    }
};

int Layer(const char* name) {
    return engine::Layers::NameToLayer(name);
}

class NailImpactTest : public ::testing::Test {
protected:
    // Layers and component types are registered before any object or template uses them. The
    // settings store lives in memory, so turning vibration on in a test does not reach saved
    // settings. Gaming is entered last, once the game, the award listener and the floor exist.
    void SetUp() override {
        GameLayers::Register();
        RegisterGameComponents();
        engine::SetAssetRoot(std::filesystem::path(engine::BuildSourceDir()) / "assets");
        engine::InstallSettings(engine::SettingsStore::OpenInMemory());
        engine::Resources::ReleaseAll();
        SceneSingletonRegistry::ResetAll();
        scene.MakeCurrent();
        game = scene.CreateObject("Game")->AddComponent<Game>();
        // The award amount is the event's second argument and must hold an int, or any_cast
        // throws.
        EventManager::Instance()->On(CTEventType::HINT_NUMBER, CallBack([this](const EventArgs& a) {
                                         awards.push_back(std::any_cast<int>(a.at(1)));
                                     }));
        floor = Box("Floor", "Ground", "Untagged", {0, -0.5f, 0}, {100, 1, 100});
        game->SetState(GameState::Gaming);
    }
    // Reactions are kept by tag outside the scene. A failed ASSERT leaves the test body before its
    // own clean-up, so they are removed here as well and cannot reach the next test.
    void TearDown() override {
        for (const char* tag : {"OrganArrow", "OrganBall", "OrganGround", "OilDrum"})
            PropReactions::Register(tag, nullptr);
        engine::Resources::ReleaseAll();
        engine::InstallSettings(nullptr);
    }

    engine::SceneObject* Box(const char* name, const char* layer, const char* tag, Vec3 pos,
                             Vec3 size, bool body = false) {
        engine::SceneObject* o = scene.CreateObject(name);
        o->SetLayer(Layer(layer));
        o->SetTag(tag);
        o->transform().SetPosition(pos);
        if (body) o->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
        o->AddComponent<engine::BoxCollider>()->SetSize(size);
        return o;
    }
    // A soldier from the real template; `before` may change it before its first frame.
    Enemy* Spawn(const Vec3& at, const std::function<void(Enemy&)>& before = {}) {
        // A missing template is reported with EXPECT, since ASSERT cannot be used in a function
        // that returns a value. The result is then null.
        auto tpl = engine::Resources::LoadTemplate("Enemys/enemy_1");
        EXPECT_TRUE(tpl);
        if (!tpl) return nullptr;
        engine::SceneObject* root = tpl->Instantiate(scene);
        root->transform().SetPosition(at);
        Enemy* e = root->GetComponentInChildren<Enemy>(true);
        // Flags such as isBoss or isSpecial and extra components are set here, while the enemy has
        // not yet run a frame.
        if (e && before) before(*e);
        scene.Frame(0.02f);
        EXPECT_TRUE(e && e->puppet && e->puppet->isBuilt());
        // Drops whatever was awarded up to now, so a test compares only what its own shots earn.
        // Spawning a further enemy in a loop resets the list too.
        awards.clear();
        return e;
    }
    // Looks the collider up on the physics puppet, not on the animated character, so it needs the
    // puppet that Spawn's frame has built. Gives null for a bone the puppet lacks.
    static engine::Collider* Bone(Enemy& e, HumanoidBone b) {
        engine::SceneObject* o = e.puppet->BoneObject(b);
        return o ? o->GetComponent<engine::Collider>() : nullptr;
    }
    // A player's nail of hurt 1, fired from `from` at `aim`.
    Bullet* Fire(const Vec3& from, const Vec3& aim, float speed) {
        // No frame is run here, so a caller can still change the nail, for example its collision
        // layers, before it moves. The two points must differ, as their difference gives the
        // direction.
        engine::SceneObject* o =
            engine::Resources::LoadTemplate("Bullet/Bullet_1")->Instantiate(scene);
        const Vec3 dir = (aim - from).Normalized();
        o->transform().SetPosition(from);
        o->transform().SetRotation(engine::Quat::LookRotation(dir));
        Bullet* b = o->GetComponent<Bullet>();
        b->bulletVelocity = dir * speed;
        b->organBulletHurt = 1;
        return b;
    }
    // Steps until the condition holds; false when it never did.
    bool StepUntil(const std::function<bool()>& done, int maxSteps = 100) {
        // The condition is tested before each step and once more after the last. One that already
        // holds costs no step, and one met on the final step still counts. The default of 100
        // steps is 2 s.
        for (int i = 0; i < maxSteps; ++i) {
            if (done()) return true;
            scene.Frame(0.02f);
        }
        return done();
    }
    void Run(float seconds) {
        for (int i = 0, n = int(seconds / 0.02f + 0.5f); i < n; ++i)
            scene.Frame(0.02f);
    }
    // Removes every spark so far, so the next hit's spark is the only one.
    void ClearSparks() {
        // The loop ends when the name is no longer found, so each spark has to leave the scene at
        // once. A deferred destroy could return the same object again and again.
        while (engine::SceneObject* o = scene.Find("NailedIron"))
            scene.DestroyImmediate(o);
    }
    bool Sparked() { return scene.Find("NailedIron") != nullptr; }
    // Counts root objects only and leaves out those already waiting to be destroyed.
    int CountNamed(const char* name) {
        int n = 0;
        for (engine::SceneObject* o : scene.RootObjects())
            if (o->name() == name && !o->isDestroying()) ++n;
        return n;
    }

    engine::Scene scene;
    Game* game = nullptr;
    engine::SceneObject* floor = nullptr;
    // Amounts in the order they were announced, since the last Spawn or the start of the test.
    std::vector<int> awards;
};

// Hits on things that are not enemies, with nothing carried.
TEST_F(NailImpactTest, NailMeetsWallsFloorsStuckNailsAndProps) {
    struct Case {
        const char* layer;
        const char* tag;
        const char* nailLayer;  // null: the nail flies on
        bool parentedToIt;
        bool spark;
        bool tap;
    };
    // The tap expected from the prop is a haptic pulse, so vibration is switched on first.
    DataManager::Instance()->SetVibrationOpen(1);
    // Without the real floor, the only ground the nail can meet is the box under test, and bounced
    // nails fall freely.
    floor->SetActive(false);
    for (const Case& c : {Case{"Obstacle", "Obstacle", "NailedNail", true, false, false},
                          Case{"Obstacle", "Untagged", "NoCollison", false, false, false},
                          Case{"NailedNail", "Untagged", "GravityNail", false, true, false},
                          Case{"Ground", "Untagged", "GravityNail", false, false, false},
                          Case{"Prop", "Untagged", "GravityNail", false, false, true},
                          Case{"ArmorCloth", "Untagged", nullptr, false, false, false}}) {
        SCOPED_TRACE(std::string(c.layer) + "/" + c.tag);
        // The near face is at z = 2.9. At 0.4 units per step the nail gets there within eight
        // steps, and the fifteen steps below would take a free nail 6 units, past the limit of 4.
        engine::SceneObject* thing = Box("thing", c.layer, c.tag, {0, 1, 3}, {2, 2, 0.2f});
        Bullet* nail = Fire({0, 1, 0}, {0, 1, 3}, 20);
        // Makes the nail detect the ArmorCloth box, so that case shows a hit that is found and
        // then ignored, not a layer that was never looked at.
        nail->collisionLayers.push_back("ArmorCloth");
        ClearSparks();
        // The counter is a running total, so each case compares the difference.
        const int pulses = engine::Haptics::PulseCount();
        Run(0.3f);
        if (!c.nailLayer) {
            EXPECT_TRUE(nail->isMoving);
            EXPECT_GT(nail->transform().position().z, 4.0f);
        } else {
            ASSERT_FALSE(nail->isMoving);
            EXPECT_EQ(nail->sceneObject().layer(), Layer(c.nailLayer));
            // Compares two truths, so an unwanted parent fails as well as a missing one.
            EXPECT_EQ(nail->transform().parent() == &thing->transform(), c.parentedToIt);
            EXPECT_EQ(Sparked(), c.spark);
            Run(4.0f);
            EXPECT_FALSE(nail->sceneObject().activeSelf()) << "gone 4 s after the hit";
        }
        EXPECT_EQ(engine::Haptics::PulseCount(), pulses + (c.tap ? 1 : 0));
        scene.Destroy(thing);
        scene.Destroy(&nail->sceneObject());
        scene.Frame(0.02f);
    }
}

// Each prop tag calls what it sets off (when present); ball and ground triggers fire once.
TEST_F(NailImpactTest, PropTagsSetOffTheirReactions) {
    struct Case {
        const char* tag;
        bool registered;  // a reaction registered for the tag; otherwise the message
        const char* heard;
        // Whether the trigger loses its collider on the hit, which is what keeps a second nail
        // from setting it off again.
        bool colliderGone;
    };
    // The first two tags go through a registered function and the next two through a message whose
    // argument is the tag itself. The last one must reach nobody, yet the nail glances off in each
    // case.
    for (const Case& c :
         {Case{"OrganArrow", true, "called", false}, Case{"OrganBall", true, "called", true},
          Case{"OrganGround", false, "OpenOrgan:OrganGround", true},
          Case{"OilDrum", false, "Explosion:OilDrum", false}, Case{"Untagged", false, "", false}}) {
        SCOPED_TRACE(c.tag);
        // The trap's component sits on the parent of its trigger.
        engine::SceneObject* trap = scene.CreateObject("trap");
        auto* listener = trap->AddComponent<StandInTrap>();
        engine::SceneObject* trigger = Box("trigger", "Prop", c.tag, {0, 1, 3}, {1, 1, 0.2f});
        trigger->transform().SetParent(&trap->transform(), true);
        // The nail strikes the child box, while the component to call is on its parent, so the
        // reaction has to search upwards from the struck object.
        if (c.registered) PropReactions::RegisterAbove<StandInTrap>(c.tag, &StandInTrap::OpenOrgan);
        Bullet* nail = Fire({0, 1, 0}, {0, 1, 3}, 20);
        Run(0.3f);
        ASSERT_FALSE(nail->isMoving);
        EXPECT_EQ(nail->sceneObject().layer(), Layer("GravityNail"));
        EXPECT_EQ(listener->heard, c.heard);
        EXPECT_EQ(trigger->GetComponent<engine::Collider>() == nullptr, c.colliderGone);
        // Cleared within the loop so that each case starts with no reaction for its tag.
        PropReactions::Register(c.tag, nullptr);
        scene.Destroy(trap);
        scene.Destroy(&nail->sceneObject());
        scene.Frame(0.02f);
    }
}

// The nails fly side by side, 0.2 apart and equally fast, so both arrive before a destroy left to
// the end of the step would have removed the diamond. The award and the effect must still come
// once.
TEST_F(NailImpactTest, DiamondPaysFiftyOnceAndIsGone) {
    engine::SceneObject* diamond = Box("diamond", "Prop", "Diamond", {0, 1, 3}, {1, 1, 0.2f});
    // The handle turns false once the object is destroyed, where a raw pointer would dangle.
    engine::Handle<engine::SceneObject> alive(diamond);
    // Two nails reach it in the same step.
    Bullet* a = Fire({-0.1f, 1, 0}, {-0.1f, 1, 3}, 20);
    Bullet* b = Fire({0.1f, 1, 0}, {0.1f, 1, 3}, 20);
    Run(0.3f);
    EXPECT_FALSE(alive);
    EXPECT_EQ(awards, std::vector<int>{50});
    EXPECT_EQ(CountNamed("ShootDiamond"), 1);
    // Only one nail has to be stopped. Which of the two it is stays open, so the test does not
    // depend on update order.
    EXPECT_FALSE(a->isMoving && b->isMoving) << "one of them glanced off the diamond";
}

TEST_F(NailImpactTest, LegHitWithNothingBehindSlowsBrakesLetsGoAndTheEnemyGetsUp) {
    engine::CapsuleCollider* body = nullptr;  // the animated character's own small body
    Enemy* e = Spawn({0, 0, 5}, [&](Enemy& en) {
        // Added before the first frame, so the enemy has this capsule from the start. The checks
        // on its height and centre below show it shrinking when the enemy goes limp.
        body = en.sceneObject().AddComponent<engine::CapsuleCollider>();
        body->SetIsTrigger(true);
        body->SetHeight(1.8f);
        body->SetCenter({0, 0.9f, 0});
    });
    e->ResistHitPower = 0.5f;
    engine::Collider* calf = Bone(*e, HumanoidBone::LCalf);
    const Vec3 aim = calf->bounds().center;
    Bullet* nail = Fire(aim + Vec3{0, 0, -3}, aim, 20);
    ASSERT_TRUE(StepUntil([&] { return !nail->NailingColliders().empty(); }));
    EXPECT_EQ(nail->NailingColliders()[0].Get(), calf);
    EXPECT_FALSE(calf->enabled());
    // 0.3 x R of 20, less one step of braking at 20 units/s^2.
    EXPECT_NEAR(nail->bulletVelocity.Magnitude(), 0.3f * 0.5f * 20 - 20 * 0.02f, 0.02f);
    EXPECT_NEAR(nail->_gravity.Magnitude(), 20.0f, 1e-3f);
    // A dot product near -1 means the braking points straight against the flight.
    EXPECT_LT(engine::Dot(nail->_gravity.Normalized(), nail->bulletVelocity.Normalized()), -0.99f);
    EXPECT_EQ(e->PinWeight(), 0.0f) << "hit limp";
    EXPECT_EQ(HumanSkeleton::Of(calf->sceneObject())->hurtCount, 1.0f);
    EXPECT_EQ(body->height(), 0.3f);
    EXPECT_EQ(body->center(), (Vec3{0, 0.18f, 0}));
    // From 2.6 the speed falls by 0.4 per step: 0.6 after five more steps, 0.2 after six. That is
    // under the 0.5 checked below, and twenty steps leave ample room.
    ASSERT_TRUE(StepUntil([&] { return !nail->isMoving; }, 20));
    EXPECT_LT(nail->bulletVelocity.Magnitude(), 0.5f);
    EXPECT_EQ(nail->transform().parent(), &calf->transform()) << "stays in the leg";
    EXPECT_EQ(nail->sceneObject().layer(), Layer("NoCollison"));
    EXPECT_TRUE(calf->enabled());
    EXPECT_EQ(e->PinWeight(), 0.0f) << "the hit was just now: up after 0.2 s";
    Run(0.3f);
    // Once the nail has let go, no joint may remain on the calf, or the enemy would still be tied
    // to it as it rises.
    EXPECT_EQ(calf->sceneObject().GetComponent<engine::FixedJoint>(), nullptr);
    EXPECT_EQ(e->PinWeight(), 1.0f);
    EXPECT_TRUE(awards.empty());
}

TEST_F(NailImpactTest, LegHitWithAWallBehindIsCarriedIntoItAndTornOffWithTheWallAward) {
    Enemy* e = Spawn({0, 0, 5});
    e->ResistHitPower = 0.5f;
    engine::Collider* calf = Bone(*e, HumanoidBone::LCalf);
    const Vec3 aim = calf->bounds().center;
    const float nearSide = calf->bounds().min().z;
    // The centre is 0.9 behind the calf's near side and the wall is 0.2 thick, so its near face is
    // 0.8 behind: close enough for the nail to carry the leg into it. The body gives the joint
    // something to connect to.
    engine::SceneObject* wall =
        Box("wall", "Obstacle", "Obstacle", {aim.x, 1, nearSide + 0.8f + 0.1f}, {3, 3, 0.2f}, true);
    Bullet* nail = Fire(aim + Vec3{0, 0, -3}, aim, 40);
    ASSERT_TRUE(StepUntil([&] { return !nail->NailingColliders().empty(); }));
    // 0.3 x 0.5 x 40 = 6, kept in full. In open space the same hit would already have lost 0.4 to
    // braking, which the tolerance would catch.
    EXPECT_NEAR(nail->bulletVelocity.Magnitude(), 0.3f * 0.5f * 40, 0.02f) << "no braking";
    EXPECT_EQ(nail->_gravity.Magnitude(), 0.0f);
    ASSERT_TRUE(StepUntil([&] { return !nail->isMoving; }, 25));
    auto* joint = nail->GetComponent<engine::FixedJoint>();
    ASSERT_NE(joint, nullptr) << "joined to the wall";
    EXPECT_EQ(joint->connectedBody(), wall->GetComponent<engine::Rigidbody>());
    EXPECT_EQ(nail->sceneObject().layer(), Layer("NailedNail"));
    HumanSkeleton* sk = HumanSkeleton::Of(calf->sceneObject());
    // The tear and its award come on a delay after the nail stops: nothing yet at 0.7 s, both by
    // 0.8 s.
    Run(0.7f);
    EXPECT_TRUE(awards.empty());
    EXPECT_FALSE(sk->isDisconnect);
    Run(0.1f);
    EXPECT_EQ(awards, std::vector<int>{50});
    EXPECT_TRUE(sk->isDisconnect);
}

TEST_F(NailImpactTest, SecondNailThroughAHangingEnemyGoesSixAndTheFirstStops) {
    Enemy* e = Spawn({0, 0, 5});
    engine::Collider* left = Bone(*e, HumanoidBone::LCalf);
    engine::Collider* right = Bone(*e, HumanoidBone::RCalf);
    Bullet* first = Fire(left->bounds().center + Vec3{0, 0, -3}, left->bounds().center, 40);
    ASSERT_TRUE(StepUntil([&] { return !first->NailingColliders().empty(); }));
    // The first nail must still be flying here, or its stop below would prove nothing about the
    // second one.
    ASSERT_TRUE(first->isMoving);
    const Vec3 aim = right->bounds().center;
    // Fired from only 1 unit away at 0.8 per step, so it strikes within the five steps allowed,
    // before the first nail's flight has run out.
    Bullet* second = Fire(aim + Vec3{0, 0, -1}, aim, 40);
    ASSERT_TRUE(StepUntil([&] { return !second->NailingColliders().empty(); }, 5));
    EXPECT_EQ(second->NailingColliders()[0].Get(), right);
    // The speed is set to 6 whatever the enemy's resistance, then loses one braking step of 0.4,
    // which gives 5.6.
    EXPECT_NEAR(second->bulletVelocity.Magnitude(), 6.0f - 20 * 0.02f, 0.02f);
    // The hit only marks the first nail as stopped. It lets go on its own next step, hence the
    // extra frame before the next check.
    EXPECT_TRUE(first->IsStopMove());
    scene.Frame(0.02f);
    EXPECT_FALSE(first->isMoving);
    EXPECT_EQ(first->transform().parent(), &left->transform());
}

// A head shot takes an ordinary enemy's head off (the extra head colliders count as the
// head); a special enemy only takes double hurt there.
TEST_F(NailImpactTest, HeadHitsOnOrdinaryAndSpecialEnemies) {
    struct Case {
        const char* hit;
        bool special;
        std::vector<int> awards;
        bool dies;
    };
    float x = 0;
    for (const Case& c :
         {Case{"Bip001 Head", false, {200}, true}, Case{"R Head 1", false, {200}, true},
          Case{"Bip001 Head", true, {}, false}}) {
        SCOPED_TRACE(std::string(c.hit) + (c.special ? " special" : ""));
        // Earlier enemies stay in the scene, so each new one stands 3 units further along x, clear
        // of the next shot.
        Enemy* e = Spawn({x += 3, 0, 5}, [&](Enemy& en) { en.isSpecial = c.special; });
        engine::Collider* head = Bone(*e, HumanoidBone::Head);
        HumanSkeleton* sk = HumanSkeleton::Of(head->sceneObject());
        // An ordinary head is destroyed by the hit, so its survival is read through this handle.
        // The raw head and skeleton pointers are used afterwards only for the special enemy, which
        // keeps its head.
        engine::Handle<engine::SceneObject> headObj(&head->sceneObject());
        Vec3 aim = head->bounds().center;
        if (std::string(c.hit) != "Bip001 Head") {
            // An extra head collider just in front of the head.
            engine::SceneObject* extra = scene.CreateObject(c.hit, &head->transform());
            extra->SetLayer(Layer("Enemy"));
            // The sphere's centre is 0.35 nearer to the shooter than the head's, so the nail meets
            // it first.
            extra->transform().SetPosition(aim + Vec3{0, 0, -0.35f});
            extra->AddComponent<engine::SphereCollider>()->SetRadius(0.08f);
            aim = extra->transform().position();
        }
        Bullet* nail = Fire(aim + Vec3{0, 0, -3}, aim, 40);
        ASSERT_TRUE(StepUntil([&] { return !nail->NailingColliders().empty(); }));
        EXPECT_EQ(awards, c.awards);
        EXPECT_TRUE(nail->isMoving) << "the nail flies on with what it took";
        if (c.special) {
            EXPECT_EQ(nail->NailingColliders()[0].Get(), head);
            // A nail of hurt 1 counts double on a special enemy's head.
            EXPECT_EQ(sk->hurtCount, 2.0f);
            EXPECT_FALSE(sk->isDisconnect);
        } else {
            EXPECT_FALSE(headObj) << "the head burst";
            EXPECT_GT(nail->bulletVelocity.Magnitude(), 35.0f) << "a head shot does not slow it";
        }
        // Death is checked only after this run, while the award is due at the hit itself.
        Run(0.6f);
        EXPECT_EQ(e->m_state == ActorState::Dead, c.dies);
    }
}

// A nail carrying one bone passes its own enemy's other bones and torn-off bones, takes a
// second enemy's live bone, then ignores every enemy; stopped, it leaves the first enemy
// hanging on the second.
TEST_F(NailImpactTest, CarryingNailPassesItsOwnEnemyAndTornBonesAndSkewersASecond) {
    Enemy* a = Spawn({0, 0, 5});
    Enemy* b = Spawn({3, 0, 5});
    engine::Collider* calf = Bone(*a, HumanoidBone::LCalf);
    Bullet* nail = Fire(calf->bounds().center + Vec3{0, 0, -3}, calf->bounds().center, 40);
    ASSERT_TRUE(StepUntil([&] { return !nail->NailingColliders().empty(); }));
    engine::Collider* torn = Bone(*b, HumanoidBone::LCalf);
    // Torn off by a direct call, so the bone still exists as an object but no longer counts as a
    // live part.
    b->DisconnectByCollider(*torn);
    ASSERT_TRUE(HumanSkeleton::Of(torn->sceneObject())->isDisconnect);
    // Placed high above everything, so nothing touches it by chance. The Diamond tag would pay out
    // if the carrying nail set it off.
    engine::SceneObject* prop = Box("prop", "Prop", "Diamond", {0, 5, 0}, {1, 1, 1});
    struct Case {
        const char* what;
        engine::Collider* collider;
        size_t carriedAfter;
    };
    // The order matters, because the nail keeps what it takes from one case to the next: four hits
    // must leave it with one bone, the fifth adds the second, and the last tests the full nail.
    for (const Case& c :
         {Case{"own enemy's thigh", Bone(*a, HumanoidBone::RThigh), 1},
          Case{"own enemy's head", Bone(*a, HumanoidBone::Head), 1}, Case{"torn-off bone", torn, 1},
          Case{"a prop", prop->GetComponent<engine::Collider>(), 1},
          Case{"second enemy's live bone", Bone(*b, HumanoidBone::Spine1), 2},
          Case{"with two, any enemy bone", Bone(*b, HumanoidBone::Head), 2}}) {
        SCOPED_TRACE(c.what);
        // Null for the prop, which has no skeleton part, so the hurt checks skip it.
        HumanSkeleton* sk = HumanSkeleton::Of(c.collider->sceneObject());
        const float hurt = sk ? sk->hurtCount : 0;
        // Impacts are handed over directly with no frame in between, so the nail neither moves nor
        // brakes during the table, and each result comes from the struck collider alone.
        nail->ResolveImpact(c.collider, c.collider->bounds().center);
        EXPECT_TRUE(nail->isMoving);
        EXPECT_EQ(nail->NailingColliders().size(), c.carriedAfter);
        if (c.carriedAfter == 1 && sk) {
            EXPECT_EQ(sk->hurtCount, hurt) << "no hurt";
        }
    }
    EXPECT_TRUE(prop->GetComponent<engine::Collider>()) << "the diamond stays";
    EXPECT_TRUE(awards.empty());
    EXPECT_EQ(b->PinWeight(), 0.0f) << "the second enemy went limp";
    nail->skewer().stopped = true;
    scene.Frame(0.02f);
    EXPECT_FALSE(nail->isMoving);
    EXPECT_EQ(nail->sceneObject().layer(), Layer("GravityNail"));
    // The first enemy is recorded as hanging on the second, while the second, limp since its hit,
    // is back at full pin weight.
    EXPECT_EQ(a->hungOnEnemy.Get(), b);
    EXPECT_EQ(b->PinWeight(), 1.0f);
}

// A nail through two enemies that meets the floor drops away and the second one gets up.
TEST_F(NailImpactTest, FloorUnderANailThroughTwoEnemiesBouncesItAndTheSecondGetsUp) {
    Enemy* a = Spawn({0, 0, 5});
    Enemy* b = Spawn({3, 0, 5});
    engine::Collider* calf = Bone(*a, HumanoidBone::LCalf);
    Bullet* nail = Fire(calf->bounds().center + Vec3{0, 0, -3}, calf->bounds().center, 40);
    ASSERT_TRUE(StepUntil([&] { return !nail->NailingColliders().empty(); }));
    engine::Collider* chest = Bone(*b, HumanoidBone::Spine1);
    // The chest of an enemy 3 units away is struck by a direct call, so the test does not need two
    // soldiers lined up in the flight path.
    nail->ResolveImpact(chest, chest->bounds().center);
    ASSERT_EQ(nail->NailingColliders().size(), 2u);
    EXPECT_EQ(b->PinWeight(), 0.0f);
    engine::Collider* ground = floor->GetComponent<engine::Collider>();
    nail->ResolveImpact(ground, nail->transform().position());
    EXPECT_FALSE(nail->isMoving);
    EXPECT_EQ(nail->sceneObject().layer(), Layer("GravityNail"));
    EXPECT_EQ(b->PinWeight(), 1.0f);
    // Longer than the four seconds after which a bounced nail with nothing on it is switched off.
    Run(4.5f);
    EXPECT_TRUE(nail->sceneObject().activeSelf()) << "a nail through two enemies is not removed";
}

// An enemy still skewered to a live part of another enemy lets a carrying nail pass.
TEST_F(NailImpactTest, CarryingNailPassesAnEnemySkeweredToAnother) {
    Enemy* a = Spawn({0, 0, 5});
    Enemy* b = Spawn({3, 0, 5});
    Enemy* c = Spawn({6, 0, 5});
    engine::Collider* calf = Bone(*a, HumanoidBone::LCalf);
    Bullet* skewer = Fire(calf->bounds().center + Vec3{0, 0, -3}, calf->bounds().center, 40);
    ASSERT_TRUE(StepUntil([&] { return !skewer->NailingColliders().empty(); }));
    engine::Collider* bChest = Bone(*b, HumanoidBone::Spine1);
    skewer->ResolveImpact(bChest, bChest->bounds().center);
    // The nail through both enemies has to have joined the first one, or the pass checked below
    // would have another cause.
    ASSERT_TRUE(a->IsFixedJoint());
    engine::Collider* cCalf = Bone(*c, HumanoidBone::LCalf);
    // The third enemy only gives this nail a bone to carry. A nail carrying one bone normally
    // takes a live bone of a second enemy, so the joint is what makes this one pass.
    Bullet* nail = Fire(cCalf->bounds().center + Vec3{0, 0, -3}, cCalf->bounds().center, 40);
    ASSERT_TRUE(StepUntil([&] { return !nail->NailingColliders().empty(); }));
    engine::Collider* aChest = Bone(*a, HumanoidBone::Spine1);
    nail->ResolveImpact(aChest, aChest->bounds().center);
    EXPECT_EQ(nail->NailingColliders().size(), 1u);
    EXPECT_EQ(HumanSkeleton::Of(aChest->sceneObject())->hurtCount, 0.0f);
    EXPECT_TRUE(nail->isMoving);
}

TEST_F(NailImpactTest, CarriedBoneReachingTheGroundKeepsTheNailAndTheEnemyStandsUpAtOnce) {
    Enemy* e = Spawn({0, 0, 5});
    // Steeply down into the thigh, so the tip is still above the floor once in the bone.
    const Vec3 aim = Bone(*e, HumanoidBone::LThigh)->bounds().center;
    Bullet* nail = Fire(aim + Vec3{0, 1.5f, -1.5f}, aim, 40);
    ASSERT_TRUE(StepUntil([&] { return !nail->NailingColliders().empty(); }));
    // Reads back whichever bone the nail really caught, since on this slanted path it need not be
    // the thigh that was aimed at.
    engine::Collider* bone = nail->NailingColliders()[0].Get();
    ASSERT_NE(bone, nullptr);
    EXPECT_EQ(e->PinWeight(), 0.0f);
    ASSERT_TRUE(StepUntil([&] { return !nail->isMoving; }, 20));
    // Braking lets go below a speed of 0.5, so a higher speed at the stop means that the floor
    // ended the flight.
    EXPECT_GT(nail->bulletVelocity.Magnitude(), 0.5f) << "stopped by the floor, not by braking";
    EXPECT_EQ(nail->transform().parent(), &bone->transform());
    EXPECT_EQ(nail->sceneObject().layer(), Layer("NoCollison"));
    // Checked on the step the nail stops, with no further run. After a stop in the air the enemy
    // is still limp at this point.
    EXPECT_EQ(e->PinWeight(), 1.0f);
}

// A nail fired steeply down into a soldier lying on a thin floor drives the bone it carries
// ahead of its tip into the slab before its own ray meets the floor. Let go there, the bone
// must come back out on top: pushed out of the slab's underside, the body would lie beneath
// the floor and never get up.
TEST_F(NailImpactTest, BoneCarriedIntoAThinFloorIsLetGoOnTopAndTheEnemyGetsUp) {
    scene.DestroyImmediate(floor);
    // The slab's top is at y = 0, as with the usual floor, but its underside is only 0.2 lower, so
    // a bone pressed into it could come out on either side.
    Box("Slab", "Ground", "Untagged", {0, -0.1f, 5}, {10, 0.2f, 10});
    Enemy* e = Spawn({0, 0, 5});
    e->SetPinWeight(0, 0);
    Run(1.5f);  // lying still
    // Set again just before the shot, so the soldier starts limp whatever happened during the 1.5
    // s.
    e->SetPinWeight(0, 0);
    const Vec3 aim = Bone(*e, HumanoidBone::Pelvis)->bounds().center;
    ASSERT_LT(aim.y, 0.4f) << "lies on the floor";
    // At 60 units/s one step covers 1.2 units, six times the slab's thickness, and the path runs
    // almost straight down.
    Bullet* nail = Fire(aim + Vec3{0, 2.5f, -0.4f}, aim, 60);
    ASSERT_TRUE(StepUntil([&] { return !nail->NailingColliders().empty(); }));
    engine::Collider* bone = nail->NailingColliders()[0].Get();
    ASSERT_NE(bone, nullptr);
    ASSERT_TRUE(StepUntil([&] { return !nail->isMoving; }, 20));
    engine::Rigidbody* body = bone->attachedRigidbody();
    ASSERT_NE(body, nullptr);
    // Kept apart from the caught bone's body, which may be a different one, because standing is
    // judged by the height of the hips. The limit of 0.4 is the one the lying pelvis had to be
    // under.
    engine::Rigidbody* hips = e->puppet->BoneBody(HumanoidBone::Pelvis);
    Run(0.5f);
    EXPECT_GT(body->position().y, 0.0f) << bone->sceneObject().name() << " stays on the slab";
    // Up within the get-up time (the balance waits for the body to lie still, then plays the
    // get-up), standing on the slab.
    auto* balance = e->puppet->GetComponent<engine::BehaviourPuppet>();
    ASSERT_NE(balance, nullptr);
    // Allows up to 300 steps, or 6 s. Both conditions are needed: the balance must have left the
    // get-up, and the enemy must be fully pinned again.
    EXPECT_TRUE(StepUntil(
        [&] {
            return balance->balanceState() == engine::BalanceState::Puppet && e->PinWeight() == 1;
        },
        int(6 / 0.02f)));
    Run(1.0f);
    EXPECT_GT(hips->position().y, 0.4f) << "standing";
}

// A boss's bones take hurt but never go limp; arms and the pelvis are cut off at their limits
// and carried away, otherwise the nail all but stops in the boss. Head hits hurt the pelvis.
TEST_F(NailImpactTest, BossHitsHurtCutOrHoldTheNail) {
    struct Case {
        HumanoidBone hit;
        HumanoidBone hurt;  // the bone that takes the hurt
        float before;
        float after;
        bool cut;
        std::vector<int> awards;
    };
    float x = 0;
    // A nail adds 1, so a bone preset to 9 reaches its limit of 10 with one shot, while one at 0
    // stays far from it. A head hit adds 1.5 to the pelvis and leaves the nail in the head.
    for (const Case& c : {Case{HumanoidBone::LUpperArm, HumanoidBone::LUpperArm, 0, 1, false, {}},
                          Case{HumanoidBone::LUpperArm, HumanoidBone::LUpperArm, 9, 10, true, {20}},
                          Case{HumanoidBone::Head, HumanoidBone::Pelvis, 0, 1.5f, false, {}},
                          Case{HumanoidBone::Pelvis, HumanoidBone::Pelvis, 9, 10, true, {100}}}) {
        SCOPED_TRACE(static_cast<int>(c.hit));
        Enemy* boss = Spawn({x += 3, 0, 5}, [](Enemy& en) { en.isBoss = true; });
        // Handles, because a pelvis at its limit is destroyed with the body, and the test must be
        // able to see that it is gone.
        engine::Handle<engine::Collider> bone(Bone(*boss, c.hit));
        engine::Handle<HumanSkeleton> sk(HumanSkeleton::Of(Bone(*boss, c.hurt)->sceneObject()));
        // Preset to stand for earlier hits, so one shot is enough to cross the limit.
        sk->hurtCount = c.before;
        const Vec3 aim = bone->bounds().center;
        Bullet* nail = Fire(aim + Vec3{0, 0, -2}, aim, 40);
        ASSERT_TRUE(StepUntil([&] { return !nail->NailingColliders().empty(); }));
        EXPECT_EQ(nail->NailingColliders()[0].Get(), bone.Get());
        EXPECT_EQ(awards, c.awards);
        if (c.hurt == HumanoidBone::Pelvis && c.cut) {
            EXPECT_FALSE(sk) << "the body burst";
            EXPECT_EQ(boss->m_state, ActorState::Dead);
        } else {
            ASSERT_TRUE(sk);
            EXPECT_FLOAT_EQ(sk->hurtCount, c.after);
            EXPECT_EQ(sk->isDisconnect, c.cut);
        }
        EXPECT_EQ(boss->PinWeight(), 1.0f) << "a boss never goes limp";
        if (c.cut) {
            EXPECT_TRUE(nail->isMoving) << "carries the cut part away";
            // A cut leaves the nail nearly its full 40. Without one it has stopped by the time
            // this is read.
            EXPECT_GT(nail->bulletVelocity.Magnitude(), 35.0f);
        } else {
            EXPECT_FALSE(nail->isMoving) << "all but stopped, so it lets go at once";
            EXPECT_EQ(nail->transform().parent(), &bone->transform());
        }
    }
}

// Five hits of hurt 1 on armour that takes 5: each sparks and flashes the piece, the fifth
// breaks it off, the sixth reaches the bone.
TEST_F(NailImpactTest, ArmourAbsorbsFiveHitsThenTheNailReachesTheBone) {
    EffectManager::Instance()->shootArmorMats = {"Materials/armor_flash"};
    Enemy* e = Spawn({0, 0, 5}, [](Enemy& en) {
        en.armorSettings.Pelvis = true;
        en.ArmorMaxHurt = 5;
    });
    engine::Collider* chest = Bone(*e, HumanoidBone::Spine1);
    // The armour is a separate object below the chest bone with its own hurt count, so the tests
    // can tell what it absorbed from what reached the bone.
    HumanBody* armour = chest->sceneObject().GetComponentInChildren<HumanBody>();
    ASSERT_NE(armour, nullptr);
    // A visible piece on the animated character's bone of the same name.
    engine::Transform* holder =
        TransformExtensions::GetChildByName(&e->transform(), "Bip001 Spine1");
    ASSERT_NE(holder, nullptr);
    engine::SceneObject* piece = scene.CreateObject("plate", holder);
    auto* renderer = piece->AddComponent<engine::MeshRenderer>();
    renderer->SetSharedMaterials({engine::MaterialLibrary::Load("Materials/armor_plate")});
    // The visible piece carries the same body type as the armour switched on above, and it is the
    // piece expected to flash and drop.
    piece->AddComponent<ArmorCloth>()->bodyType = BodyType::Pelvis;
    // Gives the newly added piece a frame before the first shot.
    scene.Frame(0.02f);
    const engine::MaterialPtr flash = engine::MaterialLibrary::Load("Materials/armor_flash");
    for (int shot = 1; shot <= 6; ++shot) {
        SCOPED_TRACE(shot);
        // Measured anew for each shot, as the enemy may have moved since the last one.
        const Vec3 aim = chest->bounds().center;
        ClearSparks();
        Bullet* nail = Fire(aim + Vec3{0, 0, -2}, aim, 30);
        // Armour stops the nail, while a bare bone is taken along, so either outcome ends the wait
        // and the shot number then decides which one is right.
        ASSERT_TRUE(
            StepUntil([&] { return !nail->isMoving || !nail->NailingColliders().empty(); }));
        if (shot <= 5) {
            EXPECT_EQ(nail->sceneObject().layer(), Layer("GravityNail"));
            EXPECT_TRUE(Sparked());
            EXPECT_EQ(armour->hurtCount, float(shot));
            EXPECT_EQ(renderer->drawMaterials().at(0), flash);
            // The piece must still hang on its bone for shots one to four and have no parent after
            // the fifth.
            EXPECT_EQ(piece->transform().parent() == nullptr, shot == 5) << "falls off at 5";
            EXPECT_EQ(HumanSkeleton::Of(chest->sceneObject())->hurtCount, 0.0f);
        } else {
            ASSERT_EQ(nail->NailingColliders().size(), 1u);
            EXPECT_EQ(nail->NailingColliders()[0].Get(), chest);
            EXPECT_EQ(HumanSkeleton::Of(chest->sceneObject())->hurtCount, 1.0f);
        }
        Run(0.3f);
        // 0.3 s is enough for the flash to end. The check covers only the shots that leave the
        // piece in place, since the fifth breaks it off.
        if (shot < 5) {
            EXPECT_NE(renderer->drawMaterials().at(0), flash) << "flash over";
        }
    }
}

}  // namespace
