// The actor base: state guards, triggers, the death tint and fade, the default movement and
// the animation event relay.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/anim/animator_components.h"
#include "engine/assets/resources.h"
#include "engine/core/asset_paths.h"
#include "engine/core/build_paths.h"
#include "engine/core/scene.h"
#include "engine/physics/register_physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_components.h"
#include "game/base/actor.h"
#include "game/data/game_layers.h"
#include "game/game_flow/game_components.h"

using engine::Vec3;

namespace {

// Keeps the names the actor receives in order, so a test can see both what was relayed and how
// often.
class TestActor : public Actor {
    ENGINE_COMPONENT(TestActor)
public:
    int deadCalls = 0;
    std::vector<std::string> events;
    void OnAnimationEventListener(std::string_view name) override { events.emplace_back(name); }
};

class PlayerActorTest : public ::testing::Test {
protected:
    // Component types and the asset root are set up before a test builds an actor, which adds
    // those components and names an asset-based controller.
    void SetUp() override {
        GameLayers::Register();
        engine::RegisterPhysicsComponents();
        engine::RegisterRenderComponents();
        engine::RegisterAnimComponents();
        RegisterGameComponents();
        engine::SetAssetRoot(std::filesystem::path(engine::BuildSourceDir()) / "assets");
        scene.MakeCurrent();
    }
    // Resources is reached through static calls and not through the scene member, so it has to be
    // released by hand between tests.
    void TearDown() override { engine::Resources::ReleaseAll(); }
    // Steps whole frames of 0.02 s. The 1e-4 margin keeps float rounding from adding a frame: 0.1
    // gives 5 frames, 0.76 gives 38.
    void Run(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += 0.02f)
            scene.Frame(0.02f);
    }
    // TestActor goes on last, when the optional animator, the ActorAnimation and the child with
    // the renderer are already in place.
    TestActor* MakeActor(bool withAnimator) {
        engine::SceneObject* o = scene.CreateObject("actor");
        if (withAnimator) o->AddComponent<engine::Animator>()->SetController("Anim/Soldier");
        o->AddComponent<ActorAnimation>();
        engine::SceneObject* body = scene.CreateObject("body", &o->transform());
        body->AddComponent<engine::MeshRenderer>()->mesh = "Box";
        return o->AddComponent<TestActor>();
    }
    engine::Scene scene;
};

TEST_F(PlayerActorTest, StartsIdleAndIgnoresGlidingAndTheCurrentState) {
    TestActor* a = MakeActor(false);
    // The tests run a frame before they read m_state, renderers or m_animation, which gives the
    // new actor its chance to fill them.
    scene.Frame(0.02f);
    EXPECT_EQ(a->m_state, ActorState::Idle);
    EXPECT_EQ(a->renderers.size(), 1u);
    a->SetState(ActorState::Gliding);
    EXPECT_EQ(a->m_state, ActorState::Idle);
    a->SetState(ActorState::Dead);
    // Counted after the first death: a second sequence would add tweens and make the list longer.
    const size_t tweens = a->tweenList.size();
    a->SetState(ActorState::Dead);
    EXPECT_EQ(a->tweenList.size(), tweens) << "no second death sequence";
}

TEST_F(PlayerActorTest, DeathGreysAtPointEightFadesAtTwoPointEightAndHidesAtThreePointThree) {
    TestActor* a = MakeActor(false);
    scene.Frame(0.02f);
    engine::MeshRenderer* r = a->renderers[0].Get();
    // A copy, not a reference, because the material's colour changes during the death and is
    // compared with this value.
    const engine::Color before = r->material(0)->color();
    a->SetState(ActorState::Dead);
    // The runs add up from SetState: 0.76, 1.06, 2.76, 3.06 and 3.36 s, each chosen a few frames
    // to one side of a change so that the step size doesn't matter.
    Run(0.76f);
    EXPECT_EQ(r->material(0)->color().r, before.r) << "no tint before 0.8 s";
    Run(0.3f);  // 1.06 s: the 0.2 s tint is done
    EXPECT_NEAR(r->material(0)->color().r, 0.5111111f, 1e-3f);
    EXPECT_NEAR(r->material(0)->color().a, 1.0f, 1e-4f);
    Run(1.7f);  // 2.76 s: still opaque
    EXPECT_NEAR(r->material(0)->color().a, 1.0f, 1e-4f);
    EXPECT_TRUE(r->castShadows) << "the grey body still throws its shadow";
    Run(0.3f);  // 3.06 s: fading since 2.8 s
    // At 3.06 s about half of the fade from 2.8 to 3.3 s has passed; the wide bounds leave room
    // for its easing.
    EXPECT_LT(r->material(0)->color().a, 0.9f);
    EXPECT_GT(r->material(0)->color().a, 0.0f);
    EXPECT_FALSE(r->castShadows);
    EXPECT_TRUE(a->sceneObject().activeSelf());
    Run(0.3f);  // 3.36 s
    EXPECT_FALSE(a->sceneObject().activeSelf());
}

// Every renderer under the actor, however deep, goes see-through, fades to nothing and stops
// throwing a shadow; the switch is a saved field, so a copy of the faded body keeps it.
TEST_F(PlayerActorTest, FadeOutTurnsEveryRendererTransparentAndShadowless) {
    TestActor* a = MakeActor(false);
    // The arm hangs under the body, two levels below the actor, while the bystander has no parent.
    // Both exist before the first frame, and only the arm may join the actor's list.
    engine::SceneObject* arm = scene.CreateObject("arm", a->transform().GetChild(0));
    arm->AddComponent<engine::MeshRenderer>()->mesh = "Capsule";
    engine::SceneObject* other = scene.CreateObject("bystander");
    auto* bystander = other->AddComponent<engine::MeshRenderer>();
    bystander->mesh = "Box";
    scene.Frame(0.02f);
    ASSERT_EQ(a->renderers.size(), 2u);
    for (auto& h : a->renderers)
        ASSERT_TRUE(h->castShadows) << "renderers throw shadows until told otherwise";
    a->FadeOut();
    for (auto& h : a->renderers) {
        SCOPED_TRACE(h->sceneObject().name());
        EXPECT_FALSE(h->castShadows);
        EXPECT_EQ(h->material(0)->renderQueue, 3000) << "drawn with the transparent queue";
    }
    EXPECT_TRUE(bystander->castShadows) << "only the actor's own renderers change";
    // 26 frames, one more than a fade of 0.5 s needs.
    Run(0.52f);
    for (auto& h : a->renderers)
        EXPECT_NEAR(h->material(0)->color().a, 0.0f, 1e-4f);
    // FadeOut is not called on the copy, so a castShadows of false there can only have come over
    // with the fields.
    engine::SceneObject* copy = scene.Instantiate(a->sceneObject());
    for (engine::MeshRenderer* r : copy->GetComponentsInChildren<engine::MeshRenderer>(true))
        EXPECT_FALSE(r->castShadows) << r->sceneObject().name();
}

TEST_F(PlayerActorTest, TriggerIsNotResentWhileCurrentAndThePreviousIsReplaced) {
    TestActor* a = MakeActor(true);
    scene.Frame(0.02f);
    ActorAnimation* anim = a->m_animation.Get();
    ASSERT_NE(anim, nullptr);
    ASSERT_TRUE(anim->animator);
    anim->SetTrigger("win");
    // Gives the controller time to finish the change into the clip; the state name is read only
    // after that.
    Run(0.4f);
    engine::Animator* animator = anim->animator.Get();
    ASSERT_TRUE(animator->IsName(0, "Win"));
    // A restarted clip would fall back towards zero, so a later time above this one shows that it
    // simply played on.
    const float t = animator->normalizedTime();
    anim->SetTrigger("win");  // the same trigger again: not sent, the clip keeps playing
    Run(0.1f);
    EXPECT_TRUE(animator->IsName(0, "Win"));
    EXPECT_GT(animator->normalizedTime(), t);
    // A different name is sent at once and takes the place of the remembered one, without a reset
    // in between.
    anim->SetTrigger("die");
    EXPECT_EQ(anim->trigger, "die");
    Run(0.4f);
    EXPECT_TRUE(animator->IsName(0, "Die"));
}

TEST_F(PlayerActorTest, WithoutControllerTheRigidBodyCarriesTheStepVelocity) {
    TestActor* a = MakeActor(false);
    auto* rb = a->sceneObject().AddComponent<engine::Rigidbody>();
    // Gravity would add its own speed to y, and the velocity read below has to be the actor's
    // alone.
    rb->SetUseGravity(false);
    a->speed = 3;
    scene.Frame(0.02f);
    scene.Frame(0.02f);
    EXPECT_NEAR(rb->velocity().SqrMagnitude(), 0.0f, 1e-6f) << "zero while idle";
    // The velocity is applied during a frame, so it is read after the next one. Forward z takes
    // the speed of 3 set above; the rise of 4 does not depend on it.
    a->SetState(ActorState::JumpUp);
    scene.Frame(0.02f);
    EXPECT_NEAR(rb->velocity().z, 3.0f, 1e-3f);
    EXPECT_NEAR(rb->velocity().y, 4.0f, 1e-3f);
}

TEST_F(PlayerActorTest, RelayForwardsClipEventsToTheActorAbove) {
    TestActor* a = MakeActor(false);
    engine::SceneObject* gun = scene.CreateObject("gun", &a->transform());
    gun->AddComponent<AnimationEventListener>();
    engine::SceneObject* bare = scene.CreateObject("bare");  // no relay, no receiver
    scene.Frame(0.02f);
    // Sent from the gun, the message has to climb to the actor by way of the listener. One entry
    // in events also shows that it was not delivered twice. From the bare object nobody answers,
    // so the call returns false.
    gun->SendMessageUpwards("OnAnimationEvent", "shoot_finish");
    EXPECT_EQ(a->events, (std::vector<std::string>{"shoot_finish"}));
    EXPECT_FALSE(bare->SendMessageUpwards("OnAnimationEvent", "shoot_finish"));
}

}  // namespace
