/*
 * Tests value_curve. The sampling tests cover each interpolation, unsorted points, coincident
 * points and points outside 0..1. The widget tests drive a harness frame by frame to add, drag and
 * delete points and to check that only changed inputs resample. The fixture keeps the arrays and
 * the interpolation type between frames, and fetches the widget's state through the same id chain
 * the widget uses.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "graph/value_kind.h"
#include "tessel/harness/harness.h"
#include "tessel/ids.h"
#include "tessel/layout.h"
#include "tessel/state.h"
#include "tessel/value_curve/value_curve.h"

namespace {

using graph::Curve_Interpolation;
using tessel::Mouse_Button;
using value_curve::Value_Curve_State;

// The sample values (0..1) of points under an interpolation.
std::vector<double> sampled(std::vector<double> positions, std::vector<double> values, Curve_Interpolation type) {
    Value_Curve_State state;
    value_curve::update_curve_values(&state, positions, values, uint8_t(type));
    std::vector<double> out;
    // Samples store y in -1..1; this maps them back to 0..1.
    for (const auto& s : state.samples) out.push_back((s[1] + 1) / 2);
    return out;
}

TEST(Value_Curve, Sampling) {
    // A single point makes every sample its value, both before it and after it.
    for (double v : sampled({0.5}, {0.2}, Curve_Interpolation::Linear)) EXPECT_NEAR(v, 0.2, 1e-12);

    const std::vector<double> step = sampled({0, 1}, {0, 1}, Curve_Interpolation::Constant);
    // Constant holds 0 up to sample 254; only sample 255, at position 1, reaches the second point.
    for (size_t j = 0; j < 255; ++j) EXPECT_EQ(step[j], 0) << j;
    EXPECT_EQ(step[255], 1);

    const std::vector<double> ramp = sampled({1, 0}, {1, 0}, Curve_Interpolation::Linear);
    // Points given in descending order still give the ramp, because sampling sorts a copy.
    for (size_t j = 0; j < 256; ++j) EXPECT_NEAR(ramp[j], j / 255.0, 1e-12) << "sorted first: " << j;

    const std::vector<double> cosine = sampled({0, 1}, {0, 1}, Curve_Interpolation::Cosine);
    // Sample 64 lies at u = 64/255 of the one segment.
    EXPECT_NEAR(cosine[64], (1 - std::cos(M_PI * 64 / 255)) / 2, 1e-12);

    // Catmull-Rom through evenly spaced points on a line stays on the line.
    const std::vector<double> cubic = sampled({0, 0.25, 0.5, 0.75, 1}, {0, 0.25, 0.5, 0.75, 1}, Curve_Interpolation::Cubic);
    // The outer segments stand in the end value for a missing neighbour and bend, so only samples
    // inside 0.25..0.75, 64..191, are checked.
    for (size_t j = 70; j < 190; ++j) EXPECT_NEAR(cubic[j], j / 255.0, 1e-9) << j;

    // Two points at one position, exactly on a sample: the later value, no NaN.
    for (Curve_Interpolation type : {Curve_Interpolation::Constant, Curve_Interpolation::Linear,
                                     Curve_Interpolation::Cosine, Curve_Interpolation::Cubic}) {
        const std::vector<double> twin = sampled({0, 0.2, 0.2, 1}, {0, 0.3, 0.7, 1}, type);
        for (size_t j = 0; j < 256; ++j) ASSERT_FALSE(std::isnan(twin[j])) << j;
        // Sample 51 lies at 0.2: the coincident pair gives its later value there, and the next
        // segment starts at 0.7.
        EXPECT_EQ(twin[51], 0.7);
    }
    // Points beyond 0..1 (from a file) stay inside the table.
    for (double v : sampled({-3, 7}, {0.5, 0.5}, Curve_Interpolation::Linear)) EXPECT_NEAR(v, 0.5, 1e-12);
}

class Value_Curve_Widget : public ::testing::Test {
protected:
    // 255 px wide, so positions map directly to the 256 samples.
    static constexpr tessel::Rect CELL{100, 100, 255, 40};  // the graph is four rows: 160 high
    void frame(tessel_harness::Frame_Input input) {
        h.begin_frame(input);
        // Set after begin_frame so it applies to the frame the widget sees.
        h.ctx()->io.click_count = click_count;
        tessel::queue_rect(h.ctx(), CELL);
        value_curve::value_curve(h.ctx(), "##life", positions, values, type);
        // Matches the widget's ids: the label pushed raw, then "##value_curve_ctx" hashed under
        // it.
        state = tessel::get_state_object_by_id<Value_Curve_State>(
            h.ctx(), tessel::hash_label(tessel::hash_label(tessel::id_seed(h.ctx()), "##life"), "##value_curve_ctx"));
        h.end_frame();
    }
    // Two hover frames let the handle become hot before the press and release.
    void click(std::array<int32_t, 2> at) {
        frame({.mouse_pos = at});
        frame({.mouse_pos = at});
        frame({.mouse_pos = at, .pressed = {Mouse_Button::Left}});
        frame({.mouse_pos = at, .released = {Mouse_Button::Left}});
    }
    // Inside the graph even at its edges, where the handles are cut off.
    std::array<int32_t, 2> at(double x, double y) { return {CELL.x + int32_t(x * 254), CELL.y + int32_t((1 - y) * 159)}; }

    tessel_harness::Harness h;
    std::vector<double> positions, values;
    uint8_t type = uint8_t(Curve_Interpolation::Linear);
    int64_t click_count = 1;
    Value_Curve_State* state = nullptr;
};

TEST_F(Value_Curve_Widget, AddDragAndDeletePoints) {
    frame({});
    EXPECT_EQ(positions, (std::vector<double>{0, 1})) << "an empty curve becomes the ramp";
    EXPECT_EQ(values, (std::vector<double>{0, 1}));

    frame({.mouse_pos = at(0.5, 0.25)});
    // A press on empty space adds a point, and holding it drags that new point.
    frame({.mouse_pos = at(0.5, 0.25), .pressed = {Mouse_Button::Left}});
    frame({.mouse_pos = at(0.6, 0.75), .down = {Mouse_Button::Left}});
    frame({.mouse_pos = at(0.6, 0.75), .released = {Mouse_Button::Left}});
    ASSERT_EQ(positions.size(), 3u);
    EXPECT_NEAR(positions[2], 0.6, 0.01) << "added last and dragged, not sorted in";
    EXPECT_NEAR(values[2], 0.75, 0.01);
    EXPECT_EQ(state->selected, 2);
    // Sample 153 is 0.6 × 255, where the dragged point now lies.
    EXPECT_NEAR((state->samples[153][1] + 1) / 2, 0.75, 0.01) << "sampled again";

    click_count = 2;
    // A double click on the point at (0, 0) deletes index 0, and the last point takes its slot.
    click(at(0, 0));
    ASSERT_EQ(positions.size(), 2u);
    EXPECT_NEAR(positions[0], 0.6, 0.01) << "the last point moved into the deleted one's slot";
    EXPECT_EQ(positions[1], 1);
    // Deleting the point at (1, 1) leaves one; the next double clicks on it change nothing.
    click(at(1, 1));
    click(at(positions[0], values[0]));
    ASSERT_EQ(positions.size(), 1u);
    click(at(positions[0], values[0]));
    EXPECT_EQ(positions.size(), 1u) << "the only point stays";
}

TEST_F(Value_Curve_Widget, OnlyChangedInputsResample) {
    positions = {0, 1};
    values = {0, 1};
    frame({});
    // Resampling overwrites the table; the second frame, with equal inputs, must keep the marker.
    state->samples[10][1] = 5;  // a marker: survives as long as nothing is resampled
    frame({});
    EXPECT_EQ(state->samples[10][1], 5);
    type = uint8_t(Curve_Interpolation::Constant);
    frame({});
    // A changed type resamples: Constant holds value 0 before the last point, stored as -1.
    EXPECT_EQ(state->samples[10][1], -1);
}

}  // namespace
