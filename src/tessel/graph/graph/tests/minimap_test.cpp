#include "tessel/graph/graph/minimap.h"

#include <cmath>

#include "tessel/graph/graph/item_rects.h"
#include "whole_graph_fixture.h"

namespace editor_test {
namespace {

using tessel::Anchor;
using tessel::Rect;
using tessel_graph_graph::minimap_fit;
using tessel_graph_graph::minimap_rect;

TEST(MinimapRect, EachAnchorAtStyleScalesOneAndTwo) {
    const Rect canvas{100, 50, 1000, 600};
    struct Case {
        Anchor anchor;
        double style_scale;
        Rect expected;
    };
    // Scale 1: 192 × 112, 16 from the edges; scale 2: 384 × 224, 32 from them.
    const Case cases[] = {
        {Anchor::Top_Left, 1, {116, 66, 192, 112}},     {Anchor::Top, 1, {504, 66, 192, 112}},
        {Anchor::Top_Right, 1, {892, 66, 192, 112}},    {Anchor::Left, 1, {116, 294, 192, 112}},
        {Anchor::Center, 1, {504, 294, 192, 112}},      {Anchor::Right, 1, {892, 294, 192, 112}},
        {Anchor::Bottom_Left, 1, {116, 522, 192, 112}}, {Anchor::Bottom, 1, {504, 522, 192, 112}},
        {Anchor::Bottom_Right, 1, {892, 522, 192, 112}},
        {Anchor::Top_Left, 2, {132, 82, 384, 224}},     {Anchor::Top, 2, {408, 82, 384, 224}},
        {Anchor::Top_Right, 2, {684, 82, 384, 224}},    {Anchor::Left, 2, {132, 238, 384, 224}},
        {Anchor::Center, 2, {408, 238, 384, 224}},      {Anchor::Right, 2, {684, 238, 384, 224}},
        {Anchor::Bottom_Left, 2, {132, 394, 384, 224}}, {Anchor::Bottom, 2, {408, 394, 384, 224}},
        {Anchor::Bottom_Right, 2, {684, 394, 384, 224}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(minimap_rect(canvas, 1, c.anchor, c.style_scale), c.expected)
            << binser::enum_name(c.anchor) << " at " << c.style_scale;
    // A size factor of 0 or below is 0.1: trunc(19.2) × trunc(11.2).
    for (const double factor : {0.0, -3.0, 0.1})
        EXPECT_EQ(minimap_rect(canvas, factor, Anchor::Top_Left, 1), (Rect{116, 66, 19, 11})) << factor;
}

struct Minimap : Whole_Graph {
    Rect minimap_area() { return minimap_rect(canvas, minimap.scale, minimap.anchor, 1); }
    Rect inner() {
        const Rect r = minimap_area();
        return {r.x + 16, r.y + 16, r.w - 32, r.h - 32};
    }
    // The view's centre in graph units.
    std::array<double, 2> view_centre() {
        const tessel::Panel* p = canvas_panel();
        return {p->scroll[0] + canvas.w / 2.0, p->scroll[1] + canvas.h / 2.0};
    }
};

TEST_F(Minimap, BoundsLeaveOutRerouteNodesAndMayBeEmpty) {
    minimap.enabled = true;
    // Only reroute nodes, and nodes not yet drawn: nothing to fit, and the frame draws
    // only the background and the frame.
    add<Node_Reroute_Look>(0, 0);
    add<Node_Reroute_Look>(500, 300);
    settle();
    EXPECT_FALSE(minimap_fit(state(), g, inner()));
    add<Node_Shape>(100, 100);
    EXPECT_FALSE(minimap_fit(state(), g, inner()));
    settle();
    const auto one = minimap_fit(state(), g, inner());
    ASSERT_TRUE(one);

    // A reroute far away widens nothing.
    add<Node_Reroute_Look>(90000, -90000);
    settle();
    const auto again = minimap_fit(state(), g, inner());
    ASSERT_TRUE(again);
    EXPECT_DOUBLE_EQ(again->f, one->f);
    EXPECT_EQ(again->o, one->o);
    // The single box is centred in the inner rectangle.
    const std::array<double, 2> size = tessel_graph_graph::item_size_in_graph_units(state(), g->nodes[2]);
    EXPECT_NEAR(100 * one->f + one->o[0] + size[0] * one->f / 2, inner().x + inner().w / 2.0, 1e-6);
}

TEST_F(Minimap, ClicksAndDragsMoveTheView) {
    minimap.enabled = true;
    for (const double x : {0.0, 3000.0})
        for (const double y : {0.0, 2000.0}) add<Node_Shape>(x, y);
    settle();
    const auto fit = minimap_fit(state(), g, inner());
    ASSERT_TRUE(fit);
    const auto to_minimap = [&](std::array<double, 2> p) {
        return std::array<int32_t, 2>{int32_t(p[0] * fit->f + fit->o[0]), int32_t(p[1] * fit->f + fit->o[1])};
    };
    const auto expect_centre_at = [&](std::array<int32_t, 2> at, const char* what) {
        const std::array<double, 2> c = view_centre();
        EXPECT_NEAR(c[0], (at[0] - fit->o[0]) / fit->f, 2 / fit->f) << what;
        EXPECT_NEAR(c[1], (at[1] - fit->o[1]) / fit->f, 2 / fit->f) << what;
    };

    // A click away from the view rectangle centres the view there.
    const std::array<int32_t, 2> far = to_minimap({2500, 1800});
    click(far);
    expect_centre_at(far, "click outside");
    // Also when the press and the release fall in one frame.
    const std::array<int32_t, 2> near = to_minimap({200, 100});
    frame_at(near);
    frame_at(near);
    frame({.mouse_pos = near, .pressed = {tessel::Mouse_Button::Left}, .released = {tessel::Mouse_Button::Left}});
    expect_centre_at(near, "press and release in one frame");
    click(far);

    // Dragging the view rectangle pans by the dragged distance in minimap space.
    const std::array<double, 2> before = view_centre();
    frame_at(far);
    frame({.mouse_pos = far, .pressed = {tessel::Mouse_Button::Left}});
    const std::array<int32_t, 2> moved{far[0] - 20, far[1] - 10};
    frame({.mouse_pos = moved, .down = {tessel::Mouse_Button::Left}});
    frame({.mouse_pos = moved, .released = {tessel::Mouse_Button::Left}});
    EXPECT_NEAR(view_centre()[0], before[0] - 20 / fit->f, 1);
    EXPECT_NEAR(view_centre()[1], before[1] - 10 / fit->f, 1);

    // A double click inside the view rectangle centres it on the point.
    const std::array<int32_t, 2> inside{moved[0] + 3, moved[1] + 2};
    frame_at(inside);
    h.ctx()->io.click_count = 2;
    frame({.mouse_pos = inside, .pressed = {tessel::Mouse_Button::Left}});
    frame({.mouse_pos = inside, .released = {tessel::Mouse_Button::Left}});
    expect_centre_at(inside, "double click inside");
}

}  // namespace
}  // namespace editor_test
