#pragma once
// Services that live as components on a scene object. The first access finds an existing
// component in the running scene or makes an object named after the type to hold one; a second
// component of the same type destroys its own object at once.
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "game/base/base_behaviour.h"
#include "game/base/singleton.h"

// Every scene singleton type registers its reset here, so a second run of the game in one
// process (tests) starts from nothing.
class SceneSingletonRegistry {
public:
    static void Add(void (*reset)()) { Resets().push_back(reset); }
    static void ResetAll() {
        for (auto* reset : Resets())
            reset();
    }

private:
    static std::vector<void (*)()>& Resets() {
        static std::vector<void (*)()> resets;
        return resets;
    }
};

template <class T>
class SceneSingleton : public BaseBehaviour, public ISingleton {
public:
    // The service, or null while the application quits or when no scene is running.
    static T* Instance() {
        (void)registered_;
        std::lock_guard lock(mLock);
        if (!mInstance && !mAppQuitting) mInstance = CreateSceneSingleton();
        T* instance = mInstance.Get();
        // A component that registered itself when it was added hears OnSingletonInit on the
        // first access, like one found or made here.
        if (instance && !instance->singletonInitDone_) {
            instance->singletonInitDone_ = true;
            instance->OnSingletonInit();
        }
        return instance;
    }
    static bool IsApplicationQuit() { return mAppQuitting; }
    // The registered instance without creating one (for unsubscribing during shutdown).
    static T* Existing() { return mInstance.Get(); }

    void OnSingletonInit() override {}

    void Awake() override {
        BaseBehaviour::Awake();
        scene().DontDestroyOnLoad(&sceneObject());
        if (mInstance && mInstance.Get() != this) {
            scene().DestroyImmediate(&sceneObject());
            return;
        }
        mInstance = static_cast<T*>(this);
    }

    virtual void Dispose() { scene().Destroy(&sceneObject()); }

    void OnApplicationQuit() override {
        mAppQuitting = true;
        if (T* instance = mInstance.Get()) {
            instance->scene().Destroy(&instance->sceneObject());
            mInstance = nullptr;
        }
    }

    void OnDestroy() override {
        BaseBehaviour::OnDestroy();
        // Whichever component of the type goes, the registration is dropped; the next access
        // finds the survivor again.
        mInstance = nullptr;
    }

    // For tests and for a fresh start of the game scene in one process.
    static void ResetForTests() {
        mInstance = nullptr;
        mAppQuitting = false;
    }

private:
    static engine::Handle<T> CreateSceneSingleton() {
        engine::Scene* scene = engine::Scene::Current();
        if (!scene || scene->isQuitting()) return nullptr;
        T* found = scene->FindObjectOfType<T>();
        if (!found) {
            engine::SceneObject* holder = scene->CreateObject(T::kTypeName);
            found = holder->AddComponent<T>();
            if (found->isDestroying()) return nullptr;
        }
        return found;
    }

    bool singletonInitDone_ = false;

    static inline const bool registered_ = (SceneSingletonRegistry::Add(&ResetForTests), true);
    static inline engine::Handle<T> mInstance;
    static inline bool mAppQuitting = false;
    static inline std::recursive_mutex mLock;
};
