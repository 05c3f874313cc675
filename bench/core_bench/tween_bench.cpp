// One engine frame with 3000 move tweens running on 3000 transforms (the game's tween
// capacity). The tweens loop forever, so every iteration measures the same steady load.
#include <benchmark/benchmark.h>

#include "engine/anim/tween_engine.h"

namespace {

void BM_Tweens3000(benchmark::State& state) {
    engine::Scene scene;
    engine::TweenEngine& tweens = engine::TweenEngine::Of(scene);
    tweens.SetCapacity(3000, 200);
    for (int i = 0; i < 3000; ++i) {
        engine::Transform& t = scene.CreateObject("mover")->transform();
        t.SetPosition({float(i % 50), 0, float(i / 50)});
        tweens.Move(t, t.position() + engine::Vec3{0, 2, 1}, 1.0f + 0.001f * float(i))
            .SetEase(engine::Ease::InOutSine)
            .SetLoops(-1, engine::LoopType::Yoyo);
    }
    scene.Frame(1.0f / 60);
    for (auto _ : state)
        scene.Frame(1.0f / 60);
    state.counters["tweens"] = tweens.ActiveTweens();
}
BENCHMARK(BM_Tweens3000)->Unit(benchmark::kMicrosecond);

}  // namespace
