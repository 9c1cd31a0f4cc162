#pragma once
// The job system: a pool of workers taking short jobs from one FIFO queue.

#include <cstdint>
#include <deque>
#include <span>
#include <vector>

#include "taskpool/sync.h"
#include "taskpool/thread.h"

namespace taskpool {

using Work_Proc = void (*)(void* user, int64_t tid);

struct Work {
    Work_Proc procedure = nullptr;
    void (*free)(void* data) = nullptr;
    void* data = nullptr;
};

struct Context;

struct Worker_Thread {
    Context* ctx = nullptr;
    Atomic<bool> quit;
    int64_t tid = 0;
    Thread* handle = nullptr;
    Atomic<bool> idle;
    Mutex lock;
    int64_t total_duration[2] = {};
    int64_t work_duration[2] = {};
    int64_t idle_duration[2] = {};
};

struct Context {
    std::vector<Worker_Thread*> threads;
    Cond cond;
    Cond quit;
    Mutex mutex;
    std::deque<Work> queue;  // oldest first
    std::vector<Thread*> disposed;
};

// A waitable event. The waiter and the signaller share a condition that both change
// only while holding `mutex`:
//   waiter:     lock mutex; while (!done) event_wait(event); unlock
//   signaller:  lock mutex; done = true; cond.signal(); unlock
struct Event {
    Context* ctx = nullptr;
    Mutex mutex;
    Cond cond;
};

struct Worker_Statistics {
    double load = 0;  // percent of the last loop pass spent working
    bool idle = false;
};

struct Statistics {
    std::span<Worker_Statistics> workers;  // temporary arena
    int64_t queue_length = 0;
};

// Starts one worker per logical processor (at least one).
void init(Context* ctx);
// Queues a job; a job that cannot be queued (no memory) runs at once on the caller,
// with tid 0.
void queue(Context* ctx, Work_Proc procedure, void* data);
// Called with event->mutex held: runs one queued job, then sleeps briefly or until
// signalled. Returns with event->mutex held.
void event_wait(Event* event);
// Makes the pool have n workers (n below 2 counts as 1). False when a worker could
// not be started; the workers already made are kept.
bool resize(Context* ctx, int64_t n);
Statistics statistics(Context* ctx);
// Stops every worker, runs the jobs still queued on the caller with tid 0.
void fini(Context* ctx);

// Logical processors this process may run on (at least 1).
int64_t logical_processor_count();

}  // namespace taskpool
