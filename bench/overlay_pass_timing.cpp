/*
 * Times the viewport's four overlay passes over one overlay's drawing and sets up the fixed camera
 * that the overlay benchmarks view their scenes from. time_overlay_passes makes its own render
 * target for each call and frees it before returning, so callers only need the prepared
 * overlay::Context.
 */
#include "overlay_pass_timing.h"

#include <epoxy/gl.h>

#include <chrono>

#include "fumorant2/overlay/overlay_render.h"
#include "fumorant2/renderer/overlay_passes.h"
#include "fumorant2/renderer/renderer_state.h"

double time_overlay_passes(benchmark::State& state, overlay::Context& overlay, int32_t size) {
    // The target is sized to the benchmark's square size and is destroyed once the timing loop
    // ends.
    auto target = renderer::renderer_state_create(size, size);
    // The drawing is taken once, outside the loop, so every iteration renders the same data and
    // only rendering is timed.
    const renderer::Overlay_Drawing drawing = overlay::drawing(overlay);
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int32_t pass = 0; pass < 4; ++pass) renderer::render_overlay(*target, &drawing, {0, 0, size, size}, pass);
        // Without this wait the clock would stop when the commands are submitted, before the GPU
        // has run them.
        glFinish();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    renderer::renderer_state_destroy(std::move(target));
    // If the loop ran no iterations, 0 is returned instead of dividing by zero.
    return state.iterations() > 0 ? seconds / double(state.iterations()) : 0;
}

void look_along_y(overlay::Context& overlay, double distance) {
    const double t = 0.5773502691896258, n = 0.1, f = 10000, d = distance;
    overlay.camera_position = {0, -d, 0};
    overlay.camera_forward = {0, 1, 0};
    overlay.camera_right = {1, 0, 0};
    overlay.camera_up = {0, 0, 1};
    overlay.field_of_view = 60;
    const overlay::Mat4 view = {1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, -d, 1};
    const overlay::Mat4 projection = {1 / t, 0, 0, 0, 0, 1 / t, 0, 0, 0, 0, -(f + n) / (f - n), -1,
                                      0, 0, -2 * f * n / (f - n), 0};
    // The camera sits at (0, −d, 0), with near plane 0.1 and far plane 10000.
    overlay.view_projection = overlay::multiply(projection, view);
}
