/*
 * Exercises the task pool through resize, queue, event_wait, statistics, init and fini, mostly
 * with jobs that record their order, tid and running thread. A replaced global operator new fails
 * every allocation of a thread whose thread-local flag is up, which forces queue onto its
 * run-on-the-caller path. Tests that need jobs to stay queued first park the pool's only worker in
 * hold_until_quit and wait until the queue is empty, so the worker has taken that job; only fini's
 * quit flag frees it. Every test ends in fini, which stops the workers and runs what is left.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <new>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "runtime/log.h"
#include "taskpool/taskpool.h"
#include "testsupport/eventually.h"

// Allocations of one thread fail while its flag is up: how a job meets a full memory.
thread_local bool fail_allocations = false;

// Replaces the global allocator for the whole test binary, so the flag affects every allocation of
// the flagged thread, the task pool's deque included. A request of 0 bytes is passed to malloc as
// 1, since malloc(0) may return null and that would be taken for failure here.
void* operator new(size_t size) {
    void* p = fail_allocations ? nullptr : std::malloc(size == 0 ? 1 : size);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}
// Frees with free to match the malloc above; the sized form ignores the size.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace {

using namespace std::chrono_literals;

using testsupport::eventually;

// The three vectors are appended together under m, so index i of each describes the same run.
struct Recorder {
    std::mutex m;
    std::vector<int> order;
    std::vector<int64_t> tids;
    std::vector<std::thread::id> threads;
};

struct Job {
    Recorder* rec;
    int index;
};

// Records under the recorder's lock, since several workers may run record at once.
void record(void* user, int64_t tid) {
    auto* job = static_cast<Job*>(user);
    std::lock_guard held(job->rec->m);
    job->rec->order.push_back(job->index);
    job->rec->tids.push_back(tid);
    job->rec->threads.push_back(std::this_thread::get_id());
}

// Spins until the given worker is told to quit, keeping it busy.
void hold_until_quit(void* user, int64_t) {
    // The user data is the worker itself; its quit flag is raised by fini or by a resize that
    // drops it, so this job occupies that worker until then.
    auto* w = static_cast<taskpool::Worker_Thread*>(user);
    while (!w->quit.load()) std::this_thread::sleep_for(1ms);
}

// Reads the workers' tids under the pool's own lock (the lock inside taskpool::Mutex), so the
// snapshot cannot catch worker_thread_fini halfway through renumbering.
std::vector<int64_t> tids_of(taskpool::Context& ctx) {
    std::lock_guard held(ctx.mutex.m);
    std::vector<int64_t> tids;
    for (auto* w : ctx.threads) tids.push_back(w->tid);
    return tids;
}

TEST(Taskpool, OneWorkerRunsJobsInQueueOrder) {
    taskpool::Context ctx;
    ASSERT_TRUE(taskpool::resize(&ctx, 1));
    Recorder rec;
    std::vector<Job> jobs;
    // All jobs are stored before any is queued: a later push_back could reallocate the vector and
    // leave queued pointers dangling.
    for (int i = 0; i < 50; ++i) jobs.push_back({&rec, i});
    for (Job& j : jobs) taskpool::queue(&ctx, record, &j);
    ASSERT_TRUE(eventually([&] {
        std::lock_guard held(rec.m);
        return rec.order.size() == jobs.size();
    }));
    // With one worker taking the oldest job each pass, the run order equals the queue order.
    for (int i = 0; i < 50; ++i) EXPECT_EQ(rec.order[size_t(i)], i);
    taskpool::fini(&ctx);
}

TEST(Taskpool, ResizeKeepsAtLeastOneWorkerAndDenseTids) {
    taskpool::Context ctx;
    struct Case {
        int64_t n;
        size_t workers;
    } cases[] = {{0, 1}, {-3, 1}, {4, 4}, {2, 2}, {5, 5}, {3, 3}};
    for (const Case& c : cases) {
        ASSERT_TRUE(taskpool::resize(&ctx, c.n));
        // Quitting workers leave on their own threads, so the count is polled rather than read
        // once.
        ASSERT_TRUE(eventually([&] { return tids_of(ctx).size() == c.workers; })) << c.n;
        std::vector<int64_t> tids = tids_of(ctx);
        for (size_t i = 0; i < tids.size(); ++i) EXPECT_EQ(tids[i], int64_t(i)) << "resize to " << c.n;
    }
    taskpool::fini(&ctx);
    EXPECT_TRUE(ctx.threads.empty());
}

TEST(Taskpool, ShrinkingFromFourToTwoStopsTheLastTwo) {
    taskpool::Context ctx;
    ASSERT_TRUE(taskpool::resize(&ctx, 4));
    std::vector<taskpool::Worker_Thread*> before;
    {
        std::lock_guard held(ctx.mutex.m);
        // The pointers are copied under the lock; resize marks workers from the back, so the first
        // two must survive unchanged.
        before = ctx.threads;
    }
    ASSERT_TRUE(taskpool::resize(&ctx, 2));
    ASSERT_TRUE(eventually([&] { return tids_of(ctx).size() == 2; }));
    {
        std::lock_guard held(ctx.mutex.m);
        EXPECT_EQ(ctx.threads[0], before[0]);
        EXPECT_EQ(ctx.threads[1], before[1]);
    }
    taskpool::fini(&ctx);
}

struct Chained {
    taskpool::Context* ctx;
    Job* next;
};

// Queues its successor from inside a job.
void queue_next(void* user, int64_t) {
    auto* c = static_cast<Chained*>(user);
    taskpool::queue(c->ctx, record, c->next);
}

TEST(Taskpool, FiniRunsLeftoverJobsOnTheCallerWithTidZero) {
    taskpool::Context ctx;
    ASSERT_TRUE(taskpool::resize(&ctx, 1));
    taskpool::Worker_Thread* worker = ctx.threads[0];
    // The only worker takes this job and spins, so nothing queued after it runs until fini raises
    // the quit flag.
    taskpool::queue(&ctx, hold_until_quit, worker);
    ASSERT_TRUE(eventually([&] {
        std::lock_guard held(ctx.mutex.m);
        return ctx.queue.empty();
    }));
    Recorder rec;
    std::vector<Job> jobs{{&rec, 0}, {&rec, 1}, {&rec, 2}, {&rec, 3}};
    // A leftover job may queue another; fini runs that one too, last.
    Chained chained{&ctx, &jobs[3]};
    taskpool::queue(&ctx, record, &jobs[0]);
    taskpool::queue(&ctx, queue_next, &chained);
    taskpool::queue(&ctx, record, &jobs[1]);
    taskpool::queue(&ctx, record, &jobs[2]);
    // fini runs 0, then queue_next, which appends 3 behind 1 and 2, then 1, 2 and finally 3, all
    // on this thread.
    taskpool::fini(&ctx);
    ASSERT_EQ(rec.order, (std::vector<int>{0, 1, 2, 3}));
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(rec.tids[i], 0);
        EXPECT_EQ(rec.threads[i], std::this_thread::get_id());
    }
}

// Where each job ran, written without allocating.
struct Placed {
    // A fixed array and an atomic counter: note_thread may run on the test thread while its
    // allocations fail, so it must not allocate.
    std::array<std::thread::id, 64> ran_on{};
    std::atomic<int> done = 0;
};
struct Placed_Job {
    Placed* placed;
    size_t index;
};

void note_thread(void* user, int64_t) {
    auto* job = static_cast<Placed_Job*>(user);
    job->placed->ran_on[job->index] = std::this_thread::get_id();
    job->placed->done.fetch_add(1);
}

TEST(Taskpool, AJobThatCannotBeQueuedRunsOnTheCaller) {
    taskpool::Context ctx;
    ASSERT_TRUE(taskpool::resize(&ctx, 1));
    Placed placed;
    std::array<Placed_Job, 64> jobs;
    for (size_t i = 0; i < jobs.size(); ++i) jobs[i] = {&placed, i};
    // The queue grows in blocks of a few dozen jobs, so some of these need memory.
    fail_allocations = true;
    for (Placed_Job& job : jobs) taskpool::queue(&ctx, note_thread, &job);
    fail_allocations = false;
    ASSERT_TRUE(eventually([&] { return placed.done.load() == int(jobs.size()); }));
    const auto on_caller = std::count(placed.ran_on.begin(), placed.ran_on.end(), std::this_thread::get_id());
    // Some jobs hit a failed push_back and ran here; the others were queued and ran on the worker.
    EXPECT_GT(on_caller, 0);
    EXPECT_LT(on_caller, ptrdiff_t(jobs.size()));
    taskpool::fini(&ctx);
}

struct Pending {
    taskpool::Event* event;
    int* pending;
    std::thread::id ran_on;
};

// Follows the signaller side of Event's protocol: the count changes and the signal goes out while
// event->mutex is held.
void finish_pending(void* user, int64_t) {
    auto* p = static_cast<Pending*>(user);
    p->ran_on = std::this_thread::get_id();
    taskpool::Lock_Guard held(p->event->mutex);
    --*p->pending;
    p->event->cond.signal();
}

TEST(Taskpool, EventWaitHelpsWithQueuedWork) {
    taskpool::Context ctx;
    ASSERT_TRUE(taskpool::resize(&ctx, 1));
    taskpool::Worker_Thread* worker = ctx.threads[0];
    taskpool::queue(&ctx, hold_until_quit, worker);  // the only worker is busy from now on
    ASSERT_TRUE(eventually([&] {
        std::lock_guard held(ctx.mutex.m);
        return ctx.queue.empty();
    }));

    taskpool::Event event{&ctx, {}, {}};
    int pending = 1;
    Pending job{&event, &pending, {}};
    // With the worker parked, only event_wait can take this job; it drops event.mutex while
    // running it, so finish_pending can lock it without deadlock.
    taskpool::queue(&ctx, finish_pending, &job);
    event.mutex.lock();
    while (pending > 0) taskpool::event_wait(&event);
    event.mutex.unlock();
    EXPECT_EQ(job.ran_on, std::this_thread::get_id());
    taskpool::fini(&ctx);
}

TEST(Taskpool, EventWaitWakesWhenSignalled) {
    taskpool::Context ctx;
    ASSERT_TRUE(taskpool::resize(&ctx, 2));
    taskpool::Event event{&ctx, {}, {}};
    int pending = 1;
    Pending job{&event, &pending, {}};
    // Held before the signaller starts, so its signal can only come while this thread waits.
    event.mutex.lock();
    // The signaller blocks on event.mutex until event_wait releases it in its timed wait; the
    // queue is empty, so that wait is 16 ms.
    std::thread signaller([&] { finish_pending(&job, 0); });
    int waits = 0;
    // The loop rechecks pending after every return, so a timeout and a signal both end it
    // correctly.
    while (pending > 0) {
        taskpool::event_wait(&event);
        ++waits;
    }
    event.mutex.unlock();
    signaller.join();
    EXPECT_GE(waits, 1);
    taskpool::fini(&ctx);
}

// The sleep makes the working part of the pass measurable, so its load comes out above zero.
void burn(void* user, int64_t) {
    auto* counter = static_cast<std::atomic<int>*>(user);
    std::this_thread::sleep_for(2ms);
    ++*counter;
}

TEST(Taskpool, StatisticsReportLoadOnceThenZeroAfterReset) {
    taskpool::Context ctx;
    ASSERT_TRUE(taskpool::resize(&ctx, 1));
    std::atomic<int> done{0};
    taskpool::queue(&ctx, burn, &done);
    ASSERT_TRUE(eventually([&] { return done.load() == 1; }));
    // The pass that ran the job records its durations after the job returns.
    ASSERT_TRUE(eventually([&] { return ctx.threads[0]->idle.load(); }));
    // load is work / total * 100; for example 2 ms of work in a 3 ms pass gives about 66.7.
    taskpool::Statistics first = taskpool::statistics(&ctx);
    ASSERT_EQ(first.workers.size(), 1u);
    EXPECT_GT(first.workers[0].load, 0.0);
    EXPECT_EQ(first.queue_length, 0);
    // The first call moved the durations to slot 1 and zeroed slot 0, and the idle worker has not
    // finished a pass since, so work and total are both 0 and load is 0.
    taskpool::Statistics second = taskpool::statistics(&ctx);
    EXPECT_EQ(second.workers[0].load, 0.0);
    EXPECT_TRUE(second.workers[0].idle);
    taskpool::fini(&ctx);
}

TEST(Taskpool, InitStartsOneWorkerPerLogicalProcessor) {
    taskpool::Context ctx;
    taskpool::init(&ctx);
    // logical_processor_count is at least 1, and resize treats values below 2 as 1, so the two
    // counts match.
    EXPECT_EQ(int64_t(ctx.threads.size()), taskpool::logical_processor_count());
    taskpool::fini(&ctx);
}

}  // namespace
