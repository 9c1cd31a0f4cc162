// The home screen's Presets grid of 300 cards in a 1280 x 720 window, where about ten can
// be seen, against a grid of ten ("ratio" is the time of a frame over the ten cards'
// frame). Cards below the view only take their place in the grid, unless a search or a
// tag chip has to filter them. Target: within 2 times.
// On the "null" renderer back end with the built-in font, the placeholder on every card.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "tessel/home_screen/home_screen.h"
#include "tessel/home_screen/item_grid.h"
#include "tessel_bench_ui.h"

namespace {

double grid_anchor = 0;

void BM_presets_grid_frame(benchmark::State& state) {
    tessel_bench::Ui ui;
    if (!ui.ok) return state.SkipWithError("the built-in font did not load");
    tessel_home_screen::Context home;
    for (int64_t i = 0; i < state.range(0); ++i)
        tessel_home_screen::add_project_item(&home, tessel_home_screen::Item_Kind::Preset,
                                             "exe://presets_1_1_0/preset_" + std::to_string(i) + ".fumo");
    auto grid = [&](tessel::Context* c) { tessel_home_screen::item_grid(c, &home, home.items, -1); };
    tessel_bench::time_frames(state, ui, grid, &grid_anchor, state.range(0) == 10);
    tessel_home_screen::deinit_context(&home);
}
BENCHMARK(BM_presets_grid_frame)->ArgName("cards")->Arg(10)->Arg(300)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
