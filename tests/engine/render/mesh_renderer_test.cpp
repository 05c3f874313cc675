/*
 * Checks how a MeshRenderer finds the materials and mesh it draws. Materials are looked up by name
 * in the MaterialLibrary and shared between renderers until one asks for its own copy; a mesh
 * comes from a primitive's name or from raw vertex lists, and data that cannot be used is logged.
 * The library is static state, so the fixture empties it before and after each test. The last test
 * covers the registration of the render components.
 */
#include "engine/render/mesh_renderer.h"

#include <gtest/gtest.h>

#include "engine/core/component_registry.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/material_library.h"
#include "engine/render/primitives.h"
#include "engine/render/render_components.h"

using namespace engine;

namespace {

class MeshRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        MaterialLibrary::Clear();
        shared_ = std::make_shared<Material>("Wall");
        shared_->SetColor({0.3f, 0.4f, 0.5f, 1});
        MaterialLibrary::Register("Materials/Wall", shared_);
    }
    void TearDown() override { MaterialLibrary::Clear(); }

    // Sets only names, so the material is found through the library, as it would be for an object
    // that carries no material pointer.
    MeshRenderer* Add(const char* name) {
        auto* r = scene_.CreateObject(name)->AddComponent<MeshRenderer>();
        r->mesh = "Box";
        r->materialNames = {"Materials/Wall"};
        return r;
    }

    Scene scene_;
    MaterialPtr shared_;
};

}  // namespace

// Two renderers share one library material. A takes a copy and changes it, while B stands by to
// show that neither the shared material nor its own drawing is touched.
TEST_F(MeshRendererTest, SharedMaterialIsTheLibrarysAndMaterialMakesAnOwnCopyOnce) {
    MeshRenderer* a = Add("A");
    MeshRenderer* b = Add("B");
    EXPECT_EQ(a->sharedMaterial(), shared_.get());
    EXPECT_FALSE(a->HasOwnMaterial());

    Material* own = a->material();
    EXPECT_NE(own, shared_.get());
    EXPECT_TRUE(a->HasOwnMaterial());
    EXPECT_EQ(own->color(), shared_->color());
    EXPECT_EQ(own->name, "Wall (Instance)");
    // Returning the same pointer matters: a new copy on each call would lose colours set through
    // an earlier one.
    EXPECT_EQ(a->material(), own) << "a second call must not copy again";

    own->SetColor(Color::Black());
    EXPECT_EQ(shared_->color(), (Color{0.3f, 0.4f, 0.5f, 1}));
    EXPECT_EQ(b->sharedMaterial(), shared_.get());
    EXPECT_EQ(b->drawMaterials()[0], shared_);
    EXPECT_EQ(a->drawMaterials()[0].get(), own);
    // Once a renderer has its own copy, sharedMaterial() is that copy.
    EXPECT_EQ(a->sharedMaterial(), own);
}

TEST_F(MeshRendererTest, AssigningASharedMaterialDropsTheOwnCopyAndKeepsTheName) {
    MeshRenderer* a = Add("A");
    a->material()->SetColor(Color::Black());
    auto other = std::make_shared<Material>("Floor");
    // Registered before it is assigned, so that a library name exists for it. The name expected
    // below is that key, "Materials/Floor", not the material's own name, "Floor".
    MaterialLibrary::Register("Materials/Floor", other);
    a->SetSharedMaterial(other);
    EXPECT_FALSE(a->HasOwnMaterial());
    EXPECT_EQ(a->sharedMaterial(), other.get());
    EXPECT_EQ(a->materialNames, std::vector<std::string>{"Materials/Floor"});

    // A clone reads the names, so it draws the same material.
    SceneObject* copy = scene_.Instantiate(a->sceneObject());
    EXPECT_EQ(copy->GetComponent<MeshRenderer>()->sharedMaterial(), other.get());
}

TEST_F(MeshRendererTest, EveryMaterialSlotCanGetItsOwnCopy) {
    MeshRenderer* a = Add("A");
    auto second = std::make_shared<Material>("Trim");
    // Assigning to slot 1 grows the list from one material to two. Slot 0 keeps the library's
    // material even after slot 1 gets a copy, and index 2, just past the end, gives null.
    a->SetSharedMaterial(second, 1);
    ASSERT_EQ(a->materialCount(), 2u);
    Material* own1 = a->material(1);
    EXPECT_NE(own1, second.get());
    EXPECT_EQ(a->sharedMaterial(0), shared_.get());
    EXPECT_EQ(a->material(2), nullptr);
    EXPECT_EQ(a->sharedMaterial(2), nullptr);
}

TEST_F(MeshRendererTest, WithoutMaterialsItDrawsAPlainDefaultThatCopiesOnWrite) {
    auto* r = scene_.CreateObject("Bare")->AddComponent<MeshRenderer>();
    r->mesh = "Sphere";
    // With no names set there is still one slot, filled by the default material.
    ASSERT_EQ(r->materialCount(), 1u);
    Material* fallback = r->sharedMaterial();
    ASSERT_TRUE(fallback);
    r->material()->SetColor(Color::Black());
    auto* other = scene_.CreateObject("Other")->AddComponent<MeshRenderer>();
    // All bare renderers here share one default, so writing to it directly would recolour the
    // others. The black went into the first renderer's copy instead.
    EXPECT_EQ(other->sharedMaterial(), fallback);
    EXPECT_NE(fallback->color(), Color::Black());
}

TEST_F(MeshRendererTest, PrimitivesResolveByNameAndUnknownNamesLogOnce) {
    MeshRenderer* a = Add("A");
    EXPECT_EQ(a->sharedMesh(), PrimitiveMesh("Box"));
    a->mesh = "Sphere";
    // The mesh has already been resolved for "Box", so a changed name is followed by a rebuild.
    a->RebuildMesh();
    EXPECT_EQ(a->sharedMesh(), PrimitiveMesh("Sphere"));

    LogCapture log;
    a->mesh = "Teapot";
    a->RebuildMesh();
    EXPECT_EQ(a->sharedMesh(), nullptr);
    // Asked twice on purpose: the failed lookup must log one line in total, not one per call, or a
    // renderer drawn every frame would flood the log.
    EXPECT_EQ(a->sharedMesh(), nullptr);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("\"Teapot\""), std::string::npos);
    // The line must name the object as well as the missing mesh, so that the faulty renderer can
    // be found.
    EXPECT_NE(log.Lines()[0].find("\"A\""), std::string::npos);
}

TEST_F(MeshRendererTest, BuildsAMeshFromVertexDataAndMakesNormals) {
    auto* r = scene_.CreateObject("Tri")->AddComponent<MeshRenderer>();
    // The edges from the first vertex are (0,1,0) and (1,0,0), and their cross product is
    // (0,0,-1), the normal expected below. Swapping two indices would flip it.
    r->vertices = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    r->triangles = {0, 1, 2};
    const MeshPtr& m = r->sharedMesh();
    ASSERT_TRUE(m);
    ASSERT_TRUE(m->IsValid());
    // Clockwise seen from -Z, so the face and its normals look towards -Z.
    for (const Vec3& n : m->normals)
        EXPECT_EQ(n, (Vec3{0, 0, -1}));
    // Extents are half sizes: x and y run from 0 to 1, giving 0.5, and the flat triangle has no
    // depth.
    EXPECT_EQ(m->bounds.extents, (Vec3{0.5f, 0.5f, 0}));
}

struct BadMeshCase {
    const char* label;
    std::vector<Vec3> vertices;
    std::vector<int> triangles;
    std::vector<Vec2> uv;
    // The property name, with its quotes, that the log line must contain.
    const char* field;
    // Whether a mesh still comes out despite the bad data.
    bool drawn;
};

// Uses WithParamInterface because the fixture already derives from Test; TestWithParam would bring
// in a second Test base.
class MeshRendererBadData : public MeshRendererTest,
                            public ::testing::WithParamInterface<BadMeshCase> {};

TEST_P(MeshRendererBadData, LogsTheFieldAndNeverCrashes) {
    const BadMeshCase& c = GetParam();
    auto* r = scene_.CreateObject("Bad")->AddComponent<MeshRenderer>();
    r->vertices = c.vertices;
    r->triangles = c.triangles;
    r->uv = c.uv;
    // Capture starts before sharedMesh(), since that call builds the mesh and reports the problem.
    LogCapture log;
    const bool drawn = r->sharedMesh() != nullptr;
    EXPECT_EQ(drawn, c.drawn);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find(c.field), std::string::npos) << log.Lines()[0];
}

// Three vertices allow indices 0 to 2, so 3 is the first one too high and -1 is below the range.
// Two indices do not make a triangle. A short uv list is the mild case: one entry for three
// vertices is logged, but the mesh is still drawn.
INSTANTIATE_TEST_SUITE_P(
    Cases, MeshRendererBadData,
    ::testing::Values(
        BadMeshCase{"IndexOutOfRange",
                    {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}},
                    {0, 1, 3},
                    {},
                    "\"triangles\"",
                    false},
        BadMeshCase{"NegativeIndex",
                    {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}},
                    {0, -1, 2},
                    {},
                    "\"triangles\"",
                    false},
        BadMeshCase{
            "NotTriples", {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {0, 1}, {}, "\"triangles\"", false},
        BadMeshCase{"NoVertices", {}, {}, {}, "\"vertices\"", false},
        BadMeshCase{
            "ShortUvs", {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {0, 1, 2}, {{0, 0}}, "\"uv\"", true}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(RenderComponentsTest, RegistersEveryComponentByName) {
    RegisterRenderComponents();
    for (const char* name : {"Camera", "Light", "MeshRenderer", "RenderSettings", "ParticleSystem",
                             "TrailRenderer", "LineRenderer", "Outline"}) {
        // Components are created here without a scene object. The name each one reports must equal
        // the name it was registered under.
        auto c = ComponentRegistry::Create(name);
        ASSERT_TRUE(c) << name;
        EXPECT_STREQ(c->TypeName(), name);
    }
}
