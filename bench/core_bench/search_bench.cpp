// A scene-wide search for one component type in a scene of 5,000 objects (1,000 small trees
// of five, 5,000 other components), 20 of them carrying the type sought: through the scene's
// per-type lists, against walking every object from the roots as the search once did.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/scene.h"

namespace {

class Filler : public engine::Component {
    ENGINE_COMPONENT(Filler)
};
class Filler2 : public engine::Component {
    ENGINE_COMPONENT(Filler2)
};
class Sought : public engine::Component {
    ENGINE_COMPONENT(Sought)
};

constexpr int kTrees = 1000;
constexpr int kSought = 20;

void Fill(engine::Scene& scene) {
    for (int i = 0; i < kTrees; ++i) {
        engine::SceneObject* root = scene.CreateObject("tree");
        engine::SceneObject* last = root;
        for (int j = 0; j < 4; ++j)
            last = scene.CreateObject("part", &(j % 2 ? last : root)->transform());
        for (engine::Transform* t : root->transform().children()) {
            t->sceneObject().AddComponent<Filler>();
            t->sceneObject().AddComponent<Filler2>();
        }
        root->AddComponent<Filler>();
        if (i % (kTrees / kSought) == 0) last->AddComponent<Sought>();
    }
}

void BM_FindObjectsOfTypeIn5000Objects(benchmark::State& state) {
    engine::Scene scene;
    Fill(scene);
    size_t found = 0;
    for (auto _ : state) {
        std::vector<Sought*> all = scene.FindObjectsOfType<Sought>();
        found = all.size();
        benchmark::DoNotOptimize(all.data());
    }
    if (found != kSought) state.SkipWithError("the search did not find every component");
}
BENCHMARK(BM_FindObjectsOfTypeIn5000Objects)->Unit(benchmark::kMicrosecond);

void BM_WalkFromRootsIn5000Objects(benchmark::State& state) {
    engine::Scene scene;
    Fill(scene);
    size_t found = 0;
    for (auto _ : state) {
        std::vector<Sought*> all;
        for (engine::SceneObject* root : scene.RootObjects()) {
            for (Sought* s : root->GetComponentsInChildren<Sought>())
                all.push_back(s);
        }
        found = all.size();
        benchmark::DoNotOptimize(all.data());
    }
    if (found != kSought) state.SkipWithError("the walk did not find every component");
}
BENCHMARK(BM_WalkFromRootsIn5000Objects)->Unit(benchmark::kMicrosecond);

}  // namespace
