/*
 * Tests graph axes, the line graph with its crosshair, and the time ruler. Each test draws into a
 * harness frame and reads the draw list back: plain rectangles are filtered by colour, and text
 * runs are read through a Glyph_Reader. Each test checks positions and label strings across a few
 * sizes or zoom levels, so the cases also serve as worked examples of tick and label spacing.
 */
#include "tessel/plots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "glyph_text.h"
#include "tessel/harness/harness.h"
#include "tessel/layout.h"
#include "tessel/renderer/draw_list.h"

namespace tessel {
namespace {

using tessel_harness::Decoded_Primitive;
using tessel_harness::Glyph_Reader;
using tessel_renderer::Prim_Kind;

class Plots : public ::testing::Test {
protected:
    // Glyph runs can only be read back once the harness font is loaded.
    void SetUp() override { ASSERT_TRUE(h.font_loaded()); }
    Context* ctx() { return h.ctx(); }

    // The plain rectangles of the frame so far in a colour.
    std::vector<Rect> rects(Color_Id color) {
        std::vector<Rect> out;
        const Color c = ctx()->style.color(color);
        for (const Decoded_Primitive& p : tessel_harness::decode_primitives(*h.draw_list())) {
            if (p.kind != Prim_Kind::Rect) continue;
            const auto& r = tessel_harness::record_of<tessel_renderer::Rect_Record>(*h.draw_list(), p);
            // Keeps only the rectangles whose colour matches the style colour asked for.
            if (Glyph_Reader::same(r.color, c))
                out.push_back({int32_t(r.position.x), int32_t(r.position.y), int32_t(r.size.x), int32_t(r.size.y)});
        }
        return out;
    }

    tessel_harness::Harness h;
    Glyph_Reader reader{h};
};

TEST_F(Plots, AxesLabelTheirRangeFromTheBottomAndTheLeft) {
    struct Case {
        int32_t width;
        std::vector<std::string> x_labels;
    };
    // Below 280 pixels wide the x axis labels every 50. From 280 pixels it labels every 10, with 0
    // and 100 at the ends.
    const Case cases[] = {
        {200, {"0", "50", "100"}},
        {279, {"0", "50", "100"}},
        {280, {"0", "10", "20", "30", "40", "50", "60", "70", "80", "90", "100"}},
    };
    const Graph_Axis x_axis{0, 100, "%.0f"}, y_axis{-1, 1, "%.1f"};
    for (const Case& c : cases) {
        h.begin_frame({});
        const Rect graph{100, 100, c.width, 101};
        draw_graph_axes(ctx(), graph, {}, x_axis, {});
        EXPECT_EQ(reader.texts(ctx()->style.color(Color_Id::Dimmer)), c.x_labels) << c.width;
        // Ticks rise from the bottom edge, longer where labelled; none at the ends.
        const std::vector<Rect> ticks = rects(Color_Id::Dimmer);
        // 49 ticks at every width, so the tick count does not follow the label spacing.
        EXPECT_EQ(ticks.size(), 49u);
        for (const Rect& t : ticks) EXPECT_EQ(t.y + t.h, graph.y + graph.h);
        h.end_frame();
    }

    h.begin_frame({});
    // Only the y axis this time: -1..1 with one decimal.
    draw_graph_axes(ctx(), {100, 100, 200, 101}, {}, {}, y_axis);
    const Color dim = ctx()->style.color(Color_Id::Dimmer);
    std::vector<tessel_harness::Glyph_Run> labels;
    for (const tessel_harness::Glyph_Run& run : reader.runs())
        if (Glyph_Reader::same(run.color, dim)) labels.push_back(run);
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(labels[0].text, "-1.0");  // k = 0: the bottom
    EXPECT_EQ(labels[1].text, "0.0");
    EXPECT_EQ(labels[2].text, "1.0");
    // Screen y grows downwards, so -1.0 is lowest and has the largest y.
    EXPECT_GT(labels[0].y, labels[1].y);
    EXPECT_GT(labels[1].y, labels[2].y);
    // Labels stand left of the area, right-aligned.
    EXPECT_LT(labels[0].x, 100);
    EXPECT_EQ(rects(Color_Id::Dimmer).size(), 9u);  // ticks for 10 % to 90 %
    h.end_frame();
}

TEST_F(Plots, TheCrosshairFollowsItsPoint) {
    struct Case {
        std::array<double, 2> point;
        int32_t x, y;  // of the vertical and the horizontal dashed line
    };
    // The points span -1..1 on both axes and fill the 200x100 cell, so x maps to 100..300 and y to
    // 200..100. For example, (0, 0.5) lands at (200, 125), and the crosshair point (0, 0) lands at
    // (200, 150).
    const Case cases[] = {{{0, 0}, 200, 150}, {{1, 1}, 300, 100}, {{-1, -1}, 100, 200}};
    for (const Case& c : cases) {
        h.begin_frame({});
        // The graph takes the rect queued here as its cell.
        queue_rect(ctx(), {100, 100, 200, 100});
        const std::array<double, 2> points[] = {{-1, -1}, {0, 0.5}, {1, 1}};
        line_graph_2d(ctx(), points, c.point);
        std::vector<tessel_renderer::Dashed_Line_Record> dashes;
        std::vector<tessel_renderer::Poly_Line_AA_Record> segments;
        for (const Decoded_Primitive& p : tessel_harness::decode_primitives(*h.draw_list())) {
            if (p.kind == Prim_Kind::Dashed_Line)
                dashes.push_back(tessel_harness::record_of<tessel_renderer::Dashed_Line_Record>(*h.draw_list(), p));
            if (p.kind == Prim_Kind::Poly_Line_AA)
                segments.push_back(tessel_harness::record_of<tessel_renderer::Poly_Line_AA_Record>(*h.draw_list(), p));
        }
        h.end_frame();
        // The horizontal dash is drawn first, then the vertical one.
        ASSERT_EQ(dashes.size(), 2u);
        EXPECT_EQ(dashes[0].start.y, c.y);
        EXPECT_EQ(dashes[0].end.y, c.y);
        EXPECT_EQ(dashes[1].start.x, c.x);
        EXPECT_EQ(dashes[1].end.x, c.x);
        // The points map to the cell with y up.
        ASSERT_EQ(segments.size(), 2u);
        EXPECT_EQ(segments[0].a.x, 100);
        EXPECT_EQ(segments[0].a.y, 200);
        EXPECT_EQ(segments[0].b.x, 200);
        EXPECT_EQ(segments[0].b.y, 125);
        EXPECT_EQ(segments[1].b.x, 300);
        EXPECT_EQ(segments[1].b.y, 100);
    }
}

// What one ruler frame drew, as read back from the draw list.
struct Ruler_Frame {
    std::vector<int32_t> ticks, long_ticks;  // x of every tick, and of the long ones
    std::vector<std::string> labels, fractions;
    // Count of every decoded primitive, used to check that a zero or negative frame width draws
    // nothing.
    size_t primitives = 0;
};

TEST_F(Plots, TheRulerLabelsFramesByZoom) {
    const Rect cell{0, 0, 400, 30};
    auto ruler = [&](double offset, double frame_width) {
        h.begin_frame({});
        queue_rect(ctx(), cell);
        time_ruler(ctx(), offset, frame_width);
        Ruler_Frame out;
        out.primitives = tessel_harness::decode_primitives(*h.draw_list()).size();
        for (const Rect& r : rects(Color_Id::Text_Dim)) {
            if (r.w != 1 || r.h == 1) continue;  // the baseline
            out.ticks.push_back(r.x);
            // A height of 7 marks a long tick.
            if (r.h == 7) out.long_ticks.push_back(r.x);
        }
        for (const tessel_harness::Glyph_Run& run : reader.runs()) {
            // Whole-frame labels use the Text colour. Any other run counts as a fraction label.
            if (Glyph_Reader::same(run.color, ctx()->style.color(Color_Id::Text))) {
                out.labels.push_back(run.text);
            } else {
                out.fractions.push_back(run.text);
            }
        }
        h.end_frame();
        return out;
    };
    // The x positions 0, step, 2 * step and so on, while below end.
    auto every = [](int32_t step, int32_t end) {
        std::vector<int32_t> out;
        for (int32_t x = 0; x < end; x += step) out.push_back(x);
        return out;
    };

    // 3 pixels a frame: a tick every 5th frame, long and labelled every 20th.
    Ruler_Frame f = ruler(0, 3);
    // 5 frames at 3 pixels make one tick every 15 pixels. 20 frames make one long tick every 60
    // pixels, which gives labels 0 to 120 at x 0 to 360.
    EXPECT_EQ(f.ticks, every(15, 400));
    EXPECT_EQ(f.long_ticks, every(60, 400));
    EXPECT_EQ(f.labels, (std::vector<std::string>{"0", "20", "40", "60", "80", "100", "120"}));
    EXPECT_TRUE(f.fractions.empty());

    // Half a pixel: only every 160th frame.
    f = ruler(0, 0.5);
    // 160 frames at 0.5 pixels is 80 pixels, and at this zoom every tick is long.
    EXPECT_EQ(f.ticks, every(80, 400));
    EXPECT_EQ(f.long_ticks, every(80, 400));
    EXPECT_EQ(f.labels, (std::vector<std::string>{"0", "160", "320", "480", "640"}));

    // A negative offset starts at frame 0, right of the cell's edge.
    f = ruler(-25, 10);
    ASSERT_FALSE(f.ticks.empty());
    // An offset of -25 shifts frame 0 to x 25. At 10 pixels a frame, labels fall every 5 frames.
    EXPECT_EQ(f.ticks[0], 25);
    EXPECT_EQ(f.labels.front(), "0");
    EXPECT_EQ(f.labels[1], "5");
    // A scrolled ruler starts inside its first frame.
    f = ruler(25, 10);
    // An offset of 25 is 2.5 frames, so the first tick is frame 2, at 20 - 25 = -5.
    EXPECT_EQ(f.ticks[0], -5);  // frame 2
    EXPECT_EQ(f.labels.front(), "5");

    // Wide frames get fraction labels between frames.
    f = ruler(0, 100);
    // At 100 pixels a frame, every frame gets a label and one fraction at its middle.
    EXPECT_EQ(f.labels, (std::vector<std::string>{"0", "1", "2", "3"}));
    EXPECT_EQ(f.fractions, (std::vector<std::string>{"0.50", "1.50", "2.50", "3.50"}));
    f = ruler(0, 200);
    EXPECT_EQ(f.labels, (std::vector<std::string>{"0", "1"}));
    // At 200 pixels a frame, each frame's fractions come in the order .50, then .25, then .75.
    EXPECT_EQ(f.fractions, (std::vector<std::string>{"0.50", "0.25", "0.75", "1.50", "1.25", "1.75"}));

    // A frame width of 0 or below leaves the draw list empty.
    for (double width : {0.0, -3.0}) EXPECT_EQ(ruler(0, width).primitives, 0u) << width;
}

}  // namespace
}  // namespace tessel
