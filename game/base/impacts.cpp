#include "game/base/impacts.h"

Impacts& Impacts::Of(engine::Scene& scene) {
    return scene.GetOrAddSystem<Impacts>();
}

void Impacts::FixedStep(engine::Scene&, float) {
    // A watcher may cause new hits; they wait for the next step.
    std::vector<Hit> hits;
    hits.swap(pending_);
    for (const Hit& hit : hits)
        stream_.Emit(hit);
}
