/*
 * Caches, for each queried type, the components that pass its test. The first query scans the full
 * list; after that Add and EraseFreed keep the built lists current, so the owner must report
 * additions and removals through them. Clear forgets the lists, while slot numbers last for the
 * whole process.
 */
#include "engine/core/component_index.h"

#include <algorithm>
#include <atomic>

#include "engine/core/component.h"

namespace engine {

size_t ComponentIndex::NextSlot() {
    static std::atomic<size_t> next{0};
    return next++;
}

const std::vector<Component*>& ComponentIndex::Of(size_t slot, Test test,
                                                  const std::vector<Component*>& all) {
    // Growing can move the lists, so a reference returned earlier should not be held across a
    // query for a new type.
    if (slot >= lists_.size()) lists_.resize(slot + 1);
    List& list = lists_[slot];
    // Slots skipped over by the resize also have a null test and are built when first queried.
    if (!list.test) {
        list.test = test;
        for (Component* c : all) {
            if (test(*c)) list.members.push_back(c);
        }
        built_.push_back(slot);
    }
    return list.members;
}

void ComponentIndex::Add(Component* c) {
    for (size_t slot : built_) {
        List& list = lists_[slot];
        if (list.test(*c)) list.members.push_back(c);
    }
}

void ComponentIndex::EraseFreed() {
    for (size_t slot : built_)
        std::erase_if(lists_[slot].members, [](Component* c) { return c->Id().IsNull(); });
}

void ComponentIndex::Clear() {
    lists_.clear();
    built_.clear();
}

}  // namespace engine
