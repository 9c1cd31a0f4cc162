// Throughput of the job system: many tiny jobs through the queue, with 1, 2 and all
// workers, and the same jobs drained by a helping waiter.

#include <benchmark/benchmark.h>

#include <atomic>

#include "taskpool/taskpool.h"

namespace {

constexpr int kJobs = 10000;

// `pending` is read and written only under `event.mutex`.
struct Batch {
    taskpool::Event event;
    int pending = 0;
};

// Decrements under the event's lock, so the waiter's check of `pending` cannot interleave with the
// change, and only the job that brings it to zero signals.
void tiny_job(void* user, int64_t) {
    auto* batch = static_cast<Batch*>(user);
    taskpool::Lock_Guard held(batch->event.mutex);
    if (--batch->pending == 0) batch->event.cond.signal();
}

// `pending` is set before any job is queued, because the workers may start a job at once. The
// waiter loops on `pending` so a wakeup before zero goes back to waiting.
void run_batch(taskpool::Context& ctx, Batch& batch) {
    batch.pending = kJobs;
    for (int i = 0; i < kJobs; ++i) taskpool::queue(&ctx, tiny_job, &batch);
    batch.event.mutex.lock();
    while (batch.pending > 0) taskpool::event_wait(&batch.event);
    batch.event.mutex.unlock();
}

void BM_QueueAndRun(benchmark::State& state) {
    taskpool::Context ctx;
    // A range of 0 means one worker per logical processor.
    int64_t workers = state.range(0) > 0 ? state.range(0) : taskpool::logical_processor_count();
    taskpool::resize(&ctx, workers);
    Batch batch;
    batch.event.ctx = &ctx;
    for (auto _ : state) run_batch(ctx, batch);
    state.SetItemsProcessed(state.iterations() * kJobs);
    state.counters["workers"] = double(workers);
    taskpool::fini(&ctx);
}
BENCHMARK(BM_QueueAndRun)->Arg(1)->Arg(2)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);

// The waiter alone drains the queue: the single worker is kept busy elsewhere.
void BM_HelpingWait(benchmark::State& state) {
    taskpool::Context ctx;
    taskpool::resize(&ctx, 1);
    std::atomic<bool> release{false};
    // This job spins until `release` is set and so occupies the single worker for the whole
    // benchmark.
    taskpool::queue(
        &ctx, [](void* user, int64_t) {
            auto* r = static_cast<std::atomic<bool>*>(user);
            while (!r->load()) {}
        },
        &release);
    // Spins until the worker has taken the spinning job off the queue, so the batch's jobs can
    // only be run by the waiter.
    while (true) {
        taskpool::Lock_Guard held(ctx.mutex);
        if (ctx.queue.empty()) break;
    }
    Batch batch;
    batch.event.ctx = &ctx;
    for (auto _ : state) run_batch(ctx, batch);
    state.SetItemsProcessed(state.iterations() * kJobs);
    // Setting `release` lets the spinning job end before fini.
    release = true;
    taskpool::fini(&ctx);
}
BENCHMARK(BM_HelpingWait)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
