// One frame of a level-sized scene: 3,000 primitives under a sun with fog and sky, and 60
// interface quads on top, drawn by llvmpipe into an offscreen window (and, for the CPU share
// alone, into the null device). Reports the median and 99th percentile frame time.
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

void BM_LevelFrameGl(benchmark::State& state) {
    WindowSettings settings;
    settings.offscreen = true;
    auto window = Window::Open(settings);
    if (!window) {
        state.SkipWithError("no GL context");
        return;
    }
    auto device = CreateGlRenderDevice(false);
    if (!device) {
        state.SkipWithError("GL device did not start");
        return;
    }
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

}  // namespace
