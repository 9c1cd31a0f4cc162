// The list mechanics of the toolkit as the editors run them every frame, each size beside
// a tenth of it in the same run ("ratio" is the time of a frame over the small size's):
// - a search checklist frame with the search "emit" over 1,000 and 10,000 names, a tenth
//   of them matching: one match per item, drawing only the rows in view. Target: the
//   large list within 12 times the small one.
// - a selection pass (begin, one update per item, purge) over 500 and 5,000 selected
//   items. Target: within 12 times.
// On the "null" renderer back end with the built-in font; no window.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "runtime/context.h"
#include "tessel/context.h"
#include "tessel/ids.h"
#include "tessel/layout.h"
#include "tessel/renderer/builtin_fonts.h"
#include "tessel/renderer/font.h"
#include "tessel/renderer/renderer.h"
#include "tessel/search.h"
#include "tessel/selection/selection.h"
#include "tessel/state.h"
#include "tessel/style_stack.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// A context on the "null" back end and session with the built-in font in every slot, and
// one full-screen window to build frames in.
struct Ui {
    Ui() {
        const tessel_session::Backend* sessions[] = {&tessel_session::null_backend};
        tessel::Context_Options options;
        options.session = "null";
        options.session_backends = sessions;
        ctx = tessel::create_context(options);
        const tessel_renderer::Backend* backends[] = {&tessel_renderer::null_backend};
        tessel_renderer::Backend_Options backend_options;
        backend_options.backend = "null";
        tessel_renderer::init(&ctx->renderer, backend_options, backends);
        ok = tessel_renderer::init_font_library(&ctx->renderer);
        if (ok) {
            const tessel_renderer::Font_Load_Result font = tessel_renderer::internal_load_font(
                &ctx->renderer, "fonts", "Roboto-Medium.ttf", 12, tessel_renderer::find_builtin_font("Roboto-Medium.ttf"));
            ok = font.ok;
            ctx->style.fonts.fill(font.font);
        }
        ctx->io.window_size = {1280, 720};
        window = tessel::get_window_by_id(ctx.get(), tessel::get_id(ctx.get(), "#bench_window"), 0);
        window->rect = {0, 0, 1280, 720};
        ctx->hover_window = window;
    }
    ~Ui() {
        tessel::fini_context(ctx.get());
        tessel_session::fini(&ctx->session_ctx);
        tessel_renderer::fini(&ctx->renderer);
    }
    // One frame of `build` inside the window.
    template <typename Build>
    void frame(Build build) {
        tessel::Context* c = ctx.get();
        c->current_frame += 1;
        tessel_renderer::reset_draw_list(c->renderer.draw_list.get());
        c->window_stack.push_back(window);
        c->panel_stack.push_back(&window->panel);
        tessel::push_clip_rect(c, window->rect, false, 0);
        tessel::push_layout(c, window->rect, {0, 0});
        build(c);
        c->layout_stack.pop_back();
        tessel::pop_clip_rect(c);
        c->panel_stack.pop_back();
        c->window_stack.pop_back();
        runtime::temp_allocator().free_all();
    }

    std::unique_ptr<tessel::Context> ctx;
    tessel::Window* window = nullptr;
    bool ok = false;
};

// The time of one iteration at the first (smallest) size of each benchmark.
double checklist_anchor = 0, selection_anchor = 0;

void report(benchmark::State& state, double seconds, double* anchor, bool is_anchor) {
    const double per_iteration = seconds / double(state.iterations());
    if (is_anchor) *anchor = per_iteration;
    state.counters["us_per_frame"] = per_iteration * 1e6;
    if (*anchor > 0) state.counters["ratio"] = per_iteration / *anchor;
}

void BM_checklist_frame(benchmark::State& state) {
    Ui ui;
    if (!ui.ok) return state.SkipWithError("the built-in font did not load");
    const char* kinds[] = {"Emitter", "Collider", "Force", "Source", "Field", "Trail", "Burst", "Shape", "Light", "Mask"};
    std::vector<tessel::Checklist_Item> items;
    for (int64_t i = 0; i < state.range(0); ++i)
        items.push_back({"Smoke " + std::string(kinds[i % 10]) + " " + std::to_string(i), false});
    *tessel::get_state_object_by_id<std::string>(ui.ctx.get(), tessel::hash_label(tessel::FNV_OFFSET_BASIS, "#search_text")) =
        "emit";

    ui.frame([&](tessel::Context* c) { tessel::search_checklist(c, items); });
    const auto start = Clock::now();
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

    const auto start = Clock::now();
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
