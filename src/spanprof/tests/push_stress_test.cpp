// Eight threads pushing into one half at once: the half takes exactly its capacity, every
// landed event is whole, and the fold reads them all. Also built with ThreadSanitizer.

#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "spanprof/spanprof.h"

namespace {

constexpr int THREADS = 8;
constexpr int PUSHES = 10'000;

TEST(Push_Stress, EightThreadsFillOneHalfExactly) {
    auto owner = std::make_unique<spanprof::Profiler>();
    spanprof::Profiler& p = *owner;
    spanprof::init_global_state(p, spanprof::RECORDING);

    std::array<uint32_t, THREADS> tids{};
    std::array<int, THREADS> landed{};
    std::atomic<uint32_t> highest_count{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t) {
        threads.emplace_back([&, t] {
            tids[size_t(t)] = uint32_t(syscall(SYS_gettid));
            while (!go.load()) {
            }
            for (int i = 0; i < PUSHES; ++i) {
                const std::string name = std::to_string(t) + ":" + std::to_string(i);
                if (spanprof::push_event(p, spanprof::Event_Kind::Begin_Block, name) != nullptr) landed[size_t(t)] += 1;
                const uint32_t count = p.counter.load() & 0x7FFF'FFFFu;
                uint32_t seen = highest_count.load();
                while (count > seen && !highest_count.compare_exchange_weak(seen, count)) {
                }
            }
        });
    }
    go.store(true);
    for (std::thread& t : threads) t.join();

    int total = 0;
    for (int n : landed) total += n;
    EXPECT_EQ(total, int(spanprof::HALF_CAPACITY));
    EXPECT_LE(highest_count.load(), spanprof::HALF_CAPACITY + THREADS - 1);

    // Each slot holds one thread's event, its name and thread id belonging together, and
    // one thread's events in the order it pushed them.
    std::array<int, THREADS> last_index;
    last_index.fill(-1);
    for (uint32_t slot = 0; slot < spanprof::HALF_CAPACITY; ++slot) {
        const spanprof::Event& e = p.halves[0][slot];
        const std::string_view name = e.name();
        const size_t colon = name.find(':');
        ASSERT_NE(colon, std::string_view::npos) << slot;
        int t = -1, i = -1;
        std::from_chars(name.data(), name.data() + colon, t);
        std::from_chars(name.data() + colon + 1, name.data() + name.size(), i);
        ASSERT_TRUE(t >= 0 && t < THREADS) << name;
        EXPECT_EQ(e.thread_id, tids[size_t(t)]) << name;
        EXPECT_EQ(e.id, uint64_t(slot)) << name;
        EXPECT_GT(i, last_index[size_t(t)]) << name;
        last_index[size_t(t)] = i;
    }

    spanprof::fold_frame(p);
    EXPECT_EQ(p.frames[0].block_count, int32_t(spanprof::HALF_CAPACITY));
    // A thread that came late may have found the half full already.
    EXPECT_EQ(p.thread_count, uint32_t(std::count_if(landed.begin(), landed.end(), [](int n) { return n > 0; })));
}

}  // namespace
