// What the renderer leaves out behind walls, on the null device: which things become
// occluders, what they hide, and that turning it off draws everything again.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/material_state.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/outline.h"
#include "engine/render/renderer.h"

using namespace engine;

namespace {

class OcclusionCullingTest : public ::testing::Test {
protected:
    OcclusionCullingTest() {
        auto device = std::make_unique<NullRenderDevice>();
        null_ = device.get();
        renderer_ = std::make_unique<Renderer>(std::move(device));
        camera_ = scene_.CreateObject("Camera")->AddComponent<Camera>();
    }

    static MaterialPtr Solid() { return std::make_shared<Material>("Solid"); }
    MeshRenderer* Add(const std::string& name, Vec3 pos, Vec3 scale, MaterialPtr m,
                      const char* mesh = "Box") {
        SceneObject* o = scene_.CreateObject(name);
        o->transform().SetPosition(pos);
        o->transform().SetLocalScale(scale);
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = mesh;
        r->SetSharedMaterial(std::move(m));
        return r;
    }
    // A wall 6 x 6 facing the camera 10 ahead.
    MeshRenderer* AddWall(MaterialPtr m = Solid(), const char* mesh = "Box") {
        return Add("Wall", {0, 0, 10}, {6, 6, 0.5f}, std::move(m), mesh);
    }
    // Names of the objects drawn, sorted.
    std::vector<std::string> Drawn() {
        renderer_->Render(scene_, 540, 960);
        std::vector<std::string> names;
        for (const auto& b : null_->batches())
            for (const auto& i : b.instances)
                for (MeshRenderer* r : Renderers())
                    if (r->transform().localToWorldMatrix().m[3][0] == i.model.m[3][0] &&
                        r->transform().localToWorldMatrix().m[3][2] == i.model.m[3][2] &&
                        r->transform().localToWorldMatrix().m[3][1] == i.model.m[3][1])
                        names.push_back(r->sceneObject().name());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::vector<MeshRenderer*> Renderers() { return scene_.FindObjectsOfType<MeshRenderer>(); }

    Scene scene_;
    Camera* camera_ = nullptr;
    NullRenderDevice* null_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
};

using Names = std::vector<std::string>;

}  // namespace

TEST_F(OcclusionCullingTest, AWallHidesWhatIsBehindItAndNothingElse) {
    AddWall();
    Add("Behind", {0, 0, 20}, {1, 1, 1}, Solid());
    Add("BehindBall", {1, -1, 30}, {1, 1, 1}, Solid(), "Sphere");
    Add("InFront", {0, 0, 5}, {1, 1, 1}, Solid());
    Add("Above", {0, 8, 20}, {1, 1, 1}, Solid());
    // Behind the wall, but its edge shows a few pixels past the wall's right edge (at 3/9.75
    // of the depth, the box's front corner at 6.1/19.5 is about 3 pixels further out).
    Add("Peeking", {5.6f, 0, 20}, {1, 1, 1}, Solid());
    EXPECT_TRUE(camera_->occlusionCulling);
    EXPECT_EQ(Drawn(), (Names{"Above", "InFront", "Peeking", "Wall"}));
    EXPECT_EQ(renderer_->stats().occluders, 2);  // the wall and the box in front
    EXPECT_EQ(renderer_->stats().occluded, 2);
    EXPECT_EQ(renderer_->stats().visible, 4);

    camera_->occlusionCulling = false;
    EXPECT_EQ(Drawn(), (Names{"Above", "Behind", "BehindBall", "InFront", "Peeking", "Wall"}));
    EXPECT_EQ(renderer_->stats().occluders, 0);
    EXPECT_EQ(renderer_->stats().occluded, 0);
}

TEST_F(OcclusionCullingTest, OnlySolidClosedWallsHide) {
    auto faded = [] {
        auto m = Solid();
        m->SetFloat("_SrcBlend", float(BlendFactor::SrcAlpha));
        m->SetFloat("_DstBlend", float(BlendFactor::OneMinusSrcAlpha));
        m->SetFloat("_ZWrite", 0);
        m->renderQueue = kQueueTransparent;
        return m;
    };
    auto cutout = [] {
        auto m = Solid();
        m->EnableKeyword("_ALPHATEST_ON");
        m->renderQueue = kQueueAlphaTest;
        return m;
    };
    auto noDepth = [] {
        auto m = Solid();
        m->SetFloat("_ZWrite", 0);
        return m;
    };
    auto insideOut = [] {
        auto m = Solid();
        m->SetFloat("_Cull", 1);  // front faces culled: only the far side draws
        return m;
    };
    const struct {
        const char* what;
        MaterialPtr material;
        const char* mesh;
        bool hides;
    } cases[] = {
        {"solid box", Solid(), "Box", true},
        {"transparent", faded(), "Box", false},
        {"alpha-tested", cutout(), "Box", false},
        {"no depth writes", noDepth(), "Box", false},
        {"drawn inside out", insideOut(), "Box", false},
        {"an open quad", Solid(), "Quad", false},
    };
    for (const auto& c : cases) {
        MeshRenderer* wall = AddWall(c.material, c.mesh);
        Add("Behind", {0, 0, 20}, {1, 1, 1}, Solid());
        const Names drawn = Drawn();
        EXPECT_EQ(std::count(drawn.begin(), drawn.end(), "Behind"), c.hides ? 0 : 1) << c.what;
        EXPECT_EQ(renderer_->stats().occluders, c.hides ? 1 : 0) << c.what;
        scene_.DestroyImmediate(&wall->sceneObject());
        scene_.DestroyImmediate(scene_.Find("Behind"));
    }
}

TEST_F(OcclusionCullingTest, WallsSmallOnScreenOrThinAreNoOccluders) {
    // 60 ahead, a 1 x 1 wall's half size covers about 7 pixels.
    Add("SmallWall", {0, 0, 60}, {1, 1, 0.2f}, Solid());
    Add("Speck", {0, 0, 90}, {0.2f, 0.2f, 0.2f}, Solid());
    // Long but thin: a rail across the view 5 ahead, 4 pixels thick.
    Add("Rail", {0, -1, 5}, {8, 0.05f, 0.05f}, Solid());
    EXPECT_EQ(Drawn(), (Names{"Rail", "SmallWall", "Speck"}));
    EXPECT_EQ(renderer_->stats().occluders, 0);
    // Made a wall, the same box hides the speck.
    scene_.Find("Rail")->transform().SetLocalScale({8, 8, 0.05f});
    scene_.Find("Rail")->transform().SetPosition({0, 0, 5});
    EXPECT_EQ(Drawn(), (Names{"Rail"}));
    EXPECT_EQ(renderer_->stats().occluders, 1);
}

TEST_F(OcclusionCullingTest, AnOccluderIsNotHiddenByItself) {
    // Alone, and with a second material drawing over the same faces.
    MeshRenderer* wall = AddWall();
    EXPECT_EQ(Drawn(), (Names{"Wall"}));
    wall->SetSharedMaterials({Solid(), Solid()});
    EXPECT_EQ(Drawn(), (Names{"Wall", "Wall"}));
    EXPECT_EQ(renderer_->stats().occluded, 0);
    // Two walls one behind the other: the far one is hidden (and so adds nothing to the
    // buffer), the near one stays.
    Add("FarWall", {0, 0, 15}, {5, 5, 0.5f}, Solid());
    EXPECT_EQ(Drawn(), (Names{"Wall", "Wall"}));
    EXPECT_EQ(renderer_->stats().occluders, 1);
}

TEST_F(OcclusionCullingTest, TheNearestWallsAreTheOccluders) {
    // More candidates than are drawn into the buffer; the one in front comes first even
    // when it was made last.
    for (int i = 0; i < 80; ++i)
        Add("Far" + std::to_string(i), {0, 0, 40.0f + float(i)}, {12, 12, 0.5f}, Solid());
    AddWall();
    Add("Behind", {0, 0, 20}, {1, 1, 1}, Solid());
    const Names drawn = Drawn();
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), "Behind"), 0);
    // The far walls stand wholly behind the near one: they add nothing to the buffer and
    // are left out of the picture.
    EXPECT_EQ(renderer_->stats().occluders, 1);
    EXPECT_EQ(drawn, (Names{"Wall"}));
    EXPECT_EQ(renderer_->stats().occluded, 81);
}

TEST_F(OcclusionCullingTest, OutlinesBehindAWallAreLeftOut) {
    AddWall();
    MeshRenderer* behind = Add("Behind", {0, 0, 20}, {1, 1, 1}, Solid());
    MeshRenderer* front = Add("InFront", {0, 0, 5}, {1, 1, 1}, Solid());
    for (MeshRenderer* r : {behind, front}) {
        auto* o = r->sceneObject().AddComponent<Outline>();
        o->width = 0.05f;
    }
    renderer_->Render(scene_, 540, 960);
    int hulls = 0;
    for (const auto& b : null_->batches())
        if (b.state.outlineWidth > 0) {
            hulls += int(b.instances.size());
            EXPECT_FLOAT_EQ(b.instances[0].model.m[3][2], 5);
        }
    EXPECT_EQ(hulls, 1);
    EXPECT_EQ(renderer_->stats().occluded, 2);  // the box and its outline
}
