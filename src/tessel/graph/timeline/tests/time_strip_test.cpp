/*
 * Checks the strip above the lanes: the scrollbar thumb's size and position and its stop at time
 * 0, which part of the loop band a press grabs, the band's colour, dragging its edges or body, and
 * the loop-region menu and window. scrollbar_rects and band_start pick drawn rectangles by fixed
 * pixel bounds and widths, so they depend on the harness's layout and on Loop_Band_Frames' 100
 * pixels per second. drag is the shared press–move–release sequence used by both.
 */
#include "tessel/graph/timeline/time_strip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "tessel/graph/timeline/timeline_view.h"
#include "timeline_frames.h"

namespace tessel_graph_timeline {
namespace {

using tessel::Lookup_Item_Type;
using timeline_test::Mouse_Button;
using timeline_test::Timeline_Frames;

// The rectangles drawn in the strip's scrollbar row, widest first: the bar, then the thumb.
std::vector<tessel::Rect> scrollbar_rects(const Timeline_Frames& t) {
    // Rectangles right of x 330, in the top 30 pixels and between 4 and 20 pixels tall; sorting by
    // width puts the bar at [0] and the thumb at [1].
    std::vector<tessel::Rect> found;
    for (const Timeline_Frames::Item& item : t.items)
        if (item.type == Lookup_Item_Type::Rect && item.rect.x >= 330 && item.rect.y < 30 && item.rect.h > 4 &&
            item.rect.h < 20)
            found.push_back(item.rect);
    std::sort(found.begin(), found.end(), [](tessel::Rect a, tessel::Rect b) { return a.w > b.w; });
    return found;
}

// Six frames: hover, press, four moves at quarter steps of dx (integer division truncates), then
// release at the full offset.
void drag(Timeline_Frames& t, std::array<int32_t, 2> from, int32_t dx) {
    t.frame({.mouse_pos = from});
    t.frame({.mouse_pos = from, .pressed = {Mouse_Button::Left}});
    for (int32_t step = 1; step <= 4; ++step)
        t.frame({.mouse_pos = {from[0] + dx * step / 4, from[1]}, .down = {Mouse_Button::Left}});
    t.frame({.mouse_pos = {from[0] + dx, from[1]}, .released = {Mouse_Button::Left}});
}

TEST(Time_Strip, TheThumbShowsTheViewAndStopsWithTimeZeroAPaddingFromTheEdge) {
    Timeline_Frames t;
    t.frame({});
    const double pad = t.h.ctx()->style.size(tessel::Size_Id::Padding_X);
    t.state->scroll_x = 200;
    t.frame({});
    const std::vector<tessel::Rect> rects = scrollbar_rects(t);
    ASSERT_GE(rects.size(), 2u);
    const tessel::Rect bar = rects[0], thumb = rects[1];
    // The view is the bar plus a padding on each side, and s is the scrolled distance plus one
    // padding. The thumb covers view/(view+s) of the bar and starts s/(view+s) along it.
    const double view = bar.w + 2 * pad, s = 200 + pad;
    EXPECT_EQ(thumb.w, int32_t(view / (view + s) * bar.w));
    EXPECT_EQ(thumb.x, bar.x + int32_t(s / (view + s) * bar.w));

    // Dragging 1000 pixels left runs past the start, so scrolling stops at -pad and time 0 sits
    // one padding in from the area's left edge.
    drag(t, Timeline_Frames::centre(bar), -1000);
    EXPECT_EQ(t.state->scroll_x, -pad);
    EXPECT_EQ(t.x_of(0), t.area_x() + pad);
}

TEST(Loop_Band, PressPlaceChoosesWhatIsDragged) {
    // A region from 2 s to 4 s at 100 pixels per second: edges within 8 pixels.
    const double edge = 0.08;
    struct Case {
        double start, end, mouse;
        Loop_Drag drag;
    };
    const Case cases[] = {
        {2, 4, 2.05, Loop_Drag::Start}, {2, 4, 3.0, Loop_Drag::Body}, {2, 4, 3.95, Loop_Drag::End},
        {2, 4, 1.5, Loop_Drag::None},   {2, 4, 4.5, Loop_Drag::None}, {2, 2.125, 2.0625, Loop_Drag::End},
    };
    for (const Case& c : cases) EXPECT_EQ(loop_drag_at(c.start, c.end, c.mouse, edge), c.drag) << c.mouse;
}

TEST(Loop_Band, ColourFollowsWhoLoops) {
    Timeline_Host host;
    bool loop = true;
    host.loop = &loop;
    // Accent when the host's loop flag is set, Node_Simulation when it is not.
    EXPECT_EQ(loop_color(host), tessel::Color_Id::Accent);
    loop = false;
    EXPECT_EQ(loop_color(host), tessel::Color_Id::Node_Simulation);
}

class Loop_Band_Frames : public ::testing::Test {
protected:
    void SetUp() override {
        t_.loop = true;
        // Looping counts either the harness's own loop flag or the static looping_sim, so a test
        // can have only the simulation loop.
        t_.host.is_looping = [](void* self) { return static_cast<Timeline_Frames*>(self)->loop || looping_sim; };
        t_.frame({});
        // 100 pixels per second from time 0, applied by the following frame.
        t_.state->zoom_x = 100;
        t_.state->scroll_x = 0;
        t_.frame({});
    }
    void region(double start, double end) {
        t_.loop_region = {start, end};
        t_.frame({});
    }
    // The band's fill, two seconds wide: y in its middle, x of its start.
    std::optional<std::array<int32_t, 2>> band_start() {
        for (const Timeline_Frames::Item& item : t_.items)
            if (item.type == Lookup_Item_Type::Rect && item.rect.w == 201 && item.rect.y < 93)
                return std::array<int32_t, 2>{item.rect.x, item.rect.y + item.rect.h / 2};
        return std::nullopt;
    }
    static inline bool looping_sim = false;
    Timeline_Frames t_;
};

TEST_F(Loop_Band_Frames, DraggingMovesAnEdgeOrTheWholeRegion) {
    struct Case {
        int32_t press_dx;  // from the start edge
        int32_t drag;
        std::array<double, 2> after;
    };
    // Offsets 5, 100 and 195 grab the start, the body and the end; -30 misses the band. 50 pixels
    // is 0.5 s. Dragging the start 3.5 s past the end gives {4, 5.5}. Moving the body 5 s left
    // stops at 0 and keeps the 2 s length.
    const Case cases[] = {
        {5, 50, {2.5, 4}},     {100, 50, {2.5, 4.5}}, {195, 50, {2, 4.5}},  {-30, 50, {2, 4}},
        {5, 350, {4, 5.5}},    {100, -500, {0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.press_dx) + " by " + std::to_string(c.drag));
        // Each case restarts from 2..4 s, so the drags do not accumulate.
        region(2, 4);
        const std::optional<std::array<int32_t, 2>> start = band_start();
        ASSERT_TRUE(start);
        drag(t_, {(*start)[0] + c.press_dx, (*start)[1]}, c.drag);
        EXPECT_NEAR(t_.loop_region[0], c.after[0], 1e-9);
        EXPECT_NEAR(t_.loop_region[1], c.after[1], 1e-9);
    }
}

TEST_F(Loop_Band_Frames, NothingWhileNotLoopingAndTheWindowKeepsTheRegionInOrder) {
    region(2, 4);
    const std::optional<std::array<int32_t, 2>> start = band_start();
    ASSERT_TRUE(start);
    // With looping off, the band is not drawn and a drag over its old place leaves the region
    // unchanged.
    t_.loop = false;
    region(2, 4);
    EXPECT_FALSE(band_start());
    drag(t_, {(*start)[0] + 100, (*start)[1]}, 50);
    EXPECT_EQ(t_.loop_region, (std::array<double, 2>{2, 4}));

    // The simulation loops: the band is back, and its menu opens the window.
    looping_sim = true;
    region(2, 4);
    ASSERT_TRUE(band_start());
    t_.click({(*start)[0] + 100, (*start)[1]}, {}, Mouse_Button::Right);
    t_.settle({(*start)[0] + 100, (*start)[1]});
    const std::optional<tessel::Rect> entry = t_.text("Edit Loop Region");
    ASSERT_TRUE(entry);
    t_.click(Timeline_Frames::centre(*entry));
    t_.settle({0, 0});
    EXPECT_TRUE(t_.text("Left"));
    EXPECT_TRUE(t_.text("Right"));
    // A reversed region is put back in order by the next frame while the window is open.
    t_.loop_region = {5, 3};
    t_.frame({});
    EXPECT_EQ(t_.loop_region, (std::array<double, 2>{3, 5}));
    looping_sim = false;
}

}  // namespace
}  // namespace tessel_graph_timeline
