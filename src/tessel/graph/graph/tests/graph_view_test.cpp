/*
 * Tests the canvas view. Its centre must hold on resize and its corner on a style-scale change.
 * The wheel zooms about the mouse within limits, and zoomed styles reuse their fonts. Views centre
 * on items, each graph keeps its own view, and the grid spaces out or vanishes. View::graph_point
 * turns a canvas pixel into a graph point from the panel's scroll and the state's scale, and the
 * view tests compare it before and after. The Grid fixture draws one grid in a bare frame and
 * measures the gap between its first two rect primitives.
 */
#include "tessel/graph/graph/graph_view.h"

#include <cmath>

#include "editor_fixture.h"
#include "tessel/options.h"
#include "tessel/renderer/font.h"
#include "tessel/shortcuts.h"
#include "tessel/style_stack.h"

namespace editor_test {
namespace {

using tessel_graph_graph::Grid_Type;

struct View : Editor {
    // The graph point under a canvas pixel, from the panel's scroll (the canvas sits at the
    // window's corner).
    std::array<double, 2> graph_point(std::array<int32_t, 2> pixel) {
        const tessel::Panel* p = canvas_panel();
        const double s = state()->scale;
        // Pixel plus scroll gives the scrolled position; dividing by scale turns it into graph
        // units.
        return {(pixel[0] + p->scroll[0]) / s, (pixel[1] + p->scroll[1]) / s};
    }
};

TEST_F(View, ResizeKeepsTheCentreAndScaleChangeKeepsTheView) {
    add<Node_Shape>(300, 200);
    frame_at({-10, -10});
    frame_at({-10, -10});
    const std::array<double, 2> centre = graph_point({400, 300});
    canvas = {0, 0, 701, 501};  // an odd shrink
    frame_at({-10, -10});
    // 701 / 2 and 501 / 2 truncate to 350 and 250, so the middle may move by up to one graph unit,
    // which the bounds allow.
    const std::array<double, 2> moved = graph_point({701 / 2, 501 / 2});
    EXPECT_LE(std::abs(moved[0] - centre[0]), 1.0);
    EXPECT_LE(std::abs(moved[1] - centre[1]), 1.0);

    const std::array<double, 2> corner = graph_point({0, 0});
    // Doubling the style scale must keep the graph point under pixel (0, 0) within half a unit.
    h.ctx()->style.scale = 2;
    frame_at({-10, -10});
    const std::array<double, 2> after = graph_point({0, 0});
    EXPECT_NEAR(after[0], corner[0], 0.5);
    EXPECT_NEAR(after[1], corner[1], 0.5);
}

TEST_F(View, WheelZoomsAboutTheMouseWithinItsLimits) {
    add<Node_Shape>(0, 0);
    const std::array<int32_t, 2> mouse{250, 170};
    frame_at(mouse);
    const std::array<double, 2> before = graph_point(mouse);
    frame({.mouse_pos = mouse}, {0, 40});  // one notch at scale 1
    // One 40-pixel notch at zoom 1 adds 40 / 300 to the zoom.
    EXPECT_DOUBLE_EQ(state()->zoom, 1 + 40 / 300.0);
    frame_at(mouse);  // the scale follows the zoom from the next frame on
    const std::array<double, 2> after = graph_point(mouse);
    EXPECT_NEAR(after[0], before[0], 1 / state()->scale);
    EXPECT_NEAR(after[1], before[1], 1 / state()->scale);

    // Twenty large steps up stop at 2, and forty down stop at 0.25; a wheel outside the canvas
    // leaves the zoom alone.
    for (int i = 0; i < 20; ++i) frame({.mouse_pos = mouse}, {0, 200});
    EXPECT_DOUBLE_EQ(state()->zoom, 2.0);
    for (int i = 0; i < 40; ++i) frame({.mouse_pos = mouse}, {0, -200});
    EXPECT_DOUBLE_EQ(state()->zoom, 0.25);
    frame({.mouse_pos = {-5, -5}}, {0, 200});  // outside the canvas
    EXPECT_DOUBLE_EQ(state()->zoom, 0.25);

    tessel::perform_shortcut(h.ctx(), "reset-graph-zoom");
    frame_at(mouse);
    EXPECT_DOUBLE_EQ(state()->zoom, 1.0);
}

TEST_F(View, ZoomedStyleKeepsSizesPositiveAndLoadsEachFontSizeOnce) {
    tessel::Context* c = h.ctx();
    c->style.size(tessel::Size_Id::Padding_X) = 0;
    c->style.size(tessel::Size_Id::Padding_Y) = 1;
    const tessel::Style original = c->style;
    // At zoom 0.25 a padding of 1 would scale below 1; both paddings, 0 and 1, are expected held
    // at 1. restore_style then puts back the saved sizes and fonts.
    const tessel::Style saved = tessel_graph_graph::push_zoomed_style(c, 0.25);
    EXPECT_EQ(c->style.size(tessel::Size_Id::Padding_X), 1);
    EXPECT_EQ(c->style.size(tessel::Size_Id::Padding_Y), 1);
    EXPECT_EQ(c->style.font_sizes[0], 5);
    EXPECT_DOUBLE_EQ(c->style.scale, 0.25);
    tessel_graph_graph::restore_style(c, saved);
    EXPECT_EQ(c->style.size(tessel::Size_Id::Padding_X), 0);
    EXPECT_EQ(c->style.fonts, original.fonts);

    // The first loop loads fonts for zooms 0.5, 1 and 2; repeating those zooms must load nothing
    // new.
    for (double zoom : {0.5, 1.0, 2.0}) tessel_graph_graph::restore_style(c, tessel_graph_graph::push_zoomed_style(c, zoom));
    const size_t loaded = c->renderer.font_library.fonts.size();
    for (double zoom : {0.5, 2.0, 0.5}) tessel_graph_graph::restore_style(c, tessel_graph_graph::push_zoomed_style(c, zoom));
    EXPECT_EQ(c->renderer.font_library.fonts.size(), loaded);
}

TEST_F(View, CentringPutsTheMeanCentreInTheMiddle) {
    tessel_graph_graph::Graph_Editor_State st;
    auto* node = add<Node_Shape>(0, 0);
    st.rects_cache[node] = {100, 50, 80, 40};
    tessel::Panel panel;
    const std::vector<graph::Node*> nodes{node};
    // The rect's centre (140, 70) minus the viewport's centre (400, 300) gives scroll (-260,
    // -230).
    tessel_graph_graph::center_view_on_items(&st, &panel, {0, 0, 800, 600}, nodes);
    EXPECT_EQ(panel.scroll, (std::array<int32_t, 2>{-260, -230}));
}

TEST_F(View, FirstFrameCentresAndEachGraphKeepsItsOwnView) {
    auto* far = add<Node_Shape>(3000, -2000);
    frame_at({-10, -10});
    frame_at({-10, -10});
    const tessel::Rect r = rect_of(far);
    // After two frames, the far node's rect centre sits at 400, 300 within one pixel.
    EXPECT_NEAR(r.x + r.w / 2, 400, 1);
    EXPECT_NEAR(r.y + r.h / 2, 300, 1);

    graph::Context* first = g;
    frame({.mouse_pos = {100, 100}}, {0, 40});
    const double first_zoom = state()->zoom;
    const std::array<int32_t, 2> first_scroll = canvas_panel()->scroll;
    // The view state is found by graph id, so a new context starts at zoom 1. The first graph's
    // zoom and scroll return when it is shown again.
    g = graph::new_context(&registry);  // another id
    add<Node_Shape>(0, 0);
    frame_at({-10, -10});
    EXPECT_DOUBLE_EQ(state()->zoom, 1.0);
    graph::delete_context(g, true);
    g = first;
    frame_at({-10, -10});
    EXPECT_DOUBLE_EQ(state()->zoom, first_zoom);
    EXPECT_EQ(canvas_panel()->scroll, first_scroll);
}

// The grid's primitives for a canvas, zoom and type: the step between neighbours, or 0
// when nothing is drawn.
struct Grid : Editor {
    struct Drawn {
        size_t count = 0;
        int32_t step = 0;
    };
    // Runs one bare frame with the style scale set to zoom and resets scale to 1 afterwards. Fewer
    // than two rects give step 0.
    Drawn draw(tessel::Rect clip, double zoom, Grid_Type type) {
        tessel::Context* c = h.ctx();
        h.begin_frame({});
        c->style.scale = zoom;
        tessel::push_clip_rect(c, clip, false, tessel::Square_Corners);
        tessel_graph_graph::draw_grid(c, type, {0, 0});
        tessel::pop_clip_rect(c);
        const auto rects = tessel_harness::drawn<tessel_renderer::Rect_Record>(*h.draw_list(), tessel_renderer::Prim_Kind::Rect);
        h.end_frame();
        c->style.scale = 1;
        Drawn d{rects.size(), 0};
        if (rects.size() >= 2) d.step = int32_t(rects[1].position.x - rects[0].position.x);
        return d;
    }
};

TEST_F(Grid, StepThinsOrVanishesWithTheDotCountAndSpacing) {
    struct Case {
        tessel::Rect clip;
        double zoom;
        Grid_Type type;
        int32_t step;  // 0: nothing drawn
    };
    const Case cases[] = {
        {{0, 0, 800, 600}, 1.0, Grid_Type::Dot, 14},
        {{0, 0, 4000, 2000}, 1.0, Grid_Type::Dot, 28},    // 40,898 dots at 14: every second
        {{0, 0, 4000, 2000}, 0.5, Grid_Type::Dot, 28},    // at 7 and 14 too many: every fourth
        {{0, 0, 8000, 8000}, 0.5, Grid_Type::Dot, 0},     // every fourth is still 81,796
        {{0, 0, 200, 200}, 0.25, Grid_Type::Dot, 0},      // a step of 4 pixels
        {{0, 0, 800, 600}, 1.0, Grid_Type::Grid, 14},
        {{0, 0, 800, 600}, 0.4, Grid_Type::Grid, 6},      // round(5.6)
        {{0, 0, 800, 600}, 0.35, Grid_Type::Grid, 0},     // round(4.9) is below 6
        {{0, 0, 800, 600}, 1.0, Grid_Type::None, 0},
    };
    for (const Case& c : cases) {
        const Drawn d = draw(c.clip, c.zoom, c.type);
        EXPECT_EQ(d.step, c.step) << c.clip.w << "x" << c.clip.h << " at " << c.zoom;
        // An expected step of 0 must also mean no primitives at all, and every dot grid must stay
        // below 32,000 rects.
        if (c.step == 0) {
            EXPECT_EQ(d.count, 0u);
        }
        if (c.type == Grid_Type::Dot) {
            EXPECT_LT(d.count, 32'000u);
        }
    }
}

}  // namespace
}  // namespace editor_test
