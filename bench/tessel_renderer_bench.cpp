// Writing and sorting one UI frame of 50,000 quads: ten windows drawn in an order
// other than their z-order, with a textured quad every 100 to split the runs. Sorting
// should cost no more than writing.

#include <benchmark/benchmark.h>

#include "tessel/renderer/primitives.h"
#include "tessel/renderer/renderer.h"

namespace {

using namespace tessel_renderer;

// 50,000 quads over 10 windows gives 5,000 per window.
constexpr int QUADS = 50'000;
constexpr int WINDOWS = 10;

struct Frame {
    Frame() {
        const Backend* tables[] = {&null_backend};
        Backend_Options options;
        options.backend = "null";
        init(&renderer, options, tables);
    }
    ~Frame() { fini(&renderer); }

    void write() {
        Draw_List* list = renderer.draw_list.get();
        reset_draw_list(list);
        for (int w = 0; w < WINDOWS; ++w) {
            // `(w * 7) % 10` gives 0, 7, 4, 1, 8, 5, 2, 9, 6, 3: each value once, because 7 and 10
            // share no factor, and never in ascending order.
            add_draw_command_on_change(list, (w * 7) % WINDOWS);
            for (int i = 0; i < QUADS / WINDOWS; ++i) {
                // 200 quads per row at a 5-pixel pitch, so each window's 5,000 quads fill 25 rows.
                Vec2 position{float(i % 200) * 5, float(i / 200) * 5};
                // Every hundredth quad (i = 99, 199, …) is textured: 50 per window, 500 per frame,
                // each breaking the run of plain quads.
                if (i % 100 == 99) {
                    add_rect_textured(&renderer, 2, position, {4, 4}, {0, 0}, {1, 1}, {255, 255, 255, 255});
                } else {
                    // The colour bytes wrap `i` modulo 256.
                    add_rect(&renderer, position, {4, 4}, {uint8_t(i), uint8_t(w), 0, 255});
                }
            }
        }
    }

    Renderer renderer;
};

void BM_write_frame(benchmark::State& state) {
    Frame frame;
    for (auto _ : state) {
        frame.write();
        benchmark::DoNotOptimize(frame.renderer.draw_list->vertex_len);
    }
    state.SetItemsProcessed(state.iterations() * QUADS);
}
BENCHMARK(BM_write_frame)->Unit(benchmark::kMicrosecond);

void BM_sort_frame(benchmark::State& state) {
    Frame frame;
    frame.write();
    Draw_List* list = frame.renderer.draw_list.get();
    // Copies the unsorted commands once, and restores them outside the timed span, so every
    // iteration sorts the same input.
    const std::vector<Draw_Command> written = list->commands;
    for (auto _ : state) {
        state.PauseTiming();
        list->commands = written;
        state.ResumeTiming();
        sort_draw_commands(list);
        benchmark::DoNotOptimize(list->sorted_vertex_buffer[0]);
    }
    state.SetItemsProcessed(state.iterations() * QUADS);
}
BENCHMARK(BM_sort_frame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
