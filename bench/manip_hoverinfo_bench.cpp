// Hover picking of 32 gizmos in Rotate mode against the same 32 in Move mode ("ratio" is
// the time of a Rotate frame over a Move frame measured in the same run): a rotate gizmo
// samples its three rings for the full-ring test and solves three tori, a move gizmo tests
// capped cones and triangles. Target: within 10 times. No GL and no window.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

#include "fumorant2/overlay/overlay_manipulate.h"

namespace {

double move_anchor = 0;

// 32 gizmos on a grid before a camera on +z, the mouse on the middle one.
overlay::Context scene(overlay::Manip_Mode mode) {
    overlay::Context o;
    o.mode = mode;
    o.camera_position = {0, 0, 20};
    o.camera_forward = {0, 0, -1};
    o.camera_right = {1, 0, 0};
    o.camera_up = {0, 1, 0};
    o.field_of_view = 60;
    o.size_factor = 1;
    const double t = 1 / std::tan(3.14159265358979 / 6), aspect = 1280.0 / 720, n = 0.1, f = 10000;
    // Projection times the view from +z: x and y scaled, z from -20 onwards.
    o.view_projection = {t / aspect, 0, 0, 0, 0, t, 0, 0, 0, 0, -(f + n) / (f - n), -1,
                         0, 0, -(f + n) / (f - n) * -20 - 2 * f * n / (f - n), 20};
    overlay::set_manip_count(o.manips, 32);
    for (size_t i = 0; i < o.manips.size(); ++i) {
        o.manips[i].position = {double(i % 8) - 3.5, double(i / 8) - 1.5, 0};
        o.manips[i].rotation = {0, 0, 0, 1};
    }
    return o;
}

void BM_get_manip_hoverinfo(benchmark::State& state) {
    const auto mode = overlay::Manip_Mode(state.range(0));
    overlay::Context o = scene(mode);
    const overlay::Manip_Input input{.mouse = {640, 360}, .hot_id = 1};
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        overlay::get_manip_hoverinfo(o, 1, {0, 0, 1280, 720}, input);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(o.manips.data());
    }
    const double mean = seconds / double(state.iterations());
    if (mode == overlay::Manip_Mode::Move) move_anchor = mean;
    if (move_anchor > 0) state.counters["ratio"] = mean / move_anchor;
}
BENCHMARK(BM_get_manip_hoverinfo)
    ->ArgName("mode")
    ->Arg(int64_t(overlay::Manip_Mode::Move))
    ->Arg(int64_t(overlay::Manip_Mode::Rotate))
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
