#pragma once
// Components hold behaviour and data on a scene object. The scene calls them in one
// documented order: Awake -> OnEnable -> Start (before the first Update) -> FixedUpdate (each
// fixed step) -> Update -> LateUpdate -> OnDisable -> OnDestroy; physics contacts and triggers
// arrive after the physics step.
#include <memory>
#include <string_view>

#include "engine/core/handle.h"
#include "engine/core/reflect.h"

namespace engine {

class Scene;
class SceneObject;
class Transform;
struct Collision;  // defined by the physics layer
class Collider;    // defined by the physics layer

class Component : public Object {
public:
    ~Component() override;

    virtual const char* TypeName() const = 0;
    virtual std::unique_ptr<Component> NewOfSameType() const = 0;
    // Lists the data fields that cloning and templates copy. Call the base first.
    virtual void Reflect(FieldVisitor& visitor) {}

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

}  // namespace engine

// Declares the type name and the factory a component needs for cloning and templates.
#define ENGINE_COMPONENT(T)                                               \
public:                                                                   \
    static constexpr const char* kTypeName = #T;                          \
    const char* TypeName() const override {                               \
        return kTypeName;                                                 \
    }                                                                     \
    std::unique_ptr<::engine::Component> NewOfSameType() const override { \
        return std::make_unique<T>();                                     \
    }

// Component's template members need the complete SceneObject.
#include "engine/core/scene_object.h"
