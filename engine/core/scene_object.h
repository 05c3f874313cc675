/*
 * Gives a scene node its component lookups, its own and inherited active state, and its place in
 * the tree through an embedded transform. The object owns its components; lookups scan them in
 * stored order and match by dynamic type. Searches down and up follow the transform's child and
 * parent links back to scene objects.
 */
#pragma once
// A named node of the scene: a transform, an active flag, a layer, a tag and components.
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/transform.h"

namespace engine {

class Component;
class Scene;

class SceneObject : public Object {
public:
    SceneObject(Scene& scene, std::string name);
    ~SceneObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return scene_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }

    bool isDestroying() const { return destroying_; }
    bool dontDestroyOnLoad() const { return dontDestroyOnLoad_; }

    // Adds a component; its Awake (and OnEnable) run at once when the object is active.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        // Read before the move empties c; the overload called next returns only a Component*.
        T* raw = c.get();
        AddComponent(std::move(c));
        return raw;
    }
    Component* AddComponent(std::unique_ptr<Component> component);

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            // A component being destroyed can still sit in the list, so lookups pass over it.
            if (c->isDestroying()) continue;
            // The cast also matches base classes, so the first stored component that is a T wins.
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_) {
            if (c->isDestroying()) continue;
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        }
        return out;
    }
    // Depth-first, this object first; inactive objects only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) {
        // An inactive object ends the search for its whole branch, since nothing below it counts
        // as active.
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* child : transform_.children()) {
            if (T* t = child->sceneObject().GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) {
        std::vector<T*> out;
        // One vector is passed down by reference, so an object's own components come out ahead of
        // its children's.
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() {
        // Starts at this object, so its own component wins over an ancestor's. Active state is not
        // checked here.
        for (Transform* t = &transform_; t; t = t->parent()) {
            if (T* c = t->sceneObject().GetComponent<T>()) return c;
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Sends a named message to every component here and on every ancestor. Returns whether
    // any component handled it; no receiver is no error.
    bool SendMessageUpwards(std::string_view name, std::string_view argument = {});

private:
    friend class Transform;
    friend class Scene;

    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) {
        if (!includeInactive && !activeInHierarchy_) return;
        for (T* t : GetComponents<T>())
            out.push_back(t);
        for (Transform* child : transform_.children())
            child->sceneObject().CollectInChildren<T>(out, includeInactive);
    }
    // Called by Transform once the new parent link is in place, as the new parent's active state
    // may differ.
    void OnParentChanged();
    void RefreshActiveInHierarchy();

    Scene& scene_;
    uint64_t number_;  // creation order, which is the scene's order of objects
    std::string name_;
    // Other transforms keep raw pointers to it, so it has to stay at one address. Its deleted copy
    // operations also keep the whole object from being copied or moved.
    Transform transform_;
    // Owns the components; the pointers handed out by AddComponent and the lookups die with the
    // entry.
    std::vector<std::unique_ptr<Component>> components_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    // The object's own flag, as SetActive left it. If it is true under an inactive parent,
    // activeInHierarchy_ still works out as false.
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    // Once set, RefreshActiveInHierarchy returns at once, so it sends the scene no more activation
    // changes.
    bool destroying_ = false;
    bool dontDestroyOnLoad_ = false;
};

// Defined here because the body needs the complete SceneObject. It works only after AddComponent
// has set owner_, which happens after the component's constructor has run.
template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}

}  // namespace engine
