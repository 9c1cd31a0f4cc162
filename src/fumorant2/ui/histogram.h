#pragma once
// The inspector's voxel histogram: how the voxels of the simulated volume spread over one
// of the four advected channels (0 density, 1 temperature, 2 fuel, 3 flames). Counting
// and the chart image are compute passes of the simulator run while the UI frame is
// built; the widget lays out the chart, zooms it by dragging, offers a reset button and a
// "Log Y" switch, and draws a value axis under it.

#include <array>
#include <cstdint>
#include <string>

#include "tessel/context.h"

namespace fumorant2 {

struct Main_Ui;

inline constexpr int32_t HISTOGRAM_CHANNELS = 4;
inline constexpr int32_t HISTOGRAM_BINS = 100;
inline constexpr int32_t HISTOGRAM_WIDTH = 512, HISTOGRAM_HEIGHT = 128;  // chart texels

// Bin widths and vertical scales of the four channels under their zooms (decades, x and
// y); the factor 10^zoom never goes below 0.001.
struct Histogram_Scales {
    std::array<double, HISTOGRAM_CHANNELS> bin_width{};
    std::array<double, HISTOGRAM_CHANNELS> y_scale{};
};
Histogram_Scales histogram_scales(const std::array<std::array<double, 2>, HISTOGRAM_CHANNELS>& zoom);

// The axis under a chart of bins `bin_width` wide: a tick every `spacing` value units,
// every `every`-th of them labelled.
struct Histogram_Axis_Step {
    double spacing = 0;
    int32_t every = 0;
};
Histogram_Axis_Step histogram_axis_step(double bin_width);
// A tick's label: "%.1fK" from 1000, then "%.0f", "%.1f", "%.2f" and "%.3f" below 100, 10, 1.
std::string histogram_tick_label(double value);

// Counts `channel` of the simulator's volume and draws it; `bounds` (value units) is what
// the caller counts as in range. Without a simulator on `ui` the chart is left as it was.
void ui_histogram(tessel::Context* ctx, const Main_Ui* ui, int32_t channel, std::array<double, 2> bounds);

// The GL name of the counter buffer of the context's histograms (400 u32, channel i at
// i × 100); 0 before a histogram was shown.
uint32_t histogram_counter_buffer(tessel::Context* ctx);

}  // namespace fumorant2
