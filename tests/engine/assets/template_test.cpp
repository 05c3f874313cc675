/*
 * Checks the way from a template file to live objects: loading and caching the JSON, building the
 * node tree, filling component fields and resolving references and nested templates. Each test
 * writes its files into a temporary asset folder, loads them through Resources and inspects either
 * what Instantiate built or what was logged. It also draws the line between errors that reject a
 * whole template and those that only skip a field or a component. Asynchronous loads are checked
 * for delivering their result in a later frame.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/assets/resources.h"
#include "engine/core/asset_paths.h"
#include "engine/core/component_registry.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A component with a number, a string and an object reference, so one template can exercise each
// kind of field.
class Gun : public Component {
    ENGINE_COMPONENT(Gun)
public:
    float interval = 1;
    std::string nail;
    Handle<SceneObject> muzzle;
    // Stays -1 if Awake never ran, which sets that apart from Awake having run with some interval.
    int awakeSawInterval = -1;
    // The names given here are the keys a template's "fields" must use. Any other key is logged
    // and skipped, like "bogus" further down.
    void Reflect(FieldVisitor& v) override {
        v.Field("interval", interval);
        v.Field("nail", nail);
        v.Field("muzzle", muzzle);
    }
    // The default interval of 1 would give 10 here and the template's 0.3 gives 3, so the value
    // shows whether the fields were set before Awake.
    void Awake() override { awakeSawInterval = static_cast<int>(interval * 10); }
};

class TemplateTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Templates name component types as text, so "Gun" has to be registered before one that
        // uses it is built.
        ComponentRegistry::Register<Gun>();
        std::string tmpl = (fs::temp_directory_path() / "pinfall-tpl-XXXXXX").string();
        root = mkdtemp(tmpl.data());
        SetAssetRoot(root);
        // The cache outlives a single test, so it is emptied once the new root is set.
        Resources::ReleaseAll();
    }
    void TearDown() override {
        Resources::ReleaseAll();
        fs::remove_all(root);
    }
    void Write(const std::string& path, const std::string& text) {
        fs::create_directories((root / path).parent_path());
        std::ofstream(root / (path + Resources::kTemplateExtension)) << text;
    }
    fs::path root;
    Scene scene;
};

TEST_F(TemplateTest, BuildsTheTreeWithFieldsReferencesAndNestedTemplates) {
    // The template below gives its layer by name, so the name has to exist first for it to resolve
    // to 9.
    Layers::SetName(9, "Weapon");
    Write("Weapons/Barrel", R"({"nodes": [{"name": "Barrel", "tag": "Metal"}]})");
    Write("Weapons/Weapon_3", R"({"name": "Weapon_3", "nodes": [
        {"name": "Weapon_3", "layer": "Weapon", "position": [1, 2, 3],
         "components": [{"type": "Gun", "fields": {"interval": 0.3, "nail": "Bullet/Bullet_3",
                                                   "muzzle": {"node": 1}}}]},
        {"name": "muzzle", "parent": 0, "rotation": [0, 90, 0]},
        {"name": "barrel", "parent": 0, "template": "Weapons/Barrel"}]})");
    TemplatePtr t = Resources::LoadTemplate("Weapons/Weapon_3");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->name(), "Weapon_3");
    SceneObject* gun = t->Instantiate(scene);
    ASSERT_NE(gun, nullptr);
    EXPECT_EQ(gun->name(), "Weapon_3");
    EXPECT_EQ(gun->layer(), 9);
    EXPECT_EQ(gun->transform().localPosition(), (Vec3{1, 2, 3}));
    auto* g = gun->GetComponent<Gun>();
    ASSERT_NE(g, nullptr);
    EXPECT_FLOAT_EQ(g->interval, 0.3f);
    EXPECT_EQ(g->awakeSawInterval, 3) << "fields are in place before Awake";
    EXPECT_EQ(g->nail, "Bullet/Bullet_3");
    // {"node": 1} is an index into the template's node list and must come out as the object built
    // for that entry.
    EXPECT_EQ(g->muzzle.Get(), &gun->transform().Find("muzzle")->sceneObject());
    Transform* barrel = gun->transform().Find("barrel");
    ASSERT_NE(barrel, nullptr) << "the node's name overrides the nested root's";
    // The tag comes from the nested template's own root, so that root was merged into the node
    // rather than hung below it.
    EXPECT_EQ(barrel->sceneObject().tag(), "Metal");
    // No temporary building object may be left behind in the scene.
    EXPECT_EQ(scene.Find("__template_build"), nullptr);
    // Two instances are independent.
    SceneObject* second = t->Instantiate(scene);
    // Each instance must refer to its own muzzle. A reference resolved once and shared would point
    // both guns at the first one's.
    EXPECT_NE(second->GetComponent<Gun>()->muzzle.Get(), g->muzzle.Get());
}

TEST_F(TemplateTest, BadContentLogsOneLineAndGivesNothingOrADefault) {
    LogCapture log;
    EXPECT_EQ(Resources::LoadTemplate("Nope/Missing"), nullptr);
    EXPECT_EQ(log.Count("Nope/Missing"), 1);
    EXPECT_EQ(Resources::LoadTemplate("Nope/Missing"), nullptr);
    EXPECT_EQ(log.Count("Nope/Missing"), 1) << "a failed load is remembered";
    // A name that lands on a folder is missing too (it opens, but reading it throws).
    fs::create_directories(root / (std::string("Odd/Folder") + Resources::kTemplateExtension));
    EXPECT_EQ(Resources::LoadTemplate("Odd/Folder"), nullptr);
    EXPECT_EQ(log.Count("Odd/Folder"), 1);

    Write("Bad/NotJson", "{ nodes: ");
    EXPECT_EQ(Resources::LoadTemplate("Bad/NotJson"), nullptr);
    // There are only two nodes, so parent 5 names nothing and the whole template is rejected.
    Write("Bad/Parent", R"({"nodes": [{"name": "a"}, {"name": "b", "parent": 5}]})");
    EXPECT_EQ(Resources::LoadTemplate("Bad/Parent"), nullptr);
    EXPECT_EQ(log.Count("\"parent\""), 1);

    Write("Soft/Fields", R"({"nodes": [{"name": "a", "components": [
        {"type": "Gun", "fields": {"interval": "fast", "bogus": 1}},
        {"type": "NoSuchComponent"}]}]})");
    // Drops the lines of the rejected files, so the counts below belong to this template alone.
    log.Clear();
    TemplatePtr t = Resources::LoadTemplate("Soft/Fields");
    ASSERT_TRUE(t);
    SceneObject* o = t->Instantiate(scene);
    // "fast" is not a number, so the field keeps its default of 1 and the component is still
    // added.
    EXPECT_FLOAT_EQ(o->GetComponent<Gun>()->interval, 1.0f);
    EXPECT_EQ(log.Count("\"interval\""), 1);
    EXPECT_EQ(log.Count("\"bogus\""), 1);
    // The unknown component is skipped with one line, while the object and its Gun are built.
    EXPECT_EQ(log.Count("NoSuchComponent"), 1);
}

TEST_F(TemplateTest, AsyncLoadCompletesOnALaterFrame) {
    Write("Maps/Map1", R"({"nodes": [{"name": "Map1"}]})");
    TemplatePtr got;
    bool called = false;
    Resources::LoadTemplateAsync(scene, "Maps/Map1", [&](TemplatePtr t) {
        called = true;
        got = t;
    });
    // The callback must not run inside the call itself, so a caller can finish its own setup
    // first.
    EXPECT_FALSE(called);
    scene.Frame(0.016f);
    EXPECT_TRUE(called);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->name(), "Map1");
    bool missingCalled = false;
    Resources::LoadTemplateAsync(scene, "Maps/None", [&](TemplatePtr t) {
        missingCalled = true;
        // A failed load still calls back, with null, so a caller waiting for the result isn't left
        // hanging.
        EXPECT_EQ(t, nullptr);
    });
    scene.Frame(0.016f);
    EXPECT_TRUE(missingCalled);
}

}  // namespace
