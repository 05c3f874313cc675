#pragma once
// The scene's impact stream. Hits are gathered while the fixed step runs (nails resolve their
// rays in FixedUpdate, blasts go off in contacts) and published once after it, physics
// included, so watchers (the autoplay bot, tests, traps) see each hit once and never in the
// middle of the step.
#include <functional>
#include <vector>

#include "engine/core/scene.h"
#include "engine/input/event_stream.h"
#include "game/base/hit.h"

class Impacts : public engine::SceneSystem {
public:
    using Watcher = std::function<void(const Hit&)>;

    // The scene's stream, made on first use.
    static Impacts& Of(engine::Scene& scene);

    // After every other fixed-step system, physics among them.
    int Order() const override { return 5000; }
    void FixedStep(engine::Scene& scene, float dt) override;

    // Queues a hit for the end of this fixed step.
    void Record(const Hit& hit) { pending_.push_back(hit); }

    [[nodiscard]] engine::Subscription Subscribe(Watcher fn) {
        return stream_.Subscribe(std::move(fn));
    }
    // Quiet from the moment `owner` is being destroyed.
    [[nodiscard]] engine::Subscription Subscribe(const engine::Component* owner, Watcher fn) {
        return stream_.Subscribe(owner, std::move(fn));
    }

private:
    std::vector<Hit> pending_;
    engine::EventStream<const Hit&> stream_;
};
