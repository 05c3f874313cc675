/*
 * Checks that Instantiate makes an independent copy of an object tree. Component fields travel
 * through Reflect, and handles among them are redirected to the copied counterpart when they point
 * into the tree and kept when they point out of it. Further tests cover the active state, which
 * decides when the copy's Awake runs, and the pose of a copy placed under a parent.
 */
#include <gtest/gtest.h>

#include "engine/core/scene.h"

using namespace engine;

namespace {

// Holds plain values, a string, a vector and handles to objects and components, so one copy
// exercises each kind of field.
class Linked : public Component {
    ENGINE_COMPONENT(Linked)
public:
    float speed = 1;
    std::string label;
    std::vector<int> values;
    Handle<SceneObject> target;  // points inside or outside the tree
    Handle<Linked> peer;         // a component inside the tree
    std::vector<Handle<SceneObject>> list;
    // Left out of Reflect on purpose of the count: the source has already woken once, so a copied
    // value would make the clone read 2 instead of 1.
    int awakeCount = 0;
    void Reflect(FieldVisitor& v) override {
        v.Field("speed", speed);
        v.Field("label", label);
        v.Field("values", values);
        v.Field("target", target);
        v.Field("peer", peer);
        v.Field("list", list);
    }
    void Awake() override { ++awakeCount; }
};

TEST(Instantiate, DeepCopiesFieldsAndRemapsReferencesInsideTheTree) {
    Scene scene;
    SceneObject* outside = scene.CreateObject("outside");
    SceneObject* root = scene.CreateObject("enemy");
    SceneObject* head = scene.CreateObject("head", &root->transform());
    root->SetLayer(9);
    head->SetTag("Obstacle");
    head->transform().SetLocalPosition({0, 2, 0});
    auto* a = root->AddComponent<Linked>();
    auto* b = head->AddComponent<Linked>();
    a->speed = 3;
    a->label = "boss";
    a->values = {1, 2};
    a->target = head;
    a->peer = b;
    // One handle into the tree and one out of it, so remapping has to be decided per element and
    // not for the list as a whole.
    a->list = {head, outside};
    b->target = outside;

    SceneObject* copy = scene.Instantiate(*root);
    ASSERT_NE(copy, root);
    EXPECT_EQ(copy->name(), "enemy");
    EXPECT_EQ(copy->layer(), 9);
    Transform* copyHead = copy->transform().Find("head");
    // Asserts rather than expects, because the lines below dereference the pointer.
    ASSERT_NE(copyHead, nullptr);
    EXPECT_EQ(copyHead->sceneObject().tag(), "Obstacle");
    EXPECT_EQ(copyHead->localPosition(), (Vec3{0, 2, 0}));

    auto* ca = copy->GetComponent<Linked>();
    auto* cb = copyHead->sceneObject().GetComponent<Linked>();
    ASSERT_TRUE(ca && cb);
    EXPECT_EQ(ca->speed, 3);
    EXPECT_EQ(ca->label, "boss");
    EXPECT_EQ(ca->values, (std::vector<int>{1, 2}));
    EXPECT_EQ(ca->target.Get(), &copyHead->sceneObject()) << "inside the tree: remapped";
    // A component handle must lead to the matching component on the copied head, not just to the
    // copied object.
    EXPECT_EQ(ca->peer.Get(), cb);
    ASSERT_EQ(ca->list.size(), 2u);
    EXPECT_EQ(ca->list[0].Get(), &copyHead->sceneObject());
    EXPECT_EQ(ca->list[1].Get(), outside) << "outside the tree: kept";
    EXPECT_EQ(cb->target.Get(), outside);
    EXPECT_EQ(ca->awakeCount, 1) << "Awake once, after the whole copy exists";
    EXPECT_EQ(a->target.Get(), head) << "the source is untouched";
}

TEST(Instantiate, InactiveTemplateStaysAsleepUntilActivated) {
    Scene scene;
    SceneObject* prefab = scene.CreateObject("prefab");
    prefab->AddComponent<Linked>();
    // The template was active when its component was added, so its own Awake has already run. The
    // copy starts out inactive and must wait for its own activation.
    prefab->SetActive(false);
    SceneObject* copy = scene.Instantiate(*prefab);
    EXPECT_FALSE(copy->activeSelf());
    EXPECT_EQ(copy->GetComponent<Linked>()->awakeCount, 0);
    copy->SetActive(true);
    EXPECT_EQ(copy->GetComponent<Linked>()->awakeCount, 1);
}

TEST(Instantiate, UnderAParentKeepsLocalPose) {
    Scene scene;
    SceneObject* parent = scene.CreateObject("parent");
    parent->transform().SetPosition({10, 0, 0});
    SceneObject* prefab = scene.CreateObject("p");
    prefab->transform().SetLocalPosition({1, 0, 0});
    SceneObject* copy = scene.Instantiate(*prefab, &parent->transform());
    EXPECT_EQ(copy->transform().parent(), &parent->transform());
    // The prefab's local x of 1 is applied under the parent at 10, giving 11; keeping the world
    // position instead would give 1.
    EXPECT_NEAR(copy->transform().position().x, 11, 1e-5);
}

}  // namespace
