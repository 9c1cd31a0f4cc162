// The profiler's event path: push_event from eight threads against one (each round fills
// one half, split between the threads), and the fold of a full half against a tenth of
// one (anchor). Compare items per second within one run.

#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "spanprof/spanprof.h"

namespace {

using spanprof::Event_Kind;

void BM_PushEvent(benchmark::State& state) {
    const int threads = int(state.range(0));
    const uint32_t per_thread = spanprof::HALF_CAPACITY / uint32_t(threads);
    auto owner = std::make_unique<spanprof::Profiler>();
    spanprof::Profiler& p = *owner;
    spanprof::init_global_state(p, spanprof::RECORDING);
    std::atomic<int> round{0}, done{0};
    std::atomic<bool> stop{false};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&] {
            int seen = 0;
            for (;;) {
                while (round.load() == seen && !stop.load()) {
                }
                if (stop.load()) return;
                seen = round.load();
                for (uint32_t i = 0; i < per_thread; ++i) spanprof::push_event(p, Event_Kind::Begin_Block, "Zone");
                done.fetch_add(1);
            }
        });
    }
    for (auto _ : state) {
        done.store(0);
        round.fetch_add(1);
        while (done.load() < threads) {
        }
        // Nobody pushes now: the half is emptied for the next round without a fold.
        p.counter.store(0);
    }
    stop.store(true);
    for (std::thread& w : workers) w.join();
    state.SetItemsProcessed(int64_t(state.iterations()) * per_thread * threads);
}
BENCHMARK(BM_PushEvent)->Arg(1)->Arg(8)->UseRealTime();

void BM_FoldHalf(benchmark::State& state) {
    const uint32_t events = uint32_t(state.range(0));
    auto owner = std::make_unique<spanprof::Profiler>();
    spanprof::Profiler& p = *owner;
    spanprof::init_global_state(p, spanprof::RECORDING);
    for (auto _ : state) {
        state.PauseTiming();
        // Zones three deep, as a frame's passes nest.
        for (uint32_t i = 0; i + 6 <= events; i += 6) {
            for (int d = 0; d < 3; ++d) spanprof::push_event(p, Event_Kind::Begin_Block, "Zone");
            for (int d = 0; d < 3; ++d) spanprof::push_event(p, Event_Kind::End_Block, "");
        }
        spanprof::push_event(p, Event_Kind::Frame_Marker, "Frame Marker");
        state.ResumeTiming();
        spanprof::fold_frame(p);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * events);
}
BENCHMARK(BM_FoldHalf)->Arg(spanprof::HALF_CAPACITY / 10)->Arg(spanprof::HALF_CAPACITY - 1);

}  // namespace

BENCHMARK_MAIN();
