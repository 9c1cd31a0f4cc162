// The voxel histogram's chart frame: bin widths under the zoom, the value axis, dragging
// to zoom and the reset button. The GPU passes are in histogram_gl_test.cpp.

#include "fumorant2/ui/histogram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fumorant2/ui/tests/left_click.h"
#include "tessel/harness/harness.h"
#include "tessel/ids.h"
#include "tessel/layout.h"

namespace fumorant2 {
namespace {

TEST(Histogram_Axis, TickSpacingLabelsAndTheirValues) {
    struct Case {
        const char* name;
        double bin_width;
        double spacing;
        int32_t every;
    };
    // Each case gives a bin width and the spacing and `every` that histogram_axis_step must return
    // for it.
    const Case cases[] = {
        {"density at zoom 0", 0.01, 0.1, 5},
        {"temperature at zoom 0", 100, 1000, 5},
        {"r = 2", 0.02, 0.2, 5},
        {"r = 5", 0.05, 0.5, 4},
        {"r between 5 and 10", 0.08, 0.5, 4},
        // ln(1000) / 2.302585092994046 falls a hair below 3: the decade below, r = 10.
        {"B = 1000", 1000, 5000, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Histogram_Axis_Step step = histogram_axis_step(c.bin_width);
        EXPECT_DOUBLE_EQ(step.spacing, c.spacing);
        EXPECT_EQ(step.every, c.every);
    }
    // Labels keep three significant digits and turn thousands into K, so 5000 becomes "5.0K" and
    // 99.9 stays "99.9".
    const std::pair<double, std::string_view> labels[] = {{0, "0.000"},   {0.5, "0.500"}, {1, "1.00"},
                                                          {25, "25.0"},   {500, "500"},   {5000, "5.0K"},
                                                          {1000, "1.0K"}, {99.9, "99.9"}};
    for (const auto& [value, text] : labels) EXPECT_EQ(histogram_tick_label(value), text) << value;
}

TEST(Histogram_Axis, ZoomNarrowsTheBinsDownToAThousandth) {
    std::array<std::array<double, 2>, HISTOGRAM_CHANNELS> zoom{};
    Histogram_Scales s = histogram_scales(zoom);
    EXPECT_EQ(s.bin_width, (std::array<double, 4>{0.01, 100, 0.01, 0.01}));
    EXPECT_EQ(s.y_scale, (std::array<double, 4>{1, 1, 1, 1}));
    // The first zoom value scales the bin width by 10^-z and the second scales y_scale by 10^z:
    // {1, 2} gives 0.01 to 0.001 and a scale of 100, and {-3, -3} gives 100 to 100000.
    zoom[0] = {1, 2};
    zoom[1] = {-3, -3};
    zoom[2] = {-7, -40};
    s = histogram_scales(zoom);
    EXPECT_DOUBLE_EQ(s.bin_width[0], 0.001);
    EXPECT_DOUBLE_EQ(s.y_scale[0], 100);
    EXPECT_DOUBLE_EQ(s.bin_width[1], 100000);
    // For {-7, -40} the width stops at 0.01 * 1000 = 10, and y_scale stops at 0.001.
    EXPECT_DOUBLE_EQ(s.bin_width[2], 10) << "the factor stops at 0.001";
    EXPECT_DOUBLE_EQ(s.y_scale[2], 0.001);
}


// The widget alone at the top of the harness's window, without a simulator.
class Histogram_Widget : public ::testing::Test {
protected:
    void frame(int32_t channel, const tessel_harness::Frame_Input& input = {.mouse_pos = {-10, -10}}) {
        tessel::Context* ctx = h.ctx();
        ctx->lookup.active = true;
        h.begin_frame(input);
        // A pending hover window is promoted before the widget draws, so hover checks see this
        // window as hovered in the same frame.
        if (ctx->pending_hover_window != nullptr) ctx->hover_window = ctx->pending_hover_window;
        ctx->pending_hover_window = nullptr;
        const tessel::Unit fill[] = {tessel::Unit::fill()};
        tessel::layout_row(ctx, fill, {}, true);
        // The seed is taken inside the row, as the base that the widget's ids hash from; reset_id
        // depends on it.
        seed = tessel::id_seed(ctx);
        const tessel::Rect cell = tessel::layout_next(ctx);
        tessel::queue_rect(ctx, cell);
        origin = {cell.x, cell.y};
        spacing = ctx->style.size(tessel::Size_Id::Spacing_X);
        // A null UI means the widget draws without counts or a simulator.
        ui_histogram(ctx, nullptr, channel, {0, 1});
        texts.clear();
        for (const tessel::Lookup_Item& item : ctx->lookup.items)
            if (item.type == tessel::Lookup_Item_Type::Text) texts.emplace_back(item.str);
        h.end_frame();
    }
    bool shows(std::string_view text) const { return std::find(texts.begin(), texts.end(), text) != texts.end(); }
    // Drags the chart by `dx` pixels in one move.
    void drag(int32_t channel, int32_t dx) {
        // 100 pixels right and 60 down from the cell's corner lies inside the chart.
        const std::array<int32_t, 2> at{origin[0] + 100, origin[1] + 60};
        frame(channel, {.mouse_pos = at});
        frame(channel, {.mouse_pos = at});
        frame(channel, {.mouse_pos = at, .pressed = {tessel::Mouse_Button::Left}});
        frame(channel, {.mouse_pos = {at[0] + dx, at[1]}, .down = {tessel::Mouse_Button::Left}});
        frame(channel, {.mouse_pos = {at[0] + dx, at[1]}, .released = {tessel::Mouse_Button::Left}});
    }
    uint64_t reset_id() const {
        // This repeats the id chain from the seed through "#voxel_histograms" and "#density" to
        // "##reset", so it matches only channel 0's button.
        const uint64_t channel_scope = tessel::hash_label(tessel::hash_label(seed, "#voxel_histograms"), "#density");
        return tessel::hash_label(channel_scope, "##reset");
    }
    // The button sits just past the chart's right edge and the spacing; the 11 and 8 offsets fall
    // inside it.
    std::array<int32_t, 2> reset_button() const { return {origin[0] + HISTOGRAM_WIDTH + spacing + 11, origin[1] + 8}; }
    // Whether the reset button takes the hover.
    bool reset_enabled() {
        frame(0, {.mouse_pos = reset_button()});
        frame(0, {.mouse_pos = reset_button()});
        // The reset button counts as enabled only when hovering it gives the hover to its id.
        return h.ctx()->hover_id == reset_id();
    }

    tessel_harness::Harness h;
    std::vector<std::string> texts;
    uint64_t seed = 0;
    std::array<int32_t, 2> origin{};
    int32_t spacing = 0;
};

TEST_F(Histogram_Widget, AxisLabelsAtZoomZero) {
    frame(0);
    EXPECT_TRUE(shows("0.000"));
    EXPECT_TRUE(shows("0.500"));
    // At zoom 0, 100 bins of 0.01 span 0 to 1, so a tick at 1.00 would sit on the right edge and
    // is not drawn.
    EXPECT_FALSE(shows("1.00")) << "the last tick stops short of the right edge";
    EXPECT_TRUE(shows("Log Y"));
    frame(1);
    EXPECT_TRUE(shows("0.000"));
    EXPECT_TRUE(shows("5.0K"));
}

TEST_F(Histogram_Widget, DraggingZoomsUntilThreeDecadesAndResetReturns) {
    frame(0);
    EXPECT_FALSE(reset_enabled()) << "at rest";
    // Each 1000 pixels dragged left widens the bins by a decade, so 0.01 becomes 1.
    drag(0, -2000);  // two decades: bins of 1
    EXPECT_TRUE(shows("50.0")) << ::testing::PrintToString(texts);
    EXPECT_TRUE(reset_enabled());
    // 1500 more pixels would pass three decades, so the bins stop at 10 and stay there under
    // further drags.
    drag(0, -1500);  // past three decades: bins of 10
    EXPECT_TRUE(shows("500"));
    drag(0, -5000);
    EXPECT_TRUE(shows("500")) << "further left changes nothing";
    EXPECT_FALSE(shows("5.0K"));

    // The reset button returns channel 0 to zoom 0 and its labels, and the button then no longer
    // takes the hover.
    left_click([&](const tessel_harness::Frame_Input& input) { frame(0, input); }, reset_button());
    frame(0);
    EXPECT_TRUE(shows("0.500"));
    EXPECT_FALSE(reset_enabled());
}

TEST_F(Histogram_Widget, AnAxisZoomedBeyondDoublesStillEnds) {
    frame(0);
    // A drag to the right narrows the bins: 400 decades take 0.01 below the smallest double, and
    // the frame must still finish and label the axis.
    drag(0, 400000);  // 400 decades: the bin width underflows to 0
    EXPECT_TRUE(shows("0.000"));
}

}  // namespace
}  // namespace fumorant2
