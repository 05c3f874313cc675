/*
 * Tests the ribbons behind lines and trails, from the bare geometry up to the batches a renderer
 * makes of them. The strip builder is called directly with points and an eye position; trails
 * collect their points from an object's movement over scene frames, while lines are given theirs.
 * Vertex counts are the common thread: two for each point, plus a repeated pair when a loop
 * closes.
 */
#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/renderer.h"
#include "engine/render/strip_mesh.h"
#include "engine/render/trail_renderer.h"

using namespace engine;

TEST(StripMeshTest, RibbonHasTwoVerticesPerPointTurnedToTheEye) {
    Mesh m;
    // Each point has a position, a width and a colour; then come the eye, whether to close the
    // loop, and the mesh to fill.
    BuildStripMesh({{{0, 0, 0}, 2, Color::White()}, {{4, 0, 0}, 1, Color::Black()}}, {0, 0, -10},
                   false, m);
    ASSERT_EQ(m.positions.size(), 4u);
    ASSERT_TRUE(m.IsValid());
    // Two points make one segment of two triangles, hence six indices.
    EXPECT_EQ(m.indices.size(), 6u);
    // Across the line and square to the view: the ribbon spreads along Y here.
    EXPECT_NEAR(Distance(m.positions[0], m.positions[1]), 2, 1e-5f);
    EXPECT_NEAR(Distance(m.positions[2], m.positions[3]), 1, 1e-5f);
    EXPECT_NEAR(m.positions[0].x, 0, 1e-5f);
    EXPECT_NEAR(m.positions[0].z, 0, 1e-5f);
    EXPECT_EQ(m.colors[3], Color::Black());

    const uint32_t before = m.version;
    // Refills the mesh that still holds a ribbon, so this also proves that old indices are
    // cleared. The version must rise even for an empty result, so that a holder can tell the
    // contents changed.
    BuildStripMesh({{{0, 0, 0}, 1, Color::White()}}, {0, 0, -10}, false, m);
    EXPECT_TRUE(m.indices.empty()) << "one point makes no ribbon";
    EXPECT_GT(m.version, before);
}

TEST(StripMeshTest, LoopClosesBackToTheFirstPoint) {
    Mesh m;
    std::vector<StripPoint> square = {{{0, 0, 0}, 1, Color::White()},
                                      {{1, 0, 0}, 1, Color::White()},
                                      {{1, 1, 0}, 1, Color::White()},
                                      {{0, 1, 0}, 1, Color::White()}};
    BuildStripMesh(square, {0.5f, 0.5f, -5}, true, m);
    // Four points need five pairs, as the first is repeated to close the ring: 10 vertices, and
    // four segments of six indices.
    EXPECT_EQ(m.positions.size(), 10u);
    EXPECT_EQ(m.indices.size(), 4u * 6u);
}

TEST(TrailRendererTest, KeepsPointsForItsTimeAndSkipsTinyMoves) {
    Scene scene;
    SceneObject* o = scene.CreateObject("Nail");
    auto* trail = o->AddComponent<TrailRenderer>();
    // Lies between two multiples of the 0.02 s frame, so rounding cannot change the count: ages 0,
    // 0.02, 0.04, 0.06 and 0.08 stay, 0.10 goes.
    trail->time = 0.09f;
    trail->minVertexDistance = 0.5f;
    for (int i = 0; i < 10; ++i) {
        o->transform().SetPosition({float(i), 0, 0});
        scene.Frame(0.02f);
    }
    // Points younger than 0.09 s: this frame's and the four before it.
    EXPECT_EQ(trail->points().size(), 5u);
    // Just 0.1 from the last point at 9, below the minimum distance.
    o->transform().SetPosition({9.1f, 0, 0});
    scene.Frame(0.02f);
    EXPECT_EQ(trail->points().back().position.x, 9.0f) << "a move under 0.5 adds no point";
    // Without new points the old ones still age away; ten frames make 0.2 s, more than twice the
    // trail's time.
    trail->emitting = false;
    for (int i = 0; i < 10; ++i)
        scene.Frame(0.02f);
    EXPECT_TRUE(trail->points().empty());
}

TEST(TrailRendererTest, TrailsAndLinesDrawAsTransparentRibbons) {
    Scene scene;
    scene.CreateObject("Camera")->AddComponent<Camera>();
    SceneObject* nail = scene.CreateObject("Nail");
    auto* trail = nail->AddComponent<TrailRenderer>();
    // Removes the distance threshold, so the three frames leave three points, at z = 5, 6 and 7.
    trail->minVertexDistance = 0;
    for (int i = 0; i < 3; ++i) {
        nail->transform().SetPosition({0, 0, 5.0f + i});
        scene.Frame(0.02f);
    }
    auto* line = scene.CreateObject("Aim")->AddComponent<LineRenderer>();
    line->positions = {{0, 0, 3}, {1, 0, 3}, {2, 1, 3}};
    line->startColor = {1, 0, 0, 1};

    auto device = std::make_unique<NullRenderDevice>();
    NullRenderDevice* null = device.get();
    Renderer renderer(std::move(device));
    renderer.Render(scene, 540, 960);
    ASSERT_EQ(null->batches().size(), 2u);
    for (const auto& b : null->batches()) {
        EXPECT_TRUE(b.state.blends());
        EXPECT_FALSE(b.state.zWrite);
        EXPECT_EQ(b.state.shading, Shading::Unlit);
        // Both ribbons have three points, so the same count of six vertices fits either batch.
        EXPECT_EQ(b.mesh->positions.size(), 6u);
    }
    // The line is nearer, so it is drawn last.
    EXPECT_EQ(null->batches()[1].mesh->colors[0], (Color{1, 0, 0, 1}));
}

TEST(LineRendererTest, LocalPointsFollowTheObject) {
    Scene scene;
    SceneObject* o = scene.CreateObject("Rope");
    o->transform().SetPosition({0, 2, 0});
    auto* line = o->AddComponent<LineRenderer>();
    line->SetPositionCount(2);
    line->SetPosition(1, {1, 0, 0});
    // The position count is fixed by SetPositionCount, and setting an index beyond it does not
    // grow the line.
    line->SetPosition(5, {9, 9, 9});  // ignored: past the end
    EXPECT_EQ(line->WorldPosition(1), (Vec3{1, 0, 0}));
    // The same stored point is now read relative to the object: 1, 0, 0 plus the object's 0, 2, 0
    // gives 1, 2, 0.
    line->useWorldSpace = false;
    EXPECT_EQ(line->WorldPosition(1), (Vec3{1, 2, 0}));
}
