// One frame of a level-sized scene: 3,000 primitives under a sun with fog and sky, and 60
// interface quads on top, drawn by llvmpipe into an offscreen window (and, for the CPU share
// alone, into the null device). Reports the median and 99th percentile frame time. Then a
// corridor whose walls hide most of 1,000 shapes, with occlusion culling on and off, and
// the culler's own work for one camera.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/gl_render_device.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/occlusion_buffer.h"
#include "engine/render/primitives.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"

using namespace engine;

namespace {

constexpr int kPrimitives = 3000;
constexpr int kQuads = 60;

void BuildLevel(Scene& scene) {
    auto& settings = RenderSettings::Get(scene);
    settings.fog = true;
    settings.fogStartDistance = 20;
    settings.fogEndDistance = 120;
    SceneObject* cam = scene.CreateObject("Camera");
    cam->transform().SetPosition({0, 6, -10});
    cam->transform().SetEulerAngles({18, 0, 0});
    cam->AddComponent<Camera>()->farClipPlane = 200;
    scene.CreateObject("Sun")->AddComponent<Light>()->transform().SetEulerAngles({50, -30, 0});

    const char* meshes[] = {"Box", "Box", "Box", "Sphere", "Capsule", "Cylinder", "Cone"};
    std::vector<MaterialPtr> palette;
    for (int i = 0; i < 12; ++i) {
        auto m = std::make_shared<Material>("Palette");
        m->SetColor({0.3f + 0.05f * i, 0.8f - 0.04f * i, 0.4f + 0.03f * i, 1});
        palette.push_back(m);
    }
    Random random(42);
    // A corridor 20 wide and 150 deep, filled like a level: floor tiles, walls, props.
    for (int i = 0; i < kPrimitives; ++i) {
        SceneObject* o = scene.CreateObject("Piece");
        o->transform().SetPosition(
            {random.Range(-10.0f, 10.0f), random.Range(0.0f, 6.0f), random.Range(0.0f, 150.0f)});
        o->transform().SetEulerAngles({0, random.Range(0.0f, 360.0f), 0});
        const float s = random.Range(0.4f, 1.6f);
        o->transform().SetLocalScale({s, random.Range(0.4f, 2.0f), s});
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = meshes[random.Range(0, 7)];
        r->SetSharedMaterial(palette[size_t(random.Range(0, 12))]);
    }
}

DrawList2D BuildInterface(int width) {
    DrawList2D ui;
    auto icon = std::make_shared<Image>();
    icon->width = icon->height = 64;
    icon->pixels.assign(64 * 64 * 4, 200);
    const Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < kQuads; ++i) {
        const float x = float((i % 6) * (width / 6)), y = float(40 + (i / 6) * 80);
        const Vec2 corners[4] = {{x, y}, {x + 80, y}, {x + 80, y + 60}, {x, y + 60}};
        ui.AddQuad(corners, uv, Color{1, 1, 1, 0.8f}, i % 2 ? icon : nullptr);
    }
    return ui;
}

void Report(benchmark::State& state, std::vector<double>& ms, Renderer& renderer) {
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    state.counters["batches"] = renderer.stats().batches;
    state.counters["instances"] = renderer.stats().instances;
    state.counters["triangles"] = renderer.device().stats().triangles;
    state.counters["occluders"] = renderer.stats().occluders;
    state.counters["occluded"] = renderer.stats().occluded;
}

MaterialPtr Paint(Color c) {
    auto m = std::make_shared<Material>("Paint");
    m->SetColor(c);
    return m;
}

MeshRenderer* AddShape(Scene& scene, const char* mesh, Vec3 pos, Vec3 scale, float yaw,
                       MaterialPtr m) {
    SceneObject* o = scene.CreateObject(mesh);
    o->transform().SetPosition(pos);
    o->transform().SetLocalScale(scale);
    o->transform().SetEulerAngles({0, yaw, 0});
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = mesh;
    r->SetSharedMaterial(std::move(m));
    return r;
}

constexpr int kCrowd = 1000;

// A corridor 8 wide and 30 long seen from its start, a far wall with a doorway, and the
// crowd in the rooms behind the walls: a level piece with the next ones beyond it.
Camera* BuildCorridor(Scene& scene) {
    auto& settings = RenderSettings::Get(scene);
    settings.fog = true;
    settings.fogStartDistance = 20;
    settings.fogEndDistance = 120;
    SceneObject* cam = scene.CreateObject("Camera");
    cam->transform().SetPosition({0.5f, 2.5f, -2});
    cam->transform().SetEulerAngles({10, 3, 0});
    Camera* camera = cam->AddComponent<Camera>();
    camera->farClipPlane = 200;
    scene.CreateObject("Sun")->AddComponent<Light>()->transform().SetEulerAngles({50, -30, 0});
    const MaterialPtr stone = Paint({0.62f, 0.6f, 0.55f, 1});
    AddShape(scene, "Box", {0, -0.25f, 40}, {60, 0.5f, 100}, 0, Paint({0.4f, 0.38f, 0.36f, 1}));
    AddShape(scene, "Box", {-4.25f, 2.5f, 10}, {0.5f, 5, 30}, 0, stone);
    AddShape(scene, "Box", {4.25f, 2.5f, 10}, {0.5f, 5, 30}, 0, stone);
    AddShape(scene, "Box", {-2.75f, 2.5f, 25.25f}, {3.5f, 5, 0.5f}, 0, stone);
    AddShape(scene, "Box", {2.75f, 2.5f, 25.25f}, {3.5f, 5, 0.5f}, 0, stone);
    AddShape(scene, "Box", {0, 4, 25.25f}, {2, 2, 0.5f}, 0, stone);
    const char* meshes[] = {"Box", "Box", "Box", "Capsule", "Sphere"};
    std::vector<MaterialPtr> palette;
    for (int i = 0; i < 12; ++i)
        palette.push_back(Paint({0.3f + 0.05f * i, 0.8f - 0.04f * i, 0.4f + 0.03f * i, 1}));
    Random random(42);
    for (int i = 0; i < kCrowd; ++i) {
        // All in view: past the doorway, or beside the corridor where its walls are seen.
        Vec3 p;
        if (i % 2 == 0) {
            const float z = random.Range(27.0f, 90.0f);
            p = {random.Range(-0.3f, 0.3f) * z, random.Range(0.3f, 3.0f), z};
        } else {
            const float z = random.Range(12.0f, 25.0f);
            const float side = i % 4 == 1 ? -1.0f : 1.0f;
            p = {side * random.Range(5.0f, 0.3f * z), random.Range(0.3f, 3.0f), z};
        }
        const float s = random.Range(0.3f, 1.2f);
        AddShape(scene, meshes[random.Range(0, 5)], p, {s, s * random.Range(0.8f, 2.0f), s},
                 random.Range(0.0f, 360.0f), palette[size_t(random.Range(0, 12))]);
    }
    return camera;
}

// Fails the run when culling was asked for and nothing was left out, or nothing was drawn.
bool CheckCorridorFrame(benchmark::State& state, Renderer& renderer, bool culling) {
    if (renderer.stats().instances == 0) {
        state.SkipWithError("the corridor drew nothing");
        return false;
    }
    if (culling && renderer.stats().occluded < kCrowd / 2) {
        state.SkipWithError("occlusion culling left out less than half the crowd");
        return false;
    }
    if (!culling && renderer.stats().occluded != 0) {
        state.SkipWithError("culling was off and still left things out");
        return false;
    }
    return true;
}

template <class F>
void TimeFrames(benchmark::State& state, Renderer& renderer, F&& frame) {
    std::vector<double> ms;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        frame();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    Report(state, ms, renderer);
}

// An offscreen window with llvmpipe's GL device in it; false (the benchmark skipped with the
// reason) when either does not start.
bool OpenGl(benchmark::State& state, std::unique_ptr<Window>& window,
            std::unique_ptr<RenderDevice>& device) {
    WindowSettings settings;
    settings.offscreen = true;
    window = Window::Open(settings);
    if (!window) {
        state.SkipWithError("no GL context");
        return false;
    }
    device = CreateGlRenderDevice(false);
    if (!device) {
        state.SkipWithError("GL device did not start");
        return false;
    }
    return true;
}

void BM_LevelFrameGl(benchmark::State& state) {
    std::unique_ptr<Window> window;
    std::unique_ptr<RenderDevice> device;
    if (!OpenGl(state, window, device)) return;
    {
        Renderer renderer(std::move(device));
        Scene scene;
        BuildLevel(scene);
        const int w = window->drawableWidth(), h = window->drawableHeight();
        const DrawList2D ui = BuildInterface(w);
        renderer.Render(scene, w, h, &ui);  // first frame uploads the meshes
        renderer.device().Finish();
        TimeFrames(state, renderer, [&] {
            renderer.Render(scene, w, h, &ui);
            renderer.device().Finish();
            window->SwapBuffers();
        });
    }
}
BENCHMARK(BM_LevelFrameGl)->Unit(benchmark::kMillisecond)->Iterations(300)->UseRealTime();

void BM_LevelFrameNullDevice(benchmark::State& state) {
    Renderer renderer(std::make_unique<NullRenderDevice>());
    Scene scene;
    BuildLevel(scene);
    const DrawList2D ui = BuildInterface(540);
    TimeFrames(state, renderer, [&] { renderer.Render(scene, 540, 960, &ui); });
}
BENCHMARK(BM_LevelFrameNullDevice)->Unit(benchmark::kMillisecond)->Iterations(300);

// The corridor drawn by llvmpipe; argument 1: occlusion culling on.
void BM_CorridorFrameGl(benchmark::State& state) {
    const bool culling = state.range(0) != 0;
    std::unique_ptr<Window> window;
    std::unique_ptr<RenderDevice> device;
    if (!OpenGl(state, window, device)) return;
    {
        Renderer renderer(std::move(device));
        Scene scene;
        BuildCorridor(scene)->occlusionCulling = culling;
        const int w = window->drawableWidth(), h = window->drawableHeight();
        renderer.Render(scene, w, h);
        renderer.device().Finish();
        if (!CheckCorridorFrame(state, renderer, culling)) return;
        TimeFrames(state, renderer, [&] {
            renderer.Render(scene, w, h);
            renderer.device().Finish();
            window->SwapBuffers();
        });
    }
}
BENCHMARK(BM_CorridorFrameGl)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300)
    ->UseRealTime();

// The same on the null device: the CPU's share, the culler's cost against what it saves in
// collecting and batching.
void BM_CorridorFrameNullDevice(benchmark::State& state) {
    const bool culling = state.range(0) != 0;
    Renderer renderer(std::make_unique<NullRenderDevice>());
    Scene scene;
    BuildCorridor(scene)->occlusionCulling = culling;
    renderer.Render(scene, 540, 960);
    if (!CheckCorridorFrame(state, renderer, culling)) return;
    TimeFrames(state, renderer, [&] { renderer.Render(scene, 540, 960); });
}
BENCHMARK(BM_CorridorFrameNullDevice)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300);

// The culler alone for one camera of the corridor: its walls (and the crowd's big boxes)
// drawn into the buffer, then every shape's bounds asked about.
void BM_OcclusionBufferCamera(benchmark::State& state) {
    Scene scene;
    Camera* camera = BuildCorridor(scene);
    const Mat4 vp = camera->ProjectionMatrix(540.0f / 960.0f) * camera->ViewMatrix();
    std::vector<MeshRenderer*> renderers = scene.FindObjectsOfType<MeshRenderer>();
    std::vector<MeshRenderer*> occluders;
    for (MeshRenderer* r : renderers)
        if (r->mesh == "Box" && r->transform().localScale().x >= 0.5f && occluders.size() < 64)
            occluders.push_back(r);
    OcclusionBuffer buffer;
    int hidden = 0;
    for (auto _ : state) {
        buffer.Begin(vp, 540, 960);
        for (MeshRenderer* r : occluders)
            buffer.AddOccluder(*r->sharedMesh(), r->transform().localToWorldMatrix());
        hidden = 0;
        for (MeshRenderer* r : renderers)
            hidden += buffer.IsHidden(r->sharedMesh()->bounds, r->transform().localToWorldMatrix());
        benchmark::DoNotOptimize(hidden);
    }
    if (hidden < kCrowd / 2) {
        state.SkipWithError("the buffer hid less than half the crowd");
        return;
    }
    state.counters["occluders"] = double(occluders.size());
    state.counters["queries"] = double(renderers.size());
    state.counters["hidden"] = hidden;
}
BENCHMARK(BM_OcclusionBufferCamera)->Unit(benchmark::kMicrosecond);

}  // namespace
