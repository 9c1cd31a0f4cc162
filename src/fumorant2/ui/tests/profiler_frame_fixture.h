#pragma once
// A synthetic profiler frame of two threads, placed in a private profiler's ring as its
// newest frame. Zones have fixed names, times and instance ids and no source location, so
// what is drawn or written from them is the same on every machine.
//
//   thread 7: "Main Loop" (CPU, 0-1 ms) holding "UI: Main" (CPU) and "Render UI" (GPU
//             block) holding "Blit" (GPU block)
//   thread 9: "Worker" (CPU)

#include <algorithm>
#include <deque>
#include <memory>
#include <string_view>

#include "fumorant2/ui/profiler_window.h"

namespace fumorant2 {

struct Synthetic_Frame {
    std::unique_ptr<spanprof::Profiler> profiler = std::make_unique<spanprof::Profiler>();
    std::deque<spanprof::Profile_Node> nodes;
    std::deque<spanprof::Root> roots;
    std::deque<spanprof::Thread_Record> threads;
    spanprof::Profile_Node *main_loop = nullptr, *ui_main = nullptr, *render_ui = nullptr, *blit = nullptr,
                           *worker = nullptr;
    Profiler_Window_State state;

    Synthetic_Frame() {
        state.profiler = profiler.get();
        spanprof::Frame& f = profiler->frames[0];
        f.number = 42;
        f.begin = 0, f.end = f.duration = 1'000'000;
        spanprof::Root* first = root(7);
        main_loop = add(&first->top, "Main Loop", spanprof::Node_Kind::CPU, 0, 1'000'000);
        ui_main = add(main_loop, "UI: Main", spanprof::Node_Kind::CPU, 100'000, 600'000);
        render_ui = add(main_loop, "Render UI", spanprof::Node_Kind::GPU, 600'000, 900'000, 5'000'000, 5'400'000);
        blit = add(render_ui, "Blit", spanprof::Node_Kind::GPU, 650'000, 700'000, 5'100'000, 5'200'000);
        worker = add(&root(9)->top, "Worker", spanprof::Node_Kind::CPU, 200'000, 700'000);
        // The ring's order: the first thread's root first.
        f.roots = first;
        first->next = &roots.back();
    }

    spanprof::Frame& frame() { return profiler->frames[0]; }

    spanprof::Root* root(uint32_t thread_id) {
        spanprof::Thread_Record& t = threads.emplace_back();
        t.thread_id = thread_id;
        spanprof::Root& r = roots.emplace_back();
        r.thread = &t;
        return &r;
    }

    spanprof::Profile_Node* add(spanprof::Profile_Node* parent, std::string_view name, spanprof::Node_Kind kind,
                                int64_t begin, int64_t end, int64_t gpu_start = 0, int64_t gpu_stop = 0) {
        spanprof::Profile_Node& n = nodes.emplace_back();
        n.kind = kind;
        n.instance_id = n.zone_key = 100 + nodes.size();
        std::copy(name.begin(), name.end(), n.event.name_buf.begin());
        n.event.name_size = uint16_t(name.size());
        n.parent = parent;
        n.thread = parent->thread != nullptr ? parent->thread : root_of(parent);
        n.begin = begin, n.end = end, n.duration = end - begin;
        n.gpu_start = gpu_start, n.gpu_stop = gpu_stop, n.gpu_duration = gpu_stop - gpu_start;
        if (parent->last_child != nullptr) parent->last_child->next_sibling = &n;
        else parent->first_child = &n;
        parent->last_child = &n;
        return &n;
    }

    spanprof::Root* root_of(spanprof::Profile_Node* top) {
        for (spanprof::Root& r : roots)
            if (&r.top == top) return &r;
        return nullptr;
    }
};

}  // namespace fumorant2
