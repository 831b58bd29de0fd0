// The single, lazily created instance of each manager, guarded by a lock of its own per manager type.
#pragma once

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <typeinfo>

#include "engine/core/Statics.h"

namespace Zembrin {

template <class T>
class Singleton {
public:
    Singleton() = delete;

    // The one T, built with its parameterless constructor on first use. Two threads asking at once still get
    // the same instance. T's constructor must not ask for its own instance.
    static T& Instance() {
        if (T* existing = instance_.load(std::memory_order_acquire)) {
            return *existing;
        }
        std::lock_guard lock(syncObject_);
        if (T* existing = instance_.load(std::memory_order_relaxed)) {
            return *existing;
        }
        if (constructing_) {
            std::fprintf(stderr, "Singleton<%s>: the constructor asked for its own instance\n", typeid(T).name());
            std::abort();
        }
        struct ConstructingFlag {
            ConstructingFlag() { constructing_ = true; }
            ~ConstructingFlag() { constructing_ = false; }
        };
        std::unique_ptr<T> created;
        {
            ConstructingFlag flag;
            created = std::make_unique<T>();
        }
        T* raw = created.get();
        owner_ = std::move(created);
        instance_.store(raw, std::memory_order_release);
        if (!resetRegistered_) {
            resetRegistered_ = true;
            Engine::Statics::RegisterReset(std::string("singleton:") + typeid(T).name(), &Destroy);
        }
        return *raw;
    }

    static bool HasInstance() { return instance_.load(std::memory_order_acquire) != nullptr; }

private:
    // Test-only (through TestReset): drops the instance so the next Instance() builds a fresh one. The
    // destructor runs outside the lock, so it may reach other managers.
    static void Destroy() {
        std::unique_ptr<T> old;
        {
            std::lock_guard lock(syncObject_);
            instance_.store(nullptr, std::memory_order_release);
            old = std::move(owner_);
        }
        old.reset();
    }

    static inline std::recursive_mutex syncObject_;
    static inline std::atomic<T*> instance_{nullptr};
    static inline std::unique_ptr<T> owner_;
    static inline bool constructing_ = false;
    static inline bool resetRegistered_ = false;
};

} // namespace Zembrin
