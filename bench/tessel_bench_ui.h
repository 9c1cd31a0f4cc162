#pragma once
// What the toolkit benchmarks share: one full-screen window on the "null" renderer back
// end and session with the built-in font in every slot, frames built inside it, and the
// report of a frame's time beside the anchor size's.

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

using Bench_Clock = std::chrono::steady_clock;

inline double seconds_since(Bench_Clock::time_point start) {
    return std::chrono::duration<double>(Bench_Clock::now() - start).count();
}

// Sets "us_per_frame" and "ratio", the time of one iteration over `*anchor`; the anchor
// size's run stores its own time there.
inline void report(benchmark::State& state, double seconds, double* anchor, bool is_anchor) {
    const double per_iteration = seconds / double(state.iterations());
    if (is_anchor) *anchor = per_iteration;
    state.counters["us_per_frame"] = per_iteration * 1e6;
    if (*anchor > 0) state.counters["ratio"] = per_iteration / *anchor;
}

struct Bench_Ui {
    Bench_Ui() {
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
    ~Bench_Ui() {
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
