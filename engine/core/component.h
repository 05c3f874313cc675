#pragma once
// Components hold behaviour and data on a scene object. The scene calls them in one
// documented order: Awake -> OnEnable -> Start (before the first Update) -> FixedUpdate (each
// fixed step) -> Update -> LateUpdate -> OnDisable -> OnDestroy; physics contacts and triggers
// arrive after the physics step.
#include <cstdint>
#include <memory>
#include <string_view>
#include <type_traits>

#include "engine/core/handle.h"
#include "engine/core/reflect.h"

namespace engine {

class Scene;
class SceneObject;
class Transform;
struct Collision;  // defined by the physics layer
class Collider;    // defined by the physics layer

// The per-frame callbacks a component type overrides; the scene calls only those.
enum FrameCallback : uint8_t {
    kCallsFixedUpdate = 1,
    kCallsUpdate = 2,
    kCallsLateUpdate = 4,
};

class Component : public Object {
public:
    ~Component() override;

    virtual const char* TypeName() const = 0;
    virtual std::unique_ptr<Component> NewOfSameType() const = 0;
    // Lists the data fields that cloning and templates copy. Call the base first.
    virtual void Reflect(FieldVisitor& visitor) {}
    // FrameCallback bits (ENGINE_COMPONENT works them out from the type).
    virtual uint8_t FrameCallbacks() const {
        return kCallsFixedUpdate | kCallsUpdate | kCallsLateUpdate;
    }

    SceneObject& sceneObject() const { return *owner_; }
    Transform& transform() const;
    Scene& scene() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    bool isDestroying() const { return destroying_; }

    template <class T>
    T* GetComponent() const;

    // Lifecycle.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationQuit() {}
    virtual void OnCollisionEnter(const Collision& collision) {}
    virtual void OnCollisionStay(const Collision& collision) {}
    virtual void OnCollisionExit(const Collision& collision) {}
    virtual void OnTriggerEnter(Collider& other) {}
    virtual void OnTriggerExit(Collider& other) {}
    // A named message sent to the object or up its parents (animation events use this).
    // Return true when handled.
    virtual bool OnMessage(std::string_view name, std::string_view argument) { return false; }

protected:
    Component() = default;

private:
    friend class SceneObject;
    friend class Scene;

    SceneObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable has not
    bool destroying_ = false;
};

// A callback still of type `void (Component::*)()` was not overridden by T or its bases.
template <class T>
constexpr uint8_t FrameCallbacksOf() {
    using Plain = void (Component::*)();
    return (std::is_same_v<decltype(&T::FixedUpdate), Plain> ? 0 : kCallsFixedUpdate) |
           (std::is_same_v<decltype(&T::Update), Plain> ? 0 : kCallsUpdate) |
           (std::is_same_v<decltype(&T::LateUpdate), Plain> ? 0 : kCallsLateUpdate);
}

}  // namespace engine

// Declares the type name and the factory a component needs for cloning and templates, and
// which per-frame callbacks it has.
#define ENGINE_COMPONENT(T)                                               \
public:                                                                   \
    static constexpr const char* kTypeName = #T;                          \
    const char* TypeName() const override {                               \
        return kTypeName;                                                 \
    }                                                                     \
    std::unique_ptr<::engine::Component> NewOfSameType() const override { \
        return std::make_unique<T>();                                     \
    }                                                                     \
    uint8_t FrameCallbacks() const override {                             \
        return ::engine::FrameCallbacksOf<T>();                           \
    }

// Component's template members need the complete SceneObject.
#include "engine/core/scene_object.h"
