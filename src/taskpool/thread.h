#pragma once
// Threads of the program's own packages. A thread started here runs with the
// creator's logger (and a temporary arena of its own).

#include <pthread.h>

#include "runtime/context.h"

namespace taskpool {

struct Thread {
    void (*procedure)(void* data) = nullptr;
    void* data = nullptr;
    runtime::Logger logger;

    pthread_t handle{};
};

// Starts a thread at once. Returns nullptr (after logging an error) when the system
// refuses to create it; callers must handle that.
Thread* thread_create(void (*procedure)(void* data), void* data);

// Waits until the thread has ended, then releases it. nullptr does nothing.
void thread_destroy(Thread* thread);

}  // namespace taskpool
