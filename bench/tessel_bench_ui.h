#pragma once
// What the toolkit's benchmarks share: a UI context on the "null" renderer back end and
// session with the built-in font in every slot, one full-screen window to build frames in,
// and the report of a size's time against its anchor (the smallest size) in the same run.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "runtime/context.h"
#include "tessel/context.h"
#include "tessel/ids.h"
#include "tessel/layout.h"
#include "tessel/renderer/builtin_fonts.h"
#include "tessel/renderer/font.h"
#include "tessel/renderer/renderer.h"
#include "tessel/state.h"
#include "tessel/style_stack.h"

namespace tessel_bench {

using Clock = std::chrono::steady_clock;

inline double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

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
    // One frame of `build` inside the window, at the clock's time.
    template <typename Build>
    void frame(Build build) {
        tessel::Context* c = ctx.get();
        c->current_frame += 1;
        c->current_time = tessel::now(c);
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

// The time of one iteration as "us_per_frame" and, once the anchor ran, as a "ratio" to it.
inline void report(benchmark::State& state, double seconds, double* anchor, bool is_anchor) {
    const double per_iteration = seconds / double(state.iterations());
    if (is_anchor) *anchor = per_iteration;
    state.counters["us_per_frame"] = per_iteration * 1e6;
    if (*anchor > 0) state.counters["ratio"] = per_iteration / *anchor;
}

// Frames of `build` in the window, timed after one frame to warm up, reported against the anchor.
template <typename Build>
void time_frames(benchmark::State& state, Ui& ui, Build build, double* anchor, bool is_anchor) {
    ui.frame(build);
    const auto start = Clock::now();
    for (auto _ : state) ui.frame(build);
    report(state, seconds_since(start), anchor, is_anchor);
}

}  // namespace tessel_bench
