#include "taskpool/taskpool.h"

#include <sched.h>

#include <algorithm>
#include <new>

#include "runtime/duration.h"
#include "runtime/log.h"

namespace taskpool {

namespace {

// A deque, so that taking the oldest job stays cheap when a burst of jobs (an export's
// tile or tree-fill jobs) backs up the queue.
Work take_first(std::deque<Work>& queue) {
    Work w = queue.front();
    queue.pop_front();
    return w;
}

void run(const Work& w, int64_t tid) {
    w.procedure(w.data, tid);
    if (w.free) w.free(w.data);
}

// Called with ctx->mutex held.
void worker_thread_fini(Worker_Thread* self) {
    Context* ctx = self->ctx;
    ctx->disposed.push_back(self->handle);
    auto it = std::find(ctx->threads.begin(), ctx->threads.end(), self);
    for (auto later = it + 1; later != ctx->threads.end(); ++later) --(*later)->tid;
    ctx->threads.erase(it);
    delete self;
    ctx->quit.signal();
    ctx->mutex.unlock();
}

void destroy_disposed(Context* ctx) {
    for (Thread* t : ctx->disposed) thread_destroy(t);
    ctx->disposed.clear();
}

void worker_thread_proc(void* data) {
    auto* self = static_cast<Worker_Thread*>(data);
    Context* ctx = self->ctx;
    for (;;) {
        int64_t t0 = runtime::now_ns();
        ctx->mutex.lock();
        self->idle.exchange(true);
        while (ctx->disposed.empty() && !self->quit.load() && ctx->queue.empty()) ctx->cond.wait(ctx->mutex);
        self->idle.exchange(false);
        int64_t t1 = runtime::now_ns();

        if (!ctx->disposed.empty()) destroy_disposed(ctx);
        if (self->quit.load()) {
            worker_thread_fini(self);
            return;
        }
        if (!ctx->queue.empty()) {
            Work w = take_first(ctx->queue);
            int64_t tid = self->tid;
            ctx->mutex.unlock();
            run(w, tid);
        } else {
            ctx->mutex.unlock();
        }
        runtime::temp_allocator().free_all();

        int64_t t2 = runtime::now_ns();
        Lock_Guard held(self->lock);
        self->total_duration[0] = t2 - t0;
        self->work_duration[0] = t2 - t1;
        self->idle_duration[0] = t1 - t0;
    }
}

}  // namespace

int64_t logical_processor_count() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    return std::max(1, CPU_COUNT(&set));
}

void init(Context* ctx) {
    int64_t start = runtime::tick_ns();
    if (!resize(ctx, logical_processor_count())) {
        fini(ctx);
        return;
    }
    runtime::log_debug("Initialized TASKPOOL in {}", runtime::format_duration(runtime::tick_ns() - start));
}

void queue(Context* ctx, Work_Proc procedure, void* data) {
    {
        Lock_Guard held(ctx->mutex);
        try {
            ctx->queue.push_back(Work{procedure, nullptr, data});
            ctx->cond.signal();
            return;
        } catch (const std::bad_alloc&) {
        }
    }
    // Out of memory. Dropping the job would leave whoever waits for it waiting forever;
    // it runs here, without the lock, since it may queue more (and with nothing logged,
    // since logging needs memory too).
    run(Work{procedure, nullptr, data}, 0);
}

void event_wait(Event* event) {
    Context* ctx = event->ctx;
    ctx->mutex.lock();
    int64_t n = int64_t(ctx->queue.size());
    if (n > 0) {
        Work w = take_first(ctx->queue);
        ctx->mutex.unlock();
        event->mutex.unlock();
        run(w, 0);
        event->mutex.lock();
    } else {
        ctx->mutex.unlock();
        n = 1;
    }
    // Sleep less the longer the queue, so that waiters come back to help.
    int64_t ms = 16'000'000 / n / 1'000'000;
    if (ms > 0) {
        event->cond.wait(event->mutex, ms);
    } else {
        // A long queue: only let a signaller in, then go back to helping.
        event->mutex.unlock();
        event->mutex.lock();
    }
}

bool resize(Context* ctx, int64_t n) {
    Lock_Guard held(ctx->mutex);
    if (n < 2) n = 1;
    while (int64_t(ctx->threads.size()) < n) {
        auto* worker = new (std::nothrow) Worker_Thread;
        if (worker == nullptr) return false;
        worker->ctx = ctx;
        worker->tid = int64_t(ctx->threads.size());
        worker->handle = thread_create(worker_thread_proc, worker);
        if (worker->handle == nullptr) {
            delete worker;
            return false;
        }
        ctx->threads.push_back(worker);
    }
    for (int64_t i = int64_t(ctx->threads.size()) - 1; i >= n; --i) ctx->threads[size_t(i)]->quit.exchange(true);
    ctx->cond.broadcast();
    return true;
}

Statistics statistics(Context* ctx) {
    Lock_Guard held(ctx->mutex);
    Statistics stats;
    stats.workers = runtime::temp_allocator().alloc_array<Worker_Statistics>(ctx->threads.size());
    for (size_t i = 0; i < ctx->threads.size(); ++i) {
        Worker_Thread* w = ctx->threads[i];
        Worker_Statistics& s = stats.workers[i];
        s.idle = w->idle.load();
        Lock_Guard worker_held(w->lock);
        int64_t total = w->total_duration[0];
        int64_t work = w->work_duration[0];
        w->total_duration[1] = total;
        w->work_duration[1] = work;
        w->idle_duration[1] = w->idle_duration[0];
        w->total_duration[0] = w->work_duration[0] = w->idle_duration[0] = 0;
        s.load = work < total ? double(work) / double(total) * 100.0 : 0.0;
    }
    stats.queue_length = int64_t(ctx->queue.size());
    return stats;
}

void fini(Context* ctx) {
    ctx->mutex.lock();
    for (Worker_Thread* w : ctx->threads) w->quit.exchange(true);
    ctx->cond.broadcast();
    while (!ctx->threads.empty()) ctx->quit.wait(ctx->mutex);
    destroy_disposed(ctx);
    // Jobs nobody took still run, oldest first, so that nothing queued is lost. Each
    // runs without the queue's lock, as on a worker: a job may queue another (which
    // runs here too) or take locks that waiters hold while they take this one.
    while (!ctx->queue.empty()) {
        Work w = take_first(ctx->queue);
        ctx->mutex.unlock();
        run(w, 0);
        ctx->mutex.lock();
    }
    ctx->mutex.unlock();
    ctx->threads = {};
    ctx->queue = {};
    ctx->disposed = {};
}

}  // namespace taskpool
