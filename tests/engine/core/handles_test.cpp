/*
 * Checks when objects and components really go away and what handles to them read meanwhile.
 * Destroy only dooms its target, which goes in the flush at the end of Frame, while
 * DestroyImmediate acts before it returns. The tests hold handles across both paths, and use a
 * component with pluggable callbacks to destroy or create objects in the middle of an update walk
 * or a flush.
 */
#include <gtest/gtest.h>

#include "engine/core/scene.h"

using namespace engine;

namespace {

// Lets a test inject code into Update and OnDestroy; an unset callback is skipped, since calling
// an empty std::function throws.
class Probe : public Component {
    ENGINE_COMPONENT(Probe)
public:
    std::function<void()> onUpdate;
    std::function<void()> onDestroy;
    void Update() override {
        if (onUpdate) onUpdate();
    }
    void OnDestroy() override {
        if (onDestroy) onDestroy();
    }
};

TEST(Handles, ReadNullAfterTheFlushAndNeverAliasANewObject) {
    Scene scene;
    SceneObject* a = scene.CreateObject("a");
    Handle<SceneObject> ha(a);
    Handle<Probe> hp(a->AddComponent<Probe>());
    scene.Destroy(a);
    EXPECT_TRUE(ha) << "still there until the end of the frame";
    EXPECT_TRUE(ha->isDestroying());
    scene.Frame(0.01f);
    EXPECT_FALSE(ha);
    EXPECT_FALSE(hp);
    // The freed slot is reused with a new generation: the old handle stays null.
    SceneObject* b = scene.CreateObject("b");
    // Comparing the slot alone would make the old handle point at b; the generation tells the two
    // apart.
    EXPECT_FALSE(ha);
    EXPECT_EQ(Handle<SceneObject>(b).Get(), b);
}

TEST(Handles, DestroyInsideCallbacksIsDeferredAndSafe) {
    Scene scene;
    SceneObject* victim = scene.CreateObject("victim");
    SceneObject* killer = scene.CreateObject("killer");
    Handle<SceneObject> hv(victim);
    int victimUpdates = 0;
    victim->AddComponent<Probe>()->onUpdate = [&] { ++victimUpdates; };
    auto* k = killer->AddComponent<Probe>();
    // The repeated calls check that dooming an object twice does no harm. The last one dooms the
    // object whose component is running this very lambda, so it must outlive the call.
    k->onUpdate = [&] {
        // Destroy both the other object and ourselves mid-walk, twice over.
        scene.Destroy(hv.Get());
        scene.Destroy(hv.Get());
        scene.Destroy(&k->sceneObject());
    };
    // The victim's OnDestroy spawns and destroys more objects during the flush.
    victim->GetComponent<Probe>()->onDestroy = [&] {
        SceneObject* extra = scene.CreateObject("extra");
        scene.Destroy(extra);
    };
    // One frame has to be enough: the count of zero below also covers "extra", which was created
    // and doomed while the flush was already running.
    scene.Frame(0.01f);
    EXPECT_FALSE(hv);
    EXPECT_EQ(scene.ObjectCount(), 0u);
    // Allows zero or one update, so the test does not depend on which of the two objects is walked
    // first.
    EXPECT_LE(victimUpdates, 1);
}

TEST(Handles, DestroyImmediateNullsHandlesAtOnceAndRunsCallbacks) {
    Scene scene;
    SceneObject* parent = scene.CreateObject("parent");
    SceneObject* child = scene.CreateObject("child", &parent->transform());
    bool destroyed = false;
    child->AddComponent<Probe>()->onDestroy = [&] { destroyed = true; };
    Handle<SceneObject> hc(child);
    // Only the parent is named, yet the child's callback must run and its handle must go null
    // before this returns.
    scene.DestroyImmediate(parent);
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(hc);
    EXPECT_EQ(scene.Find("parent"), nullptr);
    scene.Frame(0.01f);
    EXPECT_EQ(scene.ObjectCount(), 0u);
}

TEST(Handles, ChildMovedOutOfADoomedParentStillGoes) {
    Scene scene;
    SceneObject* parent = scene.CreateObject("parent");
    SceneObject* child = scene.CreateObject("child", &parent->transform());
    Handle<SceneObject> hc(child);
    scene.Destroy(parent);
    // Destroy has already doomed the whole subtree, so leaving the parent before the flush does
    // not save the child.
    child->transform().SetParent(nullptr);
    scene.Frame(0.01f);
    EXPECT_FALSE(hc);
}

TEST(Handles, DestroyingAComponentLeavesTheObject) {
    Scene scene;
    SceneObject* o = scene.CreateObject("o");
    Handle<Probe> hp(o->AddComponent<Probe>());
    // Lookup and lifetime part ways here: GetComponent stops finding the component at once, while
    // its removal from the object waits for the flush.
    scene.Destroy(hp.Get());
    EXPECT_EQ(o->GetComponent<Probe>(), nullptr) << "a doomed component is not found";
    scene.Frame(0.01f);
    EXPECT_FALSE(hp);
    EXPECT_EQ(o->components().size(), 0u);
    EXPECT_EQ(scene.Find("o"), o);
}

}  // namespace
