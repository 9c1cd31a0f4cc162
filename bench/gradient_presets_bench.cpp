// The gradient editor with 400 user presets and the factory grid, every gradient row a hit
// in the shared texture, against a frame of as many plain rectangles in the same layout
// cells ("ratio" is its time over the rectangles'). Target: within 4 times.
// On the "null" renderer back end with the built-in font; no window.

#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "tessel/color_gradient/factory_presets.h"
#include "tessel/color_gradient/presets.h"
#include "tessel/draw.h"
#include "tessel/layout.h"
#include "tessel_bench_ui.h"

namespace {

using color_gradient::Color_Gradient;
using tessel_bench::time_frames;
using tessel_bench::Ui;

constexpr size_t USER_PRESETS = 400;

double rectangles_anchor = 0;

void BM_plain_rectangles(benchmark::State& state) {
    Ui ui;
    if (!ui.ok) return state.SkipWithError("the built-in font did not load");
    const size_t count = USER_PRESETS + tessel_color_gradient::factory_presets.size();
    auto rectangles = [&](tessel::Context* c) {
        std::array<tessel::Unit, 10> columns;
        columns.fill(tessel::Unit::of(tessel::Size_Id::Height));
        tessel::layout_row(c, columns, {}, true);
        for (size_t i = 0; i < count; ++i) tessel::draw_rect(c, tessel::layout_next(c), {uint8_t(i), 80, 160, 255});
    };
    time_frames(state, ui, rectangles, &rectangles_anchor, true);
}
BENCHMARK(BM_plain_rectangles)->Unit(benchmark::kMicrosecond);

void BM_gradient_presets(benchmark::State& state) {
    Ui ui;
    if (!ui.ok) return state.SkipWithError("the built-in font did not load");
    std::vector<Color_Gradient> presets;
    for (size_t i = 0; i < USER_PRESETS; ++i)
        presets.push_back({color_gradient::Color_Space::sRGB,
                           {{{double(i) / USER_PRESETS, 0.2, 0.1, 1}, 0}, {{1, 0.9, 0.5, 1}, 0.5}, {{1, 1, 1, 1}, 1}}});
    Color_Gradient edited = tessel_color_gradient::factory_presets[0];
    tessel::Color_Picker_Config config;
    auto editor = [&](tessel::Context* c) {
        tessel_color_gradient::color_gradient_with_presets(c, "##editor", &edited, &presets, &config);
    };
    time_frames(state, ui, editor, &rectangles_anchor, false);
}
BENCHMARK(BM_gradient_presets)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
