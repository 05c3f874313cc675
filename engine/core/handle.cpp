/*
 * Hands out slots in one static table and checks generations, so an old id does not resolve to the
 * next object in its slot. Register reuses a freed slot before growing the table, Unregister
 * empties one, and Resolve compares generations. The table has no lock, so only one thread may use
 * it at a time.
 */
#include "engine/core/handle.h"

namespace engine {

std::vector<ObjectRegistry::Slot>& ObjectRegistry::Slots() {
    static std::vector<Slot> slots(1);  // slot 0 stays empty so index 0 means null
    return slots;
}

std::vector<uint32_t>& ObjectRegistry::FreeList() {
    static std::vector<uint32_t> free;
    return free;
}

ObjectId ObjectRegistry::Register(Object* object) {
    auto& slots = Slots();
    auto& free = FreeList();
    uint32_t index;
    if (!free.empty()) {
        index = free.back();
        free.pop_back();
    } else {
        index = static_cast<uint32_t>(slots.size());
        slots.emplace_back();
    }
    slots[index].object = object;
    return {index, slots[index].generation};
}

void ObjectRegistry::Unregister(ObjectId id) {
    auto& slots = Slots();
    if (id.index == 0 || id.index >= slots.size()) return;
    Slot& slot = slots[id.index];
    // A stale id stops here, so it cannot release a slot that another object now holds.
    if (slot.generation != id.generation) return;
    slot.object = nullptr;
    // A slot handed out as {5, 1} is next handed out as {5, 2}, and handles to the old object stop
    // matching.
    ++slot.generation;
    FreeList().push_back(id.index);
}

Object* ObjectRegistry::Resolve(ObjectId id) {
    const auto& slots = Slots();
    if (id.index == 0 || id.index >= slots.size()) return nullptr;
    const Slot& slot = slots[id.index];
    return slot.generation == id.generation ? slot.object : nullptr;
}

size_t ObjectRegistry::LiveCount() {
    // Leaves out the reserved slot 0 and the slots waiting for reuse.
    return Slots().size() - 1 - FreeList().size();
}

Object::~Object() {
    UnregisterSelf();
}

void Object::UnregisterSelf() {
    if (!id_.IsNull()) ObjectRegistry::Unregister(id_);
    // With the id cleared, the destructor does nothing after an earlier call, and
    // ComponentIndex::EraseFreed can recognise the object.
    id_ = {};
}

}  // namespace engine
