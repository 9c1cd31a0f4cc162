// A dropdown's open popup with the search "sm" typed into it, as a user filters a long
// list of node types: every frame matches and ranks every item and draws the matches.
// 2,000 items against 200 ("ratio" is the time of a frame over the 200 items' frame).
// Target: within 15 times. On the "null" renderer back end with the built-in font.

#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <vector>

#include "tessel/dropdown.h"
#include "tessel/ids.h"
#include "tessel/popup.h"
#include "tessel_bench_ui.h"

namespace {

double popup_anchor = 0;

void BM_dropdown_search_frame(benchmark::State& state) {
    tessel_bench::Ui ui;
    if (!ui.ok) return state.SkipWithError("the built-in font did not load");
    const char* kinds[] = {"Smoke", "Shape: Sphere", "Fire", "Camera", "Simulation", "Emitter", "Noise", "Force"};
    std::vector<std::string> names;
    for (int64_t i = 0; i < state.range(0); ++i) names.push_back(std::string(kinds[i % 8]) + " " + std::to_string(i));
    const std::vector<std::string_view> items(names.begin(), names.end());
    int64_t selected = 3;
    auto dropdown = [&](tessel::Context* c) {
        tessel::dropdown(c, "##node_type", &selected, items, tessel::Unit::px(0), 0);
    };

    // Opened as a press on the button would, then "s" and "m" typed, one frame each.
    ui.frame([&](tessel::Context* c) {
        tessel::push_id_raw(c, "##node_type");
        tessel::toggle_popup(c, "#dropdown");
        tessel::pop_id(c);
        dropdown(c);
    });
    for (const auto& [key, letter] : {std::pair{tessel::Key::S, U's'}, std::pair{tessel::Key::M, U'm'}}) {
        ui.ctx->io.key_pressed.add(key);
        ui.ctx->io.text = {letter};
        ui.frame(dropdown);
        ui.ctx->io.key_pressed.clear();
        ui.ctx->io.text.clear();
    }
    if (selected != 0) return state.SkipWithError("typing did not select the best match, \"Smoke 0\"");

    tessel_bench::time_frames(state, ui, dropdown, &popup_anchor, state.range(0) == 200);
}
BENCHMARK(BM_dropdown_search_frame)->ArgName("items")->Arg(200)->Arg(2'000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
