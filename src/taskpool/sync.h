#pragma once
// Locks, condition variables and atomics. All are plain values whose zero state is a
// ready, unlocked, unsignalled primitive.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>

namespace taskpool {

struct Mutex {
    std::mutex m;
    void lock() { m.lock(); }
    void unlock() { m.unlock(); }
};

struct Cond {
    std::condition_variable cv;
    // Releases the mutex while sleeping and holds it again on return. A timeout of
    // std::nullopt waits without limit. Returns false on time-out.
    bool wait(Mutex& mutex, std::optional<int64_t> timeout_ms = std::nullopt);
    void signal() { cv.notify_one(); }
    void broadcast() { cv.notify_all(); }
};

// The owning thread may take it again; others sleep on the owner word.
struct Recursive_Mutex {
    std::atomic<uint32_t> owner{0};  // OS thread id, 0 = free
    int32_t recursion = 0;
    void lock();
    void unlock();
};

template <typename T>
struct Atomic {
    std::atomic<T> value{};
    T load() const { return value.load(); }
    void store(T v) { value.store(v); }
    T exchange(T v) { return value.exchange(v); }
    // Returns the previous value.
    T add(T delta)
        requires std::is_integral_v<T>
    {
        return value.fetch_add(delta);
    }
};

struct Atomic_Flag {
    Atomic<bool> value;
    bool test_and_set() { return value.exchange(true); }
    void clear() { value.store(false); }
};

// The calling thread's OS id (never 0).
uint32_t current_thread_id();

// RAII guard for any of the lockable types above.
template <typename L>
class Lock_Guard {
public:
    explicit Lock_Guard(L& l) : l_(l) { l_.lock(); }
    ~Lock_Guard() { l_.unlock(); }
    Lock_Guard(const Lock_Guard&) = delete;
    Lock_Guard& operator=(const Lock_Guard&) = delete;

private:
    L& l_;
};

}  // namespace taskpool
