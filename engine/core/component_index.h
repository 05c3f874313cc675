#pragma once
// Live components by queried type, so a scene-wide search skips the walk over every object and
// the type test on every component. A type's list is made on its first query and from then on
// kept up to date as components are added and freed; it holds them in the order they were
// added, destroyed or not (the caller filters).
#include <cstddef>
#include <vector>

namespace engine {

class Component;

class ComponentIndex {
public:
    using Test = bool (*)(const Component&);

    // One small number per queried type.
    template <class T>
    static size_t SlotOf() {
        static const size_t slot = NextSlot();
        return slot;
    }

    // The components passing `test`; on the first call for `slot` the list is built from
    // `all` (every component in the order added).
    const std::vector<Component*>& Of(size_t slot, Test test, const std::vector<Component*>& all);
    void Add(Component* c);
    // Drops every component whose handle is gone (it is about to be freed).
    void EraseFreed();
    void Clear();

private:
    static size_t NextSlot();

    struct List {
        Test test = nullptr;  // null while the type has never been queried
        std::vector<Component*> members;
    };
    std::vector<List> lists_;  // by slot
    std::vector<size_t> built_;
};

}  // namespace engine
