#pragma once
// Internal: which collider pairs touched in the last step and in this one, to turn Bullet's
// manifolds into enter / stay / exit. Pairs keep the order they were met in, so callbacks
// run in the same order on every replay; nothing allocates once the tables have grown.
#include <cstdint>
#include <vector>

#include "engine/core/handle.h"

namespace engine {

class Collider;

class PairTracker {
public:
    struct Pair {
        uint64_t key = 0;
        Handle<Collider> a, b;
        bool trigger = false;
    };
    enum class Touch { Enter, Stay, Repeat };

    // Records that a and b touch this step (a has the lower slot).
    Touch Record(uint64_t key, Handle<Collider> a, Handle<Collider> b, bool trigger);
    // Pairs of the last step that did not touch in this one; valid until EndStep.
    template <class F>
    void ForEachEnded(F&& f) const {
        for (size_t i = 0; i < previous_.size(); ++i) {
            if (!previousSeen_[i]) f(previous_[i]);
        }
    }
    void EndStep();
    void Clear();
    size_t size() const { return current_.size(); }

    static uint64_t Key(uint32_t slotA, uint32_t slotB) { return (uint64_t(slotA) << 32) | slotB; }

private:
    // Open addressing, key 0 free: key -> index into its pair list.
    class Index {
    public:
        int Find(uint64_t key) const;
        void Insert(uint64_t key, int value);
        void Clear();

    private:
        void Grow();
        std::vector<uint64_t> keys_;
        std::vector<int> values_;
        size_t used_ = 0;
    };

    std::vector<Pair> previous_, current_;
    std::vector<uint8_t> previousSeen_;
    Index previousIndex_, currentIndex_;
};

}  // namespace engine
