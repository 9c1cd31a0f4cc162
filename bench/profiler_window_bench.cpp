// One UI frame with the Profiler window open over a recorded frame of 2000 zones (one
// thread: 20 zones of 10 of 9 each, GPU blocks among them), against the same frame with the
// window closed (anchor). Compare "ratio" within one run.

#include <benchmark/benchmark.h>

#include <deque>
#include <string>

#include "fumorant2/ui/main_ui.h"
#include "fumorant2/ui/profiler_window.h"
#include "tessel_bench_ui.h"

namespace {

using spanprof::Node_Kind;
using spanprof::Profile_Node;

// Builds one recorded frame by hand: a single frame, root and thread, with zone nodes held in a
// std::deque so that emplace_back never moves earlier nodes and the parent and sibling pointers
// into them stay valid.
struct Recorded_Frame {
    std::unique_ptr<spanprof::Profiler> profiler = std::make_unique<spanprof::Profiler>();
    std::deque<Profile_Node> nodes;
    spanprof::Root root;
    spanprof::Thread_Record thread;
    fumorant2::Profiler_Window_State state;

    Recorded_Frame() {
        state.profiler = profiler.get();
        spanprof::Frame& f = profiler->frames[0];
        f.number = 1;
        f.end = f.duration = 16'000'000;
        f.roots = &root;
        root.thread = &thread;
        thread.thread_id = 1;
        // The fan {20, 10, 9} gives 20 top zones, 10 under each and 9 under each of those: 20 +
        // 200 + 1,800 = 2,020 nodes in all, which the "zones" counter reports.
        add_children(&root.top, 0, 16'000'000, {20, 10, 9});
    }

    // Takes `fan` by value, so every sibling passes the same remaining levels to its own children.
    // Each child gets an equal step of its parent's span and covers 9/10 of it: 16,000,000 / 20
    // gives 800,000 and a zone of 720,000, then 72,000 and 64,800, then 7,200 and 6,480.
    void add_children(Profile_Node* parent, int64_t begin, int64_t end, std::vector<int> fan) {
        if (fan.empty()) return;
        const int n = fan.front();
        fan.erase(fan.begin());
        const int64_t step = (end - begin) / n;
        for (int i = 0; i < n; ++i) {
            Profile_Node& z = nodes.emplace_back();
            // Every fourth sibling (i = 3, 7, …) is a GPU zone, and its GPU times repeat the CPU
            // ones.
            z.kind = i % 4 == 3 ? Node_Kind::GPU : Node_Kind::CPU;
            z.instance_id = z.zone_key = nodes.size();
            const std::string name = "Zone " + std::to_string(nodes.size());
            std::copy(name.begin(), name.end(), z.event.name_buf.begin());
            z.event.name_size = uint16_t(name.size());
            z.parent = parent;
            z.thread = &root;
            z.begin = begin + i * step, z.end = z.begin + step * 9 / 10, z.duration = z.end - z.begin;
            z.gpu_start = z.begin, z.gpu_stop = z.end, z.gpu_duration = z.duration;
            // Appends at the tail of the parent's child list, so siblings keep their time order.
            if (parent->last_child != nullptr) parent->last_child->next_sibling = &z;
            else parent->first_child = &z;
            parent->last_child = &z;
            add_children(&z, z.begin, z.end, fan);
        }
    }
};

double anchor = 0;

void BM_ProfilerWindow(benchmark::State& state) {
    const bool open = state.range(0) != 0;
    tessel_bench::Ui ui;
    Recorded_Frame recorded;
    fumorant2::Main_Ui main_ui;
    if (open) {
        // Only the open run looks up the "Profiler" window by id and gives it the full 1280 × 720
        // rect before the first frame.
        tessel::Window* w = tessel::get_window_by_id(ui.ctx.get(), tessel::get_id(ui.ctx.get(), "Profiler"), 0);
        w->rect = {0, 0, 1280, 720};
    }
    // The closed run is the anchor, and Arg(0) is registered first, so the open run can report its
    // ratio against it.
    tessel_bench::time_frames(
        state, ui, [&](tessel::Context* c) { fumorant2::profiler_window(c, &main_ui, &recorded.state); }, &anchor,
        !open);
    state.counters["zones"] = double(recorded.nodes.size());
}
BENCHMARK(BM_ProfilerWindow)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
