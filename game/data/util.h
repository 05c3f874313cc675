#pragma once
// Time stamps, a shuffle and the interface hit test shared across the game.
#include <cstdint>
#include <vector>

#include "engine/core/random.h"
#include "engine/ui/event_system.h"

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

class Util {
public:
    // Whole seconds since 1970-01-01 00:00 UTC. 64-bit so the value does not wrap in 2038.
    static int64_t GetTimeStamps();
    // Whole milliseconds since 1970-01-01 UTC times 0.001: seconds with a millisecond fraction.
    static double GetTimeStampMs();

    // A new list with the items of `sources` in random order: each item in turn is inserted
    // at a position drawn from 0 to count - 1 of the list built so far. The insertion point
    // is never the end, so the first source item always ends up last; callers rely on that.
    template <class T>
    static std::vector<T> ListRandom(const std::vector<T>& sources);

    // The interface element under the current pointer (the mouse, or the first finger) of the
    // running scene: the nearest object up from the hit that handles pointers, else the hit
    // itself; null with no pointer or nothing under it.
    static engine::SceneObject* ClickUI();
    static engine::SceneObject* ClickUI(engine::Scene& scene);
    // The first hit with a live object, or an empty hit.
    static engine::ui::RaycastHit FindFirstRaycast(
        const std::vector<engine::ui::RaycastHit>& candidates);
};

template <class T>
std::vector<T> Util::ListRandom(const std::vector<T>& sources) {
    std::vector<T> result;
    result.reserve(sources.size());
    for (const T& item : sources) {
        const int count = static_cast<int>(result.size());
        const int pos = count == 0 ? 0 : engine::GlobalRandom().Range(0, count);
        result.insert(result.begin() + pos, item);
    }
    return result;
}
