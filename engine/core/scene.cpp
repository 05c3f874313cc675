/*
 * Owns the scene objects and takes them through each frame: pending starts, fixed steps, updates,
 * routines, late updates, then the freeing of what was destroyed and last a requested scene load.
 * Components come in through OnComponentAdded or Instantiate, and both put them in the lists the
 * frame walks and queue them for StartPending. Destroy only marks and queues; FlushDestroyed later
 * runs the callbacks, nulls the handles and frees the memory. A null Id means an object's
 * destruction callbacks are over, and raw pointers to it stay usable until the flush sweeps the
 * lists.
 */
#include "engine/core/scene.h"

#include <algorithm>
#include <unordered_set>

#include "engine/core/frame_profile.h"
#include "engine/core/log.h"

namespace engine {
namespace {
Scene* g_current = nullptr;
}

// The first scene built becomes the current one; a later one takes over only through MakeCurrent,
// or by being built when there is no current scene.
Scene::Scene() : routines_(time_) {
    if (!g_current) g_current = this;
}

Scene::~Scene() {
    // Set before any callback runs, so isQuitting reads true in OnDisable and OnDestroy and a call
    // to Quit from there returns at once.
    quitting_ = true;
    // Every object hears OnDisable and OnDestroy, while the systems still exist.
    for (SceneObject* root : RootObjects())
        Destroy(root);
    for (auto& o : objects_) {
        if (!o->destroying_)
            Destroy(o.get());  // roots doomed earlier may have live children moved out
    }
    FlushDestroyed();
    index_.Clear();
    objects_.clear();
    systemsByType_.clear();
    pendingSystems_.clear();
    systems_.clear();
    if (g_current == this) g_current = nullptr;
}

Scene* Scene::Current() {
    return g_current;
}
void Scene::MakeCurrent() {
    g_current = this;
}

SceneObject* Scene::CreateObject(std::string name, Transform* parent) {
    objects_.push_back(std::make_unique<SceneObject>(*this, std::move(name)));
    SceneObject* o = objects_.back().get();
    if (parent) {
        o->transform().SetParent(parent, false);
    }
    return o;
}

// FrameCallbacks is read once, here, so a component is visited only in the phases it reports at
// this moment. Each list keeps the order of adding, which is also the order of the calls.
void Scene::Track(Component* c) {
    components_.push_back(c);
    index_.Add(c);
    const uint8_t calls = c->FrameCallbacks();
    if (calls & kCallsFixedUpdate) fixedUpdaters_.push_back(c);
    if (calls & kCallsUpdate) updaters_.push_back(c);
    if (calls & kCallsLateUpdate) lateUpdaters_.push_back(c);
}

// Tracking comes before Awake, so a search made from Awake can already find the component. On an
// inactive object nothing more happens here: Activate gives the Awake later, and the entry in
// pendingStart_ waits until then.
void Scene::OnComponentAdded(Component* c) {
    Track(c);
    pendingStart_.push_back(c);
    SceneObject& owner = c->sceneObject();
    if (!owner.activeInHierarchy()) return;  // Awake waits for the first activation
    c->awoken_ = true;
    c->Awake();
    // Checked after Awake, which may itself have disabled or destroyed the component or
    // deactivated its object.
    if (c->enabled_ && !c->destroying_ && owner.activeInHierarchy()) EnableComponent(*c);
}

void Scene::EnableComponent(Component& c) {
    if (c.enableCalled_) return;
    // The flag changes before the callback, here and in DisableComponent, so a nested call for the
    // same component returns early and OnEnable and OnDisable strictly alternate.
    c.enableCalled_ = true;
    c.OnEnable();
}

void Scene::DisableComponent(Component& c) {
    if (!c.enableCalled_) return;
    c.enableCalled_ = false;
    c.OnDisable();
}

void Scene::Activate(SceneObject& object) {
    object.activeInHierarchy_ = true;
    // The size is read again on each turn, so components that a callback appends to this object
    // are visited too.
    for (size_t i = 0; i < object.components_.size(); ++i) {
        Component* c = object.components_[i].get();
        if (c->destroying_) continue;
        if (!c->awoken_) {
            c->awoken_ = true;
            c->Awake();
        }
        if (c->enabled_ && !c->destroying_ && object.activeInHierarchy_) EnableComponent(*c);
    }
    const auto children = object.transform().children();  // callbacks may re-parent
    for (Transform* child : children) {
        SceneObject& co = child->sceneObject();
        // A child switched off by its own activeSelf_ keeps its whole subtree inactive. The other
        // tests drop a child that a callback has already activated, destroyed or moved away, and
        // stop the descent if this object was itself deactivated meanwhile.
        if (co.activeSelf_ && !co.activeInHierarchy_ && !co.destroying_ &&
            child->parent() == &object.transform() && object.activeInHierarchy_)
            Activate(co);
    }
}

void Scene::Deactivate(SceneObject& object) {
    // activeSelf_ is left alone throughout the subtree, so a later Activate brings back just the
    // children that were on by their own setting.
    object.activeInHierarchy_ = false;
    for (size_t i = 0; i < object.components_.size(); ++i) {
        DisableComponent(*object.components_[i]);
    }
    const auto children = object.transform().children();
    for (Transform* child : children) {
        SceneObject& co = child->sceneObject();
        if (co.activeInHierarchy_) Deactivate(co);
    }
}

void Scene::Destroy(SceneObject* object) {
    if (!object || object->destroying_) return;
    MarkDestroy(*object);
    // Only the top of the doomed tree is queued; its descendants are marked and are reached from
    // it during the flush.
    pendingDestroy_.push_back(object);
}

void Scene::Destroy(Component* component) {
    if (!component || component->destroying_) return;
    component->destroying_ = true;
    pendingComponentDestroy_.push_back(component);
}

void Scene::MarkDestroy(SceneObject& object) {
    object.destroying_ = true;
    for (auto& c : object.components_)
        c->destroying_ = true;
    for (Transform* child : object.transform().children())
        MarkDestroy(child->sceneObject());
}

void Scene::DestroyImmediate(SceneObject* object) {
    // A null Id means the callbacks have already run. An object that is merely marked still goes
    // on, which brings its callbacks forward from the flush to now.
    if (!object || object->Id().IsNull()) return;
    if (!object->destroying_) {
        MarkDestroy(*object);
        // Queued although the callbacks run right below, because the flush does its freeing only
        // while a queue has something in it.
        pendingDestroy_.push_back(object);
    }
    RunDestroyCallbacks(*object);
    object->transform().DetachFromParent();
}

// OnDisable then OnDestroy for every component of the subtree, then every handle to the
// subtree reads null. Runs once per object.
void Scene::RunDestroyCallbacks(SceneObject& object) {
    if (object.Id().IsNull()) return;
    for (size_t i = 0; i < object.components_.size(); ++i) {
        Component* c = object.components_[i].get();
        // This component was destroyed by itself earlier and has had its callbacks.
        if (c->Id().IsNull()) continue;
        DisableComponent(*c);
        // A component that never had Awake, because its object was never active, gets no OnDestroy
        // either.
        if (c->awoken_) c->OnDestroy();
        // Systems are told before UnregisterSelf, while the component's Id can still be used to
        // look up what they keep for it.
        NotifyDestroyed(*c);
        c->UnregisterSelf();
    }
    // Copied because a callback may detach or re-parent children during the walk. The children go
    // before the object's own handle is dropped, so they can still reach it from OnDestroy.
    const auto children = object.transform().children();
    for (Transform* child : children)
        RunDestroyCallbacks(child->sceneObject());
    NotifyDestroyed(object);
    object.activeInHierarchy_ = false;
    object.UnregisterSelf();
}

void Scene::NotifyDestroyed(Object& object) {
    for (auto& s : systems_)
        s->OnObjectDestroyed(object);
    // Waiting systems hear it too: they can be reached through systemsByType_ from the moment they
    // are added, so they may already hold something for this object.
    for (auto& s : pendingSystems_)
        s->OnObjectDestroyed(object);
}

void Scene::FlushDestroyed() {
    // Callbacks can doom more objects or components, so passes repeat until both queues are empty.
    while (!pendingDestroy_.empty() || !pendingComponentDestroy_.empty()) {
        // The queue is moved out first, so a Destroy made inside a callback goes to a fresh list
        // and doesn't disturb this loop.
        auto components = std::move(pendingComponentDestroy_);
        pendingComponentDestroy_.clear();
        for (Component* c : components) {
            if (c->Id().IsNull()) continue;  // its object went first
            DisableComponent(*c);
            if (c->awoken_) c->OnDestroy();
            NotifyDestroyed(*c);
            c->UnregisterSelf();
        }
        auto objects = std::move(pendingDestroy_);
        pendingDestroy_.clear();
        for (SceneObject* o : objects)
            RunDestroyCallbacks(*o);
        // Detaching waits until the whole batch has had its callbacks, so they still see the tree
        // in place. It has to come before the freeing, or a surviving parent would keep a pointer
        // to a freed child.
        for (SceneObject* o : objects)
            o->transform().DetachFromParent();
        // Objects doomed by callbacks during this pass are handled in the next one; they must
        // not be freed before their callbacks run.
        const std::unordered_set<SceneObject*> stillPending(pendingDestroy_.begin(),
                                                            pendingDestroy_.end());
        if (!objects.empty()) {
            // Something marked for destruction may have been moved out of its doomed
            // parent before the flush; it still goes.
            for (auto& o : objects_) {
                if (o->destroying_ && !o->Id().IsNull() && !stillPending.count(o.get())) {
                    RunDestroyCallbacks(*o);
                    o->transform().DetachFromParent();
                }
            }
        }

        // Free: components whose handle is gone, then objects whose handle is gone.
        const auto freed = [](Component* c) { return c->Id().IsNull(); };
        // The test reads through the pointer, so all the raw lists and the index must be swept
        // while the components still exist. The owning vectors below are what delete them.
        std::erase_if(components_, freed);
        index_.EraseFreed();
        std::erase_if(fixedUpdaters_, freed);
        std::erase_if(updaters_, freed);
        std::erase_if(lateUpdaters_, freed);
        std::erase_if(pendingStart_, [](Component* c) { return c->Id().IsNull(); });
        for (auto& o : objects_) {
            std::erase_if(o->components_,
                          [](const std::unique_ptr<Component>& c) { return c->Id().IsNull(); });
        }
        // An object can have a null Id and still be queued, when a callback called
        // DestroyImmediate on it. It is kept for the next pass, which reads that queue.
        std::erase_if(objects_, [&](const std::unique_ptr<SceneObject>& o) {
            return o->Id().IsNull() && !stillPending.count(o.get());
        });
    }
}

// Works in three stages so that no callback sees a half-built copy: clone the whole tree silently,
// redirect handles inside it, then activate it from the root.
SceneObject* Scene::Instantiate(SceneObject& source, Transform* parent) {
    RemapTable remap;
    std::vector<Component*> created;
    std::function<SceneObject*(SceneObject&, Transform*)> clone = [&](SceneObject& src,
                                                                      Transform* into) {
        objects_.push_back(std::make_unique<SceneObject>(*this, src.name()));
        SceneObject* o = objects_.back().get();
        o->layer_ = src.layer_;
        o->tag_ = src.tag_;
        o->activeSelf_ = src.activeSelf_;
        o->activeInHierarchy_ = false;  // activated below, once the whole tree exists
        o->transform_.localPosition_ = src.transform_.localPosition_;
        o->transform_.localRotation_ = src.transform_.localRotation_;
        o->transform_.localScale_ = src.transform_.localScale_;
        if (into) {
            // Linked by hand, so the local pose copied above stays exactly as it was in the
            // source.
            o->transform_.parent_ = into;
            into->children_.push_back(&o->transform_);
        }
        remap[src.Id().Packed()] = o->Id();
        for (const auto& sc : src.components_) {
            if (sc->destroying_) continue;
            std::unique_ptr<Component> c = sc->NewOfSameType();
            FieldCollector from, to;
            sc->Reflect(from);
            c->Reflect(to);
            // Fields are paired by position, which works because both components are of one type
            // and list their fields through the same Reflect. The double bound keeps the loop
            // inside the shorter list.
            for (size_t i = 0; i < from.fields.size() && i < to.fields.size(); ++i) {
                to.fields[i].type->copy(to.fields[i].field, from.fields[i].field);
            }
            c->enabled_ = sc->enabled_;
            c->owner_ = o;
            c->RegisterSelf();
            remap[sc->Id().Packed()] = c->Id();
            created.push_back(c.get());
            o->components_.push_back(std::move(c));
        }
        for (Transform* child : src.transform_.children()) {
            if (!child->sceneObject().destroying_) clone(child->sceneObject(), &o->transform_);
        }
        return o;
    };
    SceneObject* root = clone(source, parent);
    // Needs the finished table: a component on the root may refer to a child, and that child is
    // cloned only after the root's components have been copied.
    for (Component* c : created) {
        FieldCollector fields;
        c->Reflect(fields);
        for (auto& f : fields.fields) {
            if (f.type->remap) f.type->remap(f.field, remap);
        }
        Track(c);
        pendingStart_.push_back(c);
    }
    const bool parentActive = !parent || parent->sceneObject().activeInHierarchy();
    // If the copy or its parent is inactive, no Awake runs now; the components stay in
    // pendingStart_ until an Activate reaches them.
    if (root->activeSelf_ && parentActive) Activate(*root);
    return root;
}

void Scene::DontDestroyOnLoad(SceneObject* object) {
    if (!object) return;
    // The mark goes on the root because ApplySceneLoad looks only at roots, so the whole tree
    // around the object survives.
    object->transform().root()->sceneObject().dontDestroyOnLoad_ = true;
}

// Returns a fresh list in creation order, so callers can destroy objects while walking it.
std::vector<SceneObject*> Scene::RootObjects() const {
    std::vector<SceneObject*> roots;
    for (const auto& o : objects_) {
        if (!o->transform().parent() && !o->destroying_) roots.push_back(o.get());
    }
    return roots;
}

// A walk from the roots meets a component not being destroyed whose object hangs under a root
// not being destroyed, through active objects only unless inactive ones are asked for.
bool Scene::Reachable(const Component& c, bool includeInactive) const {
    // Testing the component and the root is enough: MarkDestroy marks the components of every
    // object in a doomed subtree, so a doomed object midway up shows in the component's own flag.
    if (c.destroying_) return false;
    for (const Transform* t = &c.owner_->transform();; t = t->parent()) {
        const SceneObject& o = t->sceneObject();
        if (!includeInactive && !o.activeInHierarchy_) return false;
        if (!t->parent()) return !o.destroying_;
    }
}

// The result is a reference to a scratch vector that the next search overwrites, so callers must
// take what they need from it at once.
const std::vector<Component*>& Scene::InTreeOrder(const std::vector<Component*>& candidates,
                                                  bool includeInactive) const {
    found_.clear();
    for (Component* c : candidates) {
        if (Reachable(*c, includeInactive)) found_.push_back(c);
    }
    if (found_.size() < 2) return found_;
    // Each one's path from the roots, read top down: the root's creation number, then per
    // level 1 + the child's place among its siblings, then 0 and the component's place on its
    // object. The 0 puts an object's own components before everything under it.
    if (paths_.size() < found_.size()) paths_.resize(found_.size());
    // Built from the bottom up, then reversed. Component 2 on the second child of root number 5
    // pushes 2, 0, 2, 5 and reads 5, 2, 0, 2. Component 3 on the root itself reads 5, 0, 3 and
    // sorts first, since 0 is less than 2.
    for (size_t i = 0; i < found_.size(); ++i) {
        std::vector<uint64_t>& path = paths_[i];
        path.clear();
        const SceneObject& owner = *found_[i]->owner_;
        const auto& own = owner.components_;
        for (size_t k = 0; k < own.size(); ++k) {
            if (own[k].get() == found_[i]) {
                path.push_back(k);
                break;
            }
        }
        path.push_back(0);
        const Transform* t = &owner.transform();
        for (; t->parent(); t = t->parent())
            path.push_back(1 + static_cast<uint64_t>(t->GetSiblingIndex()));
        path.push_back(t->sceneObject().number_);
        std::reverse(path.begin(), path.end());
    }
    order_.resize(found_.size());
    for (size_t i = 0; i < order_.size(); ++i)
        order_[i] = i;
    // Sorts indices rather than the components, so each path stays at the index of the component
    // it belongs to. Entries of paths_ beyond found_.size() are left from earlier searches and are
    // not read.
    std::sort(order_.begin(), order_.end(),
              [this](size_t a, size_t b) { return paths_[a] < paths_[b]; });
    sorted_.clear();
    for (size_t i : order_)
        sorted_.push_back(found_[i]);
    found_.swap(sorted_);
    return found_;
}

// For "A/B/C" the root must be named A and its transform is asked for "B/C". If that fails, the
// next root named A is tried. A path gets no wider search, while a bare name prefers an active
// root over a nested object, even one created earlier.
SceneObject* Scene::Find(std::string_view nameOrPath) const {
    const size_t slash = nameOrPath.find('/');
    const std::string_view first = nameOrPath.substr(0, slash);
    for (SceneObject* root : RootObjects()) {
        if (root->name() != first) continue;
        if (slash == std::string_view::npos) {
            if (root->activeInHierarchy()) return root;
            continue;
        }
        Transform* t = root->transform().Find(nameOrPath.substr(slash + 1));
        if (t && t->sceneObject().activeInHierarchy()) return &t->sceneObject();
    }
    // A bare name also matches any active object anywhere, first in creation order.
    if (slash == std::string_view::npos) {
        for (const auto& o : objects_) {
            if (!o->destroying_ && o->activeInHierarchy() && o->name() == nameOrPath)
                return o.get();
        }
    }
    return nullptr;
}

template <class F>
void Scene::ForEachLive(const std::vector<Component*>& list, F&& f) {
    // Components added during the walk wait for their Start in the next frame.
    const size_t n = list.size();
    // Uses an index because a callback may add to this same list and move its storage.
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        // Tested just before each call, so a component disabled or destroyed by an earlier one in
        // the same phase is skipped at once. started_ keeps any of these calls from coming before
        // Start.
        if (c->started_ && c->enableCalled_ && !c->destroying_ && c->owner_->activeInHierarchy_)
            f(*c);
    }
}

void Scene::StartPending() {
    // Start may add components, which start in the same pass when they can.
    bool progress = true;
    // Ends when a pass starts nothing. With A inactive and B ready, where B's Start adds an active
    // C: the first pass starts B and leaves A and C, the second starts C, and the third finds only
    // A and stops.
    while (progress && !pendingStart_.empty()) {
        progress = false;
        auto pending = std::move(pendingStart_);
        pendingStart_.clear();
        std::vector<Component*> waiting;
        for (Component* c : pending) {
            if (c->Id().IsNull() || c->destroying_ || c->started_) continue;
            if (!c->awoken_ || !c->enableCalled_ || !c->owner_->activeInHierarchy_) {
                waiting.push_back(c);
                continue;
            }
            c->started_ = true;
            progress = true;
            c->Start();
        }
        // Those still waiting go ahead of the ones added during the pass, which keeps the order of
        // adding.
        pendingStart_.insert(pendingStart_.begin(), waiting.begin(), waiting.end());
    }
}

void Scene::Frame(float dt) {
    if (dt < 0) dt = 0;
    inFrame_ = true;
    // Counted up before anything else runs, since RoutineScheduler compares it with the frame in
    // which a routine was made.
    ++time_.frameCount;
    time_.unscaledDeltaTime = dt;
    time_.unscaledTime += dt;
    // The cap applies to scaled time only. With a maximum of 0.1 and a time scale of 2, a dt of
    // 0.5 moves time by 0.2 and unscaledTime by the full 0.5.
    const float scaled = std::min(dt, time_.maximumDeltaTime) * time_.timeScale;
    time_.deltaTime = scaled;
    time_.time += scaled;

    // Taken up before StartPending, so a restart asked for in a Start is still set at the loop
    // below, blocks this frame's steps, and clears the accumulator next frame.
    if (fixedRestart_) {
        fixedAccumulator_ = 0;
        fixedRestart_ = false;
    }
    StartPending();

    fixedAccumulator_ += scaled;
    const double step = time_.fixedDeltaTime;
    {
        PhaseScope fixedPhase(FramePhase::FixedStep);
        // With a step of 0.02 and nothing carried over, a scaled time of 0.05 runs two steps and
        // leaves 0.01 for the next frame. The small allowance lets a sum that rounding left just
        // short of a step still count, and a step of zero or less runs none instead of looping
        // forever.
        while (!fixedRestart_ && step > 0 && fixedAccumulator_ + 1e-7 >= step) {
            fixedAccumulator_ -= step;
            time_.inFixedStep = true;
            // Code that reads deltaTime inside a fixed step gets the step's length; the frame's
            // own value is put back after each step.
            time_.deltaTime = time_.fixedDeltaTime;
            time_.fixedTime += step;
            ForEachLive(fixedUpdaters_, [](Component& c) { c.FixedUpdate(); });
            for (size_t i = 0; i < systems_.size(); ++i)
                systems_[i]->FixedStep(*this, time_.fixedDeltaTime);
            time_.inFixedStep = false;
            time_.deltaTime = scaled;
        }
    }
    time_.sinceFixedStep = fixedAccumulator_;

    ForEachLive(updaters_, [](Component& c) { c.Update(); });
    routines_.Tick();
    for (size_t i = 0; i < systems_.size(); ++i)
        systems_[i]->Update(*this, scaled);
    ForEachLive(lateUpdaters_, [](Component& c) { c.LateUpdate(); });
    for (size_t i = 0; i < systems_.size(); ++i)
        systems_[i]->LateUpdate(*this, scaled);

    // Flushed while inFrame_ is still true, so a system added or a scene requested by a
    // destruction callback waits for its turn below.
    FlushDestroyed();
    inFrame_ = false;
    if (!pendingSystems_.empty()) {
        for (auto& system : pendingSystems_)
            systems_.push_back(std::move(system));
        pendingSystems_.clear();
        SortSystems();
    }
    // Comes last, with inFrame_ already false, so systems that a builder adds go straight into the
    // sorted list.
    ApplySceneLoad();
}

void Scene::AddSystem(std::unique_ptr<SceneSystem> system, std::type_index type) {
    // Recorded at once, so GetSystem finds the system even while it waits to join, and
    // GetOrAddSystem doesn't make a second one.
    systemsByType_[type] = system.get();
    // The frame walks the list by index: a system added during a frame joins at its end.
    if (inFrame_) {
        pendingSystems_.push_back(std::move(system));
        return;
    }
    systems_.push_back(std::move(system));
    SortSystems();
}

void Scene::SortSystems() {
    // Stable, so systems of equal Order run in the order they were added.
    std::stable_sort(systems_.begin(), systems_.end(),
                     [](const auto& a, const auto& b) { return a->Order() < b->Order(); });
}

void Scene::RegisterScene(const std::string& name, std::function<void(Scene&)> builder) {
    builders_[name] = std::move(builder);
}

// During a frame, true means only that the request was accepted; the scene changes at the end, and
// a later request in the same frame replaces this one.
bool Scene::LoadScene(const std::string& name) {
    if (!builders_.count(name)) {
        Log("Scene '" + name + "' couldn't be loaded because it has not been registered");
        return false;
    }
    requestedScene_ = name;
    if (!inFrame_) ApplySceneLoad();
    return true;
}

void Scene::ApplySceneLoad() {
    if (requestedScene_.empty()) return;
    PhaseScope phase(FramePhase::LevelBuild);
    const std::string name = std::move(requestedScene_);
    // Cleared before any callback or the builder runs, so this request isn't applied twice and one
    // they make isn't wiped.
    requestedScene_.clear();
    for (SceneObject* root : RootObjects()) {
        if (!root->dontDestroyOnLoad_) Destroy(root);
    }
    // The old objects are gone before the builder runs, so its searches meet only survivors. Their
    // OnDestroy still sees the previous scene name, while the builder sees the new one.
    FlushDestroyed();
    activeSceneName_ = name;
    builders_[name](*this);
}

void Scene::Quit() {
    // The destructor sets the same flag without making these calls, so components hear
    // OnApplicationQuit only if Quit comes before the scene is torn down.
    if (quitting_) return;
    quitting_ = true;
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        if (c->awoken_ && !c->destroying_) c->OnApplicationQuit();
    }
}

}  // namespace engine
