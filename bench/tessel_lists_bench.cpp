// The list mechanics of the toolkit as the editors run them every frame, each size beside
// a tenth of it in the same run ("ratio" is the time of a frame over the small size's):
// - a search checklist frame with the search "emit" over 1,000 and 10,000 names, a tenth
//   of them matching: one match per item, drawing only the rows in view. Target: the
//   large list within 12 times the small one.
// - a selection pass (begin, one update per item, purge) over 500 and 5,000 selected
//   items. Target: within 12 times.
// On the "null" renderer back end with the built-in font; no window.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "tessel/context.h"
#include "tessel/ids.h"
#include "tessel/search.h"
#include "tessel/selection/selection.h"
#include "tessel/state.h"
#include "tessel_bench_ui.h"

namespace {

// The time of one iteration at the first (smallest) size of each benchmark.
double checklist_anchor = 0, selection_anchor = 0;

void BM_checklist_frame(benchmark::State& state) {
    Bench_Ui ui;
    if (!ui.ok) return state.SkipWithError("the built-in font did not load");
    const char* kinds[] = {"Emitter", "Collider", "Force", "Source", "Field", "Trail", "Burst", "Shape", "Light", "Mask"};
    std::vector<tessel::Checklist_Item> items;
    for (int64_t i = 0; i < state.range(0); ++i)
        items.push_back({"Smoke " + std::string(kinds[i % 10]) + " " + std::to_string(i), false});
    *tessel::get_state_object_by_id<std::string>(ui.ctx.get(), tessel::hash_label(tessel::FNV_OFFSET_BASIS, "#search_text")) =
        "emit";

    ui.frame([&](tessel::Context* c) { tessel::search_checklist(c, items); });
    const auto start = Bench_Clock::now();
    for (auto _ : state) ui.frame([&](tessel::Context* c) { tessel::search_checklist(c, items); });
    report(state, seconds_since(start), &checklist_anchor, state.range(0) == 1'000);
}
BENCHMARK(BM_checklist_frame)->ArgName("items")->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMicrosecond);

void BM_selection_pass(benchmark::State& state) {
    tessel::Context_Options options;
    options.session = "null";
    const tessel_session::Backend* sessions[] = {&tessel_session::null_backend};
    options.session_backends = sessions;
    std::unique_ptr<tessel::Context> ctx = tessel::create_context(options);
    selection::Selection<uint64_t> s;
    const auto n = uint64_t(state.range(0));
    for (uint64_t key = 0; key < n; ++key) selection::select(&s, key);

    const auto start = Bench_Clock::now();
    for (auto _ : state) {
        selection::begin_items(ctx->io, &s);
        for (uint64_t key = 0; key < n; ++key) selection::update_item(ctx.get(), &s, key, {int32_t(key), 0, 10, 10});
        selection::purge_untouched_items(&s);
    }
    report(state, seconds_since(start), &selection_anchor, state.range(0) == 500);
    if (s.selected.size() != n) state.SkipWithError("the pass lost selected items");
    tessel::fini_context(ctx.get());
    tessel_session::fini(&ctx->session_ctx);
}
BENCHMARK(BM_selection_pass)->ArgName("items")->Arg(500)->Arg(5'000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
