// One engine frame over a scene of 10,000 components.
#include <benchmark/benchmark.h>

#include "engine/core/scene.h"

namespace {

class Spinner : public engine::Component {
    ENGINE_COMPONENT(Spinner)
public:
    float angle = 0;
    void Update() override { angle += scene().time().deltaTime; }
    // With 0.02 added per frame and a thousandth taken off per fixed step, the angle levels off
    // near 20 instead of growing.
    void FixedUpdate() override { angle *= 0.999f; }
};

void BM_EngineFrame10000Components(benchmark::State& state) {
    engine::Scene scene;
    // 1000 parents, each with a Spinner and 9 children with one each: 1000 * 10 = 10,000.
    for (int i = 0; i < 1000; ++i) {
        engine::SceneObject* parent = scene.CreateObject("p");
        for (int j = 0; j < 9; ++j)
            scene.CreateObject("c", &parent->transform())->AddComponent<Spinner>();
        parent->AddComponent<Spinner>();
    }
    // Keeps first-frame work out of the timing.
    scene.Frame(0.02f);
    for (auto _ : state)
        scene.Frame(0.02f);  // one fixed step each frame
    state.counters["components"] = 10000;
}
BENCHMARK(BM_EngineFrame10000Components)->Unit(benchmark::kMicrosecond);

}  // namespace
