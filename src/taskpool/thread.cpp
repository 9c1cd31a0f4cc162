#include "taskpool/thread.h"

#include <cstring>

#include "runtime/log.h"

namespace taskpool {

namespace {
void* thread_entry(void* arg) {
    auto* thread = static_cast<Thread*>(arg);
    // A fresh context for this thread, with the creator's logger; the temporary arena
    // is the thread's own and goes with the thread.
    runtime::context().logger = thread->logger;
    thread->procedure(thread->data);
    runtime::temp_allocator().free_all();
    return nullptr;
}
}  // namespace

Thread* thread_create(void (*procedure)(void* data), void* data) {
    auto* thread = new Thread;
    thread->procedure = procedure;
    thread->data = data;
    thread->logger = runtime::context().logger;
    int err = pthread_create(&thread->handle, nullptr, thread_entry, thread);
    if (err != 0) {
        runtime::log_error("Could not create a thread: {}", strerror(err));
        delete thread;
        return nullptr;
    }
    return thread;
}

void thread_destroy(Thread* thread) {
    if (thread == nullptr) return;
    pthread_join(thread->handle, nullptr);
    delete thread;
}

}  // namespace taskpool
