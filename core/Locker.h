// The critical section that guards the creation of a singleton, and the double test around it.
#pragma once

#include <windows.h>

#include <atomic>

class Locker {
public:
    Locker() { InitializeCriticalSection(&section_); }
    ~Locker() { DeleteCriticalSection(&section_); }
    Locker(const Locker&) = delete;
    Locker& operator=(const Locker&) = delete;

    void enter() { EnterCriticalSection(&section_); }
    void leave() { LeaveCriticalSection(&section_); }

private:
    CRITICAL_SECTION section_;
};

// Holds a Locker for one scope.
class LockGuard {
public:
    explicit LockGuard(Locker& locker) : locker_(locker) { locker_.enter(); }
    ~LockGuard() { locker_.leave(); }
    LockGuard(const LockGuard&) = delete;
    LockGuard& operator=(const LockGuard&) = delete;

private:
    Locker& locker_;
};

// Lazy creation with a double test: the pointer is read without the lock and the lock is entered only
// while it is empty. Singletons live until the process ends, so the object is never deleted.
template <class T, class Create>
T* GetOrCreateSingleton(std::atomic<T*>& instance, Locker& locker, Create create) {
    T* existing = instance.load(std::memory_order_acquire);
    if (existing) return existing;
    LockGuard guard(locker);
    existing = instance.load(std::memory_order_relaxed);
    if (!existing) {
        existing = create();
        instance.store(existing, std::memory_order_release);
    }
    return existing;
}
