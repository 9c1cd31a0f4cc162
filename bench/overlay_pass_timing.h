#pragma once
// The timing loop shared by the overlay benchmarks: the viewport's four overlay passes over
// a prepared overlay's drawing, on a fresh size × size render target.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "fumorant2/overlay/overlay_context.h"

// The overlay's camera `distance` from the origin on −y, looking along +y with z up, 60°
// across, as the viewport hands it over.
void look_along_y(overlay::Context& overlay, double distance);

// Mean seconds of one run of all four passes; glFinish is inside the timing so the GPU's
// work counts, not only the submission.
double time_overlay_passes(benchmark::State& state, overlay::Context& overlay, int32_t size);
