/*
 * Tests the animation-region row through simulated frames of a timeline with one keyed node. It
 * covers the span derived from the first frame, frame count and stride; raising a stride of 0 and
 * the changed flag; dragging and snapped stretching of the bar; split fills for partly loaded
 * regions; setting the loop region from the context menu; the detail view; and the row's absence
 * in curve editor mode. The fixture points the region at its own doubles, so each test changes
 * those fields and reads them back after frames.
 */
#include "tessel/graph/timeline/animation_regions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "graph/automation.h"
#include "timeline_frames.h"

namespace tessel_graph_timeline {
namespace {

using tessel::Lookup_Item_Type;
using timeline_test::Mouse_Button;
using timeline_test::Timeline_Frames;

// The keyed node plays 10 frames from frame 30 with a stride of 2, at 60 fps.
class Region_Rows : public ::testing::Test {
protected:
    // Two empty frames let the rows lay out before any test looks for the bar.
    void SetUp() override {
        regions_[t_.g.node] = {&first_, &count_, &stride_, 0, false};
        t_.host.animation_regions = &regions_;
        t_.frame({});
        t_.frame({});
    }
    // The bar's fill rectangles, leftmost first.
    std::vector<tessel::Rect> bar_fills() {
        std::vector<tessel::Rect> found;
        // Bar fills lie right of x 330 and are 22 pixels less a 4-pixel inset at top and bottom,
        // so 14 pixels tall.
        const int32_t inset = 4;
        for (const Timeline_Frames::Item& item : t_.items)
            if (item.type == Lookup_Item_Type::Rect && item.rect.x >= 330 && item.rect.h == 22 - 2 * inset &&
                item.rect.w > 0)
                found.push_back(item.rect);
        std::sort(found.begin(), found.end(), [](tessel::Rect a, tessel::Rect b) { return a.x < b.x; });
        return found;
    }
    std::optional<tessel::Rect> bar() {
        const std::vector<tessel::Rect> fills = bar_fills();
        if (fills.empty()) return std::nullopt;
        // Spans from the leftmost fill's left edge to the rightmost fill's right edge, joining the
        // two parts of a partly loaded bar.
        return tessel::Rect{fills.front().x, fills.front().y, fills.back().x + fills.back().w - fills.front().x,
                            fills.front().h};
    }
    // One hover frame, a press, three steps of a third of dx each, then the release at the full
    // offset.
    void drag(std::array<int32_t, 2> from, int32_t dx) {
        t_.frame({.mouse_pos = from});
        t_.frame({.mouse_pos = from, .pressed = {Mouse_Button::Left}});
        for (int32_t step = 1; step <= 3; ++step)
            t_.frame({.mouse_pos = {from[0] + dx * step / 3, from[1]}, .down = {Mouse_Button::Left}});
        t_.frame({.mouse_pos = {from[0] + dx, from[1]}, .released = {Mouse_Button::Left}});
    }
    Timeline_Frames t_;
    Animation_Region_Map regions_;
    double first_ = 30, count_ = 10, stride_ = 2;
};

TEST_F(Region_Rows, SpanComesFromFramesAndStride) {
    const Region_Span span = region_span(t_.host, regions_.at(t_.g.node));
    // Frame 30 at 60 fps starts at 0.5 s; 10 frames at stride 2 are expected to cover 19 frames.
    EXPECT_DOUBLE_EQ(span.start, 0.5);
    EXPECT_DOUBLE_EQ(span.duration, 19.0 / 60);
    EXPECT_FALSE(regions_.at(t_.g.node).changed);
    EXPECT_TRUE(t_.text("Duration"));
    // A stride of 0 is raised to 1 within one frame and flagged as changed; the flag clears again
    // on the frame after.
    stride_ = 0;
    t_.frame({});
    EXPECT_EQ(stride_, 1);
    EXPECT_TRUE(regions_.at(t_.g.node).changed);
    t_.frame({});
    EXPECT_FALSE(regions_.at(t_.g.node).changed);
}

TEST_F(Region_Rows, TheBarStopsAtZeroAndAStretchEndsOnWholeFrames) {
    std::optional<tessel::Rect> b = bar();
    ASSERT_TRUE(b);
    // A 500-pixel drag left would pass frame 0, so first_ stops there while the count stays 10.
    drag({b->x + 10, b->y + b->h / 2}, -500);
    EXPECT_EQ(first_, 0);
    EXPECT_EQ(count_, 10);

    t_.snap = true;
    b = bar();
    ASSERT_TRUE(b);
    // With snapping on, grabbing 2 pixels inside the right edge stretches the region to a whole
    // number of frames.
    drag({b->x + b->w - 2, b->y + b->h / 2}, 37);
    EXPECT_EQ(first_, 0);
    EXPECT_EQ(count_, std::round(count_));
    EXPECT_GT(count_, 10);
}

TEST_F(Region_Rows, TheBarIsFilledWholeUnlessPartlyLoaded) {
    struct Case {
        double loaded;
        size_t fills;
    };
    // Nothing loaded, or everything loaded (10, or 12, beyond the count of 10), gives one fill; 5
    // of 10 gives two.
    for (const Case c : {Case{0, 1}, Case{10, 1}, Case{5, 2}, Case{12, 1}}) {
        regions_.at(t_.g.node).loaded = c.loaded;
        t_.frame({});
        EXPECT_EQ(bar_fills().size(), c.fills) << c.loaded;
    }
    regions_.at(t_.g.node).loaded = 5;
    t_.frame({});
    const std::vector<tessel::Rect> halves = bar_fills();
    ASSERT_EQ(halves.size(), 2u);
    // Half loaded splits the bar into two equal widths.
    EXPECT_EQ(halves[0].w, (halves[0].w + halves[1].w) / 2);
}

TEST_F(Region_Rows, SetLoopRegionHereTurnsLoopingOn) {
    const std::optional<tessel::Rect> b = bar();
    ASSERT_TRUE(b);
    t_.loop = false;
    // The right click opens the bar's menu, and settling lets the popup appear before its entry is
    // clicked.
    t_.click(Timeline_Frames::centre(*b), {}, Mouse_Button::Right);
    t_.settle(Timeline_Frames::centre(*b));
    const std::optional<tessel::Rect> entry = t_.text("Set Loop Region Here");
    ASSERT_TRUE(entry);
    t_.click(Timeline_Frames::centre(*entry));
    EXPECT_TRUE(t_.loop);
    EXPECT_DOUBLE_EQ(t_.loop_region[0], 0.5);
    EXPECT_DOUBLE_EQ(t_.loop_region[1], 0.5 + 19.0 / 60);
}

TEST_F(Region_Rows, TheDetailViewShowsTheFramesAndTheRowsBelowKeepTheirHeight) {
    // A second automated parameter adds a Density row below the region, whose 22-pixel height the
    // detail view must leave unchanged.
    ASSERT_TRUE(graph::add_parameter_automation(t_.g.node, keyed::P_Density));
    t_.frame({});
    const std::optional<tessel::Rect> toggle = t_.icon("animation_curve_mode");
    ASSERT_TRUE(toggle);
    t_.click(Timeline_Frames::centre(*toggle));
    t_.settle({0, 0});
    for (std::string_view label : {"Frames:", "Stride:", "First Frame:"}) EXPECT_TRUE(t_.text(label)) << label;
    const std::optional<tessel::Rect> density = t_.text("Density");
    ASSERT_TRUE(density);
    EXPECT_EQ(density->h, 22);
    EXPECT_EQ(count_, 10);
    EXPECT_FALSE(regions_.at(t_.g.node).changed);
}

TEST_F(Region_Rows, AbsentInCurveEditorMode) {
    t_.state->curve_editor_mode = true;
    t_.frame({});
    EXPECT_FALSE(t_.text("Duration"));
    EXPECT_FALSE(t_.text("Keyed"));  // a node with only a region is not listed
}

}  // namespace
}  // namespace tessel_graph_timeline
