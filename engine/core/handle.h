#pragma once
// Generational handles. Every scene object and component registers in one table; a handle
// stores (index, generation) and resolves through the table, so a handle to something that
// was destroyed reads as null instead of pointing at freed memory.
#include <cstdint>
#include <functional>
#include <type_traits>
#include <vector>

namespace engine {

class Object;

struct ObjectId {
    uint32_t index = 0;  // 0 is never a valid slot
    uint32_t generation = 0;
    constexpr bool IsNull() const { return index == 0; }
    constexpr bool operator==(const ObjectId&) const = default;
    constexpr uint64_t Packed() const { return (uint64_t(generation) << 32) | index; }
};

class ObjectRegistry {
public:
    static ObjectId Register(Object* object);
    static void Unregister(ObjectId id);
    static Object* Resolve(ObjectId id);
    static size_t LiveCount();

private:
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 1;
    };
    static std::vector<Slot>& Slots();
    static std::vector<uint32_t>& FreeList();
};

// Base of everything a handle can name.
class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    ObjectId Id() const { return id_; }

protected:
    void RegisterSelf() { id_ = ObjectRegistry::Register(this); }
    void UnregisterSelf();

private:
    ObjectId id_;
};

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(const T* object) : id_(object ? object->Id() : ObjectId{}) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Handle(const Handle<U>& other) : id_(other.Id()) {}

    // The object, or nullptr once it is destroyed.
    T* Get() const {
        Object* o = ObjectRegistry::Resolve(id_);
        return o ? static_cast<T*>(o) : nullptr;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Handle& o) const { return id_ == o.id_; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

    ObjectId Id() const { return id_; }
    // Used by cloning to point a copied handle at the copy of its target.
    void SetId(ObjectId id) { id_ = id; }
    static Handle FromId(ObjectId id) {
        Handle h;
        h.id_ = id;
        return h;
    }

private:
    ObjectId id_;
};

// Checked downcast of a handle; null when the object is not a U.
template <class U, class T>
Handle<U> HandleCast(const Handle<T>& h) {
    T* p = h.Get();
    return Handle<U>(p ? dynamic_cast<U*>(p) : nullptr);
}

}  // namespace engine

template <class T>
struct std::hash<engine::Handle<T>> {
    size_t operator()(const engine::Handle<T>& h) const noexcept {
        return std::hash<uint64_t>()(h.Id().Packed());
    }
};
