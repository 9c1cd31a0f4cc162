/*
 * Checks the thread and sync primitives: a created thread logs through a logger copied from its
 * creator, a recursive mutex stays held until its last unlock, a timed wait gives false and keeps
 * the mutex, and the atomics add, exchange and set flags correctly.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "runtime/log.h"
#include "taskpool/sync.h"
#include "taskpool/thread.h"

namespace {

using namespace std::chrono_literals;

// Global because the logger is installed with a null user pointer; collect appends to it under
// g_lines_mutex.
std::vector<std::string>* g_lines;
std::mutex g_lines_mutex;

void collect(void*, runtime::Log_Level, std::string_view text, const std::source_location&) {
    std::lock_guard held(g_lines_mutex);
    g_lines->push_back(std::string(text));
}

void log_from_thread(void* data) {
    runtime::log_info("hello from {}", *static_cast<int*>(data));
    // Allocates from this thread's own temporary arena, which thread_entry frees when the
    // procedure returns.
    runtime::temp_allocator().alloc(1024);
}

TEST(TaskpoolThread, NewThreadLogsThroughTheCreatorsLogger) {
    std::vector<std::string> lines;
    g_lines = &lines;
    runtime::Logger saved = runtime::context().logger;
    runtime::context().logger = {collect, nullptr, runtime::Log_Level::Debug, 0};
    int value = 7;
    taskpool::Thread* t = taskpool::thread_create(log_from_thread, &value);
    ASSERT_NE(t, nullptr);
    // thread_destroy joins, so the line is collected before the logger is restored and compared.
    taskpool::thread_destroy(t);
    runtime::context().logger = saved;
    EXPECT_EQ(lines, std::vector<std::string>{"hello from 7"});
    taskpool::thread_destroy(nullptr);  // accepted, does nothing
}

TEST(TaskpoolSync, RecursiveMutexIsReleasedOnlyByTheLastUnlock) {
    taskpool::Recursive_Mutex m;
    m.lock();
    m.lock();
    m.lock();
    std::atomic<bool> acquired{false};
    std::thread other([&] {
        m.lock();
        acquired = true;
        m.unlock();
    });
    m.unlock();
    m.unlock();
    // After two of three unlocks the other thread must still be waiting.
    std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(acquired.load());
    m.unlock();
    other.join();
    EXPECT_TRUE(acquired.load());
    EXPECT_EQ(m.owner.load(), 0u);
}

TEST(TaskpoolSync, CondWaitTimesOutAndHoldsTheMutexAgain) {
    taskpool::Mutex m;
    taskpool::Cond c;
    m.lock();
    EXPECT_FALSE(c.wait(m, 1));
    EXPECT_FALSE(m.m.try_lock());  // still ours
    m.unlock();
}

TEST(TaskpoolSync, AtomicsAddExchangeAndFlag) {
    taskpool::Atomic<int64_t> counter;
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&] {
            for (int j = 0; j < 1000; ++j) counter.add(1);
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(counter.load(), 4000);
    // Four threads of 1000 adds give 4000; exchange returns that old value.
    EXPECT_EQ(counter.exchange(5), 4000);
    taskpool::Atomic_Flag flag;
    EXPECT_FALSE(flag.test_and_set());
    EXPECT_TRUE(flag.test_and_set());
    flag.clear();
    EXPECT_FALSE(flag.test_and_set());
}

}  // namespace
