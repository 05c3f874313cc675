#pragma once
// Time stamps and a shuffle shared across the game.
#include <cstdint>
#include <vector>

#include "engine/core/random.h"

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
