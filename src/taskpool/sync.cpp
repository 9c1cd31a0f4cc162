/*
 * Gives each thread a cached OS id, a condition wait on the Mutex type, and a recursive mutex
 * whose waiters sleep on its atomic owner word.
 */
#include "taskpool/sync.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>

namespace taskpool {

uint32_t current_thread_id() {
    thread_local uint32_t id = static_cast<uint32_t>(syscall(SYS_gettid));
    return id;
}

bool Cond::wait(Mutex& mutex, std::optional<int64_t> timeout_ms) {
    // The caller already holds the lock, so the unique_lock adopts it rather than locking again.
    std::unique_lock<std::mutex> held(mutex.m, std::adopt_lock);
    bool signalled = true;
    if (timeout_ms) {
        signalled = cv.wait_for(held, std::chrono::milliseconds(*timeout_ms)) == std::cv_status::no_timeout;
    } else {
        cv.wait(held);
    }
    held.release();  // the caller keeps holding the mutex
    return signalled;
}

void Recursive_Mutex::lock() {
    const uint32_t self = current_thread_id();
    for (;;) {
        uint32_t seen = 0;
        // On failure `seen` holds the current owner; if that is this thread, the lock is
        // re-entered.
        if (owner.compare_exchange_strong(seen, self) || seen == self) break;
        owner.wait(seen);  // sleep until the owner word moves away from `seen`
    }
    ++recursion;
}

void Recursive_Mutex::unlock() {
    if (--recursion == 0) {
        owner.exchange(0);
        owner.notify_one();
    }
}

}  // namespace taskpool
