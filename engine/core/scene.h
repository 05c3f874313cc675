#pragma once
// The running world: every scene object, the frame order, time, timed routines, the systems
// that plug into the frame (physics, tweens) and scene loading.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/component_index.h"
#include "engine/core/routines.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"

namespace engine {

// A subsystem driven by the scene's frame. Lower order runs first.
class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    virtual int Order() const { return 0; }
    // After every component's FixedUpdate, once per fixed step (physics steps here and
    // then delivers its contacts).
    virtual void FixedStep(Scene& scene, float dt) {}
    // After Update and the timed routines.
    virtual void Update(Scene& scene, float dt) {}
    virtual void LateUpdate(Scene& scene, float dt) {}
    // An object or component is about to be freed.
    virtual void OnObjectDestroyed(Object& object) {}
};

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The scene that singletons and helpers reach when they have no object to go through.
    static Scene* Current();
    void MakeCurrent();

    SceneObject* CreateObject(std::string name, Transform* parent = nullptr);
    // Marks for destruction at the end of the frame (with all children).
    void Destroy(SceneObject* object);
    void Destroy(Component* component);
    // Runs the destruction callbacks now and makes every handle read null now; the memory is
    // still freed at the end of the frame, so callers up the stack stay safe.
    void DestroyImmediate(SceneObject* object);
    // Deep copy of an object tree with its components; handles inside the tree are pointed
    // at the copies. The copy is parented under `parent` keeping its local pose.
    SceneObject* Instantiate(SceneObject& source, Transform* parent = nullptr);
    void DontDestroyOnLoad(SceneObject* object);

    std::vector<SceneObject*> RootObjects() const;
    // An active object by name, or a '/'-separated path from a root.
    SceneObject* Find(std::string_view nameOrPath) const;
    // The first component of type T in tree order (roots in creation order, then depth first,
    // an object's own components before its children's); inactive objects only when asked.
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        const std::vector<Component*>& found = InTreeOrder(Indexed<T>(), includeInactive);
        return found.empty() ? nullptr : AsFound<T>(found.front());
    }
    // Every component of type T, in the same order.
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        const std::vector<Component*>& found = InTreeOrder(Indexed<T>(), includeInactive);
        std::vector<T*> out;
        out.reserve(found.size());
        for (Component* c : found)
            out.push_back(AsFound<T>(c));
        return out;
    }
    size_t ObjectCount() const { return objects_.size(); }

    // One frame of dt real seconds.
    void Frame(float dt);
    // The fixed steps start afresh: none runs in the rest of this frame, and the next frame
    // begins with none owed. Whatever point of a frame this is called from, the fixed steps
    // then fall on the same frames after it (a level entered from a start-up or from a click
    // steps the same).
    void RestartFixedSteps() { fixedRestart_ = true; }
    void FlushDestroyed();

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    RoutineScheduler& routines() { return routines_; }

    template <class T>
    T& GetOrAddSystem() {
        auto it = systemsByType_.find(typeid(T));
        if (it != systemsByType_.end()) return static_cast<T&>(*it->second);
        auto owned = std::make_unique<T>();
        T& ref = *owned;
        AddSystem(std::move(owned), typeid(T));
        return ref;
    }
    template <class T>
    T* GetSystem() const {
        auto it = systemsByType_.find(typeid(T));
        return it == systemsByType_.end() ? nullptr : static_cast<T*>(it->second);
    }

    // Scene loading: a named builder fills the scene; LoadScene swaps at the end of the frame
    // (at once when called between frames), destroying everything not marked to survive
    // scene loads.
    void RegisterScene(const std::string& name, std::function<void(Scene&)> builder);
    bool LoadScene(const std::string& name);
    const std::string& activeSceneName() const { return activeSceneName_; }

    // The application is closing: every component hears OnApplicationQuit once.
    void Quit();
    bool isQuitting() const { return quitting_; }

private:
    friend class SceneObject;
    friend class Component;

    void AddSystem(std::unique_ptr<SceneSystem> system, std::type_index type);
    void SortSystems();
    void NotifyDestroyed(Object& object);
    void OnComponentAdded(Component* c);
    void Activate(SceneObject& object);    // Awake/OnEnable down a newly active subtree
    void Deactivate(SceneObject& object);  // OnDisable down a newly inactive subtree
    void EnableComponent(Component& c);
    void DisableComponent(Component& c);
    void MarkDestroy(SceneObject& object);
    void RunDestroyCallbacks(SceneObject& object);
    void StartPending();
    void ApplySceneLoad();
    void Track(Component* c);
    template <class F>
    void ForEachLive(const std::vector<Component*>& list, F&& f);

    template <class T>
    const std::vector<Component*>& Indexed() const {
        return index_.Of(
            ComponentIndex::SlotOf<T>(),
            [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; }, components_);
    }
    template <class T>
    static T* AsFound(Component* c) {
        if constexpr (std::is_base_of_v<Component, T>)
            return static_cast<T*>(c);
        else
            return dynamic_cast<T*>(c);
    }
    // Those of `candidates` a walk down from the roots would meet, in the walk's order.
    const std::vector<Component*>& InTreeOrder(const std::vector<Component*>& candidates,
                                               bool includeInactive) const;
    bool Reachable(const Component& c, bool includeInactive) const;

    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::vector<Component*> components_;  // in the order they were added; null once freed
    // The same order, only those with the callback.
    std::vector<Component*> fixedUpdaters_, updaters_, lateUpdaters_;
    std::vector<Component*> pendingStart_;
    mutable ComponentIndex index_;
    mutable std::vector<Component*> found_, sorted_;    // InTreeOrder's answer
    mutable std::vector<std::vector<uint64_t>> paths_;  // its sort keys
    mutable std::vector<size_t> order_;
    uint64_t nextObjectNumber_ = 0;
    std::vector<SceneObject*> pendingDestroy_;
    std::vector<Component*> pendingComponentDestroy_;
    std::vector<std::unique_ptr<SceneSystem>> systems_;
    std::vector<std::unique_ptr<SceneSystem>> pendingSystems_;
    std::map<std::type_index, SceneSystem*> systemsByType_;
    std::map<std::string, std::function<void(Scene&)>> builders_;
    std::string activeSceneName_;
    std::string requestedScene_;
    Time time_;
    RoutineScheduler routines_;
    double fixedAccumulator_ = 0;
    bool fixedRestart_ = false;
    bool quitting_ = false;
    bool inFrame_ = false;
};

}  // namespace engine
