#pragma once
// A small curve given as points, two parallel arrays of positions and values in 0..1 and an
// interpolation type, drawn as a line graph of 256 samples four rows high. A click on empty
// space adds a point and drags it, a point drags, a double click or Delete removes one
// (never the last), and the menu resets or flips the curve. The arrays are edited in place
// and never reordered; the drawing sorts a copy.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "tessel/context.h"

namespace value_curve {

inline constexpr size_t SAMPLE_COUNT = 256;

struct Value_Curve_State {
    int64_t selected = -1;
    // x = 2 (j / 255) - 1, y = 2 value - 1: ready for the line graph.
    std::array<std::array<double, 2>, SAMPLE_COUNT> samples{};
    uint64_t hash = 0;
    bool sampled = false;
};

// `interpolation` is a graph::Curve_Interpolation; any other value draws 0 between points.
void value_curve(tessel::Context* ctx, std::string_view label, std::vector<double>& positions,
                 std::vector<double>& values, uint8_t interpolation);

// The straight ramp from (0, 0) to (1, 1).
void reset_points(std::vector<double>& positions, std::vector<double>& values);

// Samples the points (sorted by position) into the state.
void update_curve_values(Value_Curve_State* state, const std::vector<double>& positions,
                         const std::vector<double>& values, uint8_t interpolation);

}  // namespace value_curve
