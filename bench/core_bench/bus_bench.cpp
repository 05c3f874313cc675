// Emits on the game's event bus to ten subscribers.
#include <benchmark/benchmark.h>

#include "game/base/event_manager.h"

namespace {

class Counter {
public:
    int hits = 0;
    void OnEvent(const EventArgs&) { ++hits; }
};

void BM_EmitTo10Subscribers(benchmark::State& state) {
    engine::Scene scene;
    scene.MakeCurrent();
    EventManager::ResetForTests();
    EventManager* bus = EventManager::Instance();
    Counter counters[10];
    // The callbacks point into the counters array on this stack frame, so the bus is reset before
    // the function returns.
    for (auto& c : counters)
        bus->On(CTEventType::HINT_NUMBER, CallBack(&c, &Counter::OnEvent));
    const EventArgs args = {engine::Vec3{1, 2, 3}, 50};
    for (auto _ : state)
        bus->Emit(CTEventType::HINT_NUMBER, args);
    // Reading a count after the loop keeps the handlers' increments from being optimised away.
    benchmark::DoNotOptimize(counters[9].hits);
    EventManager::ResetForTests();
}
BENCHMARK(BM_EmitTo10Subscribers);

}  // namespace
