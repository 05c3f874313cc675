/*
 * Checks how the two singleton bases find, create, initialise and drop their instance, and how the
 * child lookup and delayed call helpers behave. Service stands for singletons that live as
 * components in a scene, Plain for those that are ordinary objects; both count their
 * initialisations. The instance is reached through static calls, so it could carry over from one
 * test to the next. For that reason the scene tests reset it first and the plain test disposes of
 * what it made.
 */
#include <gtest/gtest.h>

#include "game/base/behaviour_extensions.h"
#include "game/base/scene_singleton.h"

namespace {

class Service : public SceneSingleton<Service> {
    ENGINE_COMPONENT(Service)
public:
    int inits = 0;
    void OnSingletonInit() override { ++inits; }
};

// The scene member is constructed before SetUp() runs, so the reset happens with a scene already
// in place and the first Instance() call belongs to the test.
class SingletonTest : public ::testing::Test {
protected:
    void SetUp() override { Service::ResetForTests(); }
    engine::Scene scene;
};

TEST_F(SingletonTest, FirstAccessFindsAnExistingComponentAndInitsIt) {
    engine::SceneObject* holder = scene.CreateObject("launch");
    Service* existing = holder->AddComponent<Service>();
    // Counted after the holder exists, so an extra object made by Instance() would show as a
    // difference.
    const size_t objects = scene.ObjectCount();
    EXPECT_EQ(Service::Instance(), existing);
    EXPECT_EQ(existing->inits, 1);
    EXPECT_EQ(Service::Instance(), existing);
    EXPECT_EQ(existing->inits, 1);
    EXPECT_EQ(scene.ObjectCount(), objects) << "no new object";
}

TEST_F(SingletonTest, FirstAccessWithoutOneMakesAnObjectNamedAfterTheType) {
    Service* s = Service::Instance();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->sceneObject().name(), "Service");
    EXPECT_TRUE(s->sceneObject().dontDestroyOnLoad());
}

TEST_F(SingletonTest, SecondComponentDestroysItsOwnObjectAtOnce) {
    Service* first = Service::Instance();
    engine::SceneObject* other = scene.CreateObject("other");
    // The raw pointer is useless once the object is destroyed; the handle can still be tested and
    // turns false.
    engine::Handle<engine::SceneObject> hOther(other);
    other->AddComponent<Service>();
    EXPECT_FALSE(hOther) << "destroyed at once";
    EXPECT_EQ(Service::Instance(), first);
    // A further frame shows that later cleanup of the second object does not displace the first
    // instance.
    scene.Frame(0.01f);
    EXPECT_EQ(Service::Instance(), first);
}

// An instance exists before the quit, so the null afterwards shows that Instance() neither returns
// the old one nor makes another.
TEST_F(SingletonTest, AfterQuitInstanceIsNull) {
    ASSERT_NE(Service::Instance(), nullptr);
    scene.Quit();
    EXPECT_TRUE(Service::IsApplicationQuit());
    EXPECT_EQ(Service::Instance(), nullptr);
}

// Uses no fixture, because the fixture's scene member would give Instance() a place to create the
// component.
TEST(SingletonNoScene, OutsideARunningSceneThereIsNone) {
    Service::ResetForTests();
    EXPECT_EQ(engine::Scene::Current(), nullptr);
    EXPECT_EQ(Service::Instance(), nullptr);
}

class Plain : public Singleton<Plain> {
    // The constructor is private, so the base needs friendship to build the object.
    friend class Singleton<Plain>;
    Plain() = default;

public:
    int inits = 0;
    void OnSingletonInit() override { ++inits; }
};

TEST(PlainSingleton, CreatedOnceOnFirstAccessAndFreshAfterDispose) {
    Plain* a = Plain::Instance();
    EXPECT_EQ(a, Plain::Instance());
    EXPECT_EQ(a->inits, 1);
    a->Dispose();
    Plain* b = Plain::Instance();
    // A new object may land at the old address, so the counter is compared, not the pointers: 1
    // rather than 2 means a fresh start.
    EXPECT_EQ(b->inits, 1);
    b->Dispose();
}

class Host : public engine::Component {
    ENGINE_COMPONENT(Host)
};

// "first" comes before the direct "gun" and holds a "gun" of its own, so a plain depth-first
// search would return the wrong one. The path "first/gun" still reaches the nested child.
TEST(Extensions, GetChildByNamePrefersADirectChildThenDepthFirst) {
    engine::Scene scene;
    auto* root = scene.CreateObject("root");
    auto* first = scene.CreateObject("first", &root->transform());
    auto* deep = scene.CreateObject("gun", &first->transform());
    auto* direct = scene.CreateObject("gun", &root->transform());
    auto* second = scene.CreateObject("second", &root->transform());
    auto* onlyDeep = scene.CreateObject("headTop", &second->transform());
    (void)deep;
    EXPECT_EQ(TransformExtensions::GetChildByName(&root->transform(), "gun"), &direct->transform());
    EXPECT_EQ(TransformExtensions::GetChildByName(&root->transform(), "headTop"),
              &onlyDeep->transform());
    EXPECT_EQ(TransformExtensions::GetChildByName(&root->transform(), "first/gun"),
              &deep->transform());
    EXPECT_EQ(TransformExtensions::GetChildByName(&root->transform(), "none"), nullptr);
}

// A delay of 0 does not run inside the call itself: the count is 0 until a frame has passed.
TEST(Extensions, DelayZeroRunsOnTheNextStepAndEndsWithItsComponent) {
    engine::Scene scene;
    auto* host = scene.CreateObject("h")->AddComponent<Host>();
    int calls = 0;
    BehaviourExtensions::Delay(host, 0, [&] { ++calls; });
    EXPECT_EQ(calls, 0);
    scene.Frame(0.016f);
    EXPECT_EQ(calls, 1);
    BehaviourExtensions::Delay(host, 0.1f, [&] { ++calls; });
    scene.Destroy(&host->sceneObject());
    // 20 frames of 0.016 make 0.32 seconds, well past the 0.1 delay, so a surviving call would
    // have raised the count to 2.
    for (int i = 0; i < 20; ++i)
        scene.Frame(0.016f);
    EXPECT_EQ(calls, 1);
}

}  // namespace
