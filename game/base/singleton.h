#pragma once
// Plain process-wide singletons, created on first access. T declares a private
// parameterless constructor and befriends Singleton<T>.
#include <mutex>

class ISingleton {
public:
    virtual ~ISingleton() = default;
    virtual void OnSingletonInit() = 0;
};

template <class T>
class Singleton : public ISingleton {
public:
    static T* Instance() {
        std::lock_guard lock(mLock);
        if (!mInstance) {
            mInstance = new T();
            mInstance->OnSingletonInit();
        }
        return mInstance;
    }

    // Drops the instance; the next access makes a fresh one.
    virtual void Dispose() {
        std::lock_guard lock(mLock);
        if (mInstance == this) {
            mInstance = nullptr;
            delete this;
        }
    }
    void OnSingletonInit() override {}

protected:
    Singleton() = default;

private:
    static inline T* mInstance = nullptr;
    static inline std::mutex mLock;
};
