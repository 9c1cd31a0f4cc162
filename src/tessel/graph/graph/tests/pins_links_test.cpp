/*
 * Tests link editing in the graph editor by driving whole frames of mouse input through the Links
 * fixture, then reading pin link lists and editor state. The fixture places a shape and an emitter
 * at the same height and runs two idle frames so that box and pin rectangles exist. Helpers derive
 * pin icon centres and the link's midpoint from those rectangles, and press, held and release
 * build gestures one frame at a time. curve_from searches the frame's draw list for a line
 * starting at a given point. drag_message runs only the link pass inside its own frame to read the
 * tooltip text it leaves.
 */
#include "tessel/graph/graph/pins_links.h"

#include "editor_fixture.h"
#include "graph/pin.h"
#include "tessel/graph/graph/node_boxes.h"

namespace editor_test {
namespace {

using tessel::Mouse_Button;
using Point = std::array<int32_t, 2>;

// Compares all four channels, alpha included, so a colour differing only in alpha is not a match.
bool same(tessel::Color a, tessel::Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// A shape feeding nothing yet, an emitter beside it at the same height, so that the link
// between them runs straight.
struct Links : Editor {
    // Both stay null until make runs.
    graph::Node *shape = nullptr, *target = nullptr;

    void make(bool singleton_input = false) {
        // The flag is written onto the fixture's emitter info before the nodes are added, so
        // make(true) yields a target whose first input is singleton.
        emitter.input_pins[0].singleton = singleton_input;
        shape = add<Node_Shape>(0, 0);
        target = add<Node_Emitter>(300, 0);
        // Settling here gives rect_of a layout for both boxes before any test reads pin positions.
        settle();
    }
    void settle() {
        // Two frames with the mouse at (-10, -10), off every box, so hover state ends up empty and
        // the rectangles match the current graph.
        frame_at({-10, -10});
        frame_at({-10, -10});
    }
    Point output_icon(const graph::Output_Pin* pin) {
        const tessel::Rect r = rect_of(pin);
        // The output icon is taken as a square of side r.h at the row's right end, so a rect {100,
        // 40, 80, 20} gives {170, 50}.
        return {r.x + r.w - r.h / 2, r.y + r.h / 2};
    }
    Point input_icon(const graph::Input_Pin* pin) {
        const tessel::Rect r = rect_of(pin);
        // The input icon is the same square at the row's left end: {100, 40, 80, 20} gives {110,
        // 50}.
        return {r.x + r.h / 2, r.y + r.h / 2};
    }
    // The middle of the straight link from the shape to the emitter.
    Point link_middle() {
        const tessel::Rect o = rect_of(shape->outputs[0]), i = rect_of(target->inputs[0]);
        // x is halfway between the output row's right edge and the input row's left edge, so 150
        // and 300 give 225; y uses only the output row, which is right because both nodes sit at
        // the same height.
        return {(o.x + o.w + i.x) / 2, o.y + o.h / 2};
    }
    void press(Point at, int64_t clicks = 1) {
        // Two hovering frames come first so the point is already hovered when the press arrives.
        frame_at(at);
        frame_at(at);
        // Setting click_count directly lets a caller pass 2 to simulate a double click on this
        // press.
        h.ctx()->io.click_count = clicks;
        frame({.mouse_pos = at, .pressed = {Mouse_Button::Left}});
    }
    void held(Point at) { frame({.mouse_pos = at, .down = {Mouse_Button::Left}}); }
    void release(Point at) { frame({.mouse_pos = at, .released = {Mouse_Button::Left}}); }
    // The two held frames at the destination let the editor find the drop target before the
    // release frame reads it.
    void drag(Point from, Point to) {
        press(from);
        held(to);
        held(to);
        release(to);
    }
    // The colour of the curve drawn from the point this frame; none: alpha 0.
    tessel::Color curve_from(Point start) {
        // Returns the colour of the first anti-aliased poly line with place -1 whose start,
        // truncated to whole pixels, equals the point.
        for (const auto& r : tessel_harness::drawn<tessel_renderer::Poly_Line_AA_Record>(
                 *h.draw_list(), tessel_renderer::Prim_Kind::Poly_Line_AA))
            if (r.place == -1 && int32_t(r.a.x) == start[0] && int32_t(r.a.y) == start[1]) return r.color;
        return {0, 0, 0, 0};
    }
    // The drag's message as this frame's link pass leaves it for the tooltip.
    std::string drag_message(Point mouse) {
        // The button stays down so the drag is still live while the link pass sets the tooltip;
        // the message is copied before end_frame.
        h.begin_frame({.mouse_pos = mouse, .down = {Mouse_Button::Left}});
        tessel_graph_graph::draw_links(h.ctx(), state(), tessel_graph_graph::nodes_in_drawing_order(g));
        const std::string message = state()->tooltip.message;
        h.end_frame();
        return message;
    }
};

TEST_F(Links, ReleasesEndDragsByWhatIsUnderTheMouse) {
    make();
    // Over the target found in the frame before: linked.
    drag(output_icon(shape->outputs[0]), input_icon(target->inputs[0]));
    // The output is the input's only link, and no dropped output is left waiting for a menu.
    EXPECT_EQ(target->inputs[0]->raw_links, std::vector<graph::Pin*>{shape->outputs[0]});
    EXPECT_EQ(state()->dropped_output, nullptr);
    // Unlinking returns the output to free so the next drags start from the same state.
    graph::unlink_all(shape->outputs[0]);

    // Over another widget (the emitter's header): nothing.
    const tessel::Rect box = rect_of(target);
    // Three pixels below the emitter's top edge lands on its header, which is not a pin.
    drag(output_icon(shape->outputs[0]), {box.x + box.w / 2, box.y + 3});
    EXPECT_TRUE(shape->outputs[0]->raw_links.empty());
    EXPECT_EQ(state()->dropped_output, nullptr);

    // On empty canvas: the link waits for its menu.
    drag(output_icon(shape->outputs[0]), {box.x, box.y + box.h + 80});
    EXPECT_TRUE(shape->outputs[0]->raw_links.empty());
    EXPECT_EQ(state()->dropped_output, shape->outputs[0]);
    // The drag itself has ended; only the dropped output remains, pending its menu.
    EXPECT_EQ(state()->drag_from_output, nullptr);
    // Any key lets it go.
    frame({.mouse_pos = {-10, -10}, .keys_pressed = {tessel::Key::Escape}});
    EXPECT_EQ(state()->dropped_output, nullptr);
}

TEST_F(Links, DragFromALinkedSingletonInputWarnsAndShowsTheLinkItReplaces) {
    make(true);
    graph::link_pin(shape->outputs[0], target->inputs[0]);
    settle();
    const tessel::Color error = h.ctx()->style.color(tessel::Color_Id::Error);
    const tessel::Rect o = rect_of(shape->outputs[0]);
    // The curve starts at the output row's right edge and vertical centre; before any drag it is
    // drawn and is not in the error colour.
    const tessel::Color before = curve_from({o.x + o.w, o.y + o.h / 2});
    EXPECT_NE(before.a, 0);
    EXPECT_FALSE(same(before, error));

    // A point 120 pixels left of and 150 below the input icon, on empty canvas, away from both
    // boxes.
    const Point away{input_icon(target->inputs[0])[0] - 120, input_icon(target->inputs[0])[1] + 150};
    press(input_icon(target->inputs[0]));
    held(away);
    held(away);
    // While the linked singleton input is being dragged, the link it would replace is drawn in the
    // style's error colour.
    EXPECT_TRUE(same(curve_from({o.x + o.w, o.y + o.h / 2}), error));
    EXPECT_EQ(drag_message(away), "The existing connection will be replaced");
    release(away);
    // Releasing on empty canvas leaves the dragged input waiting as dropped_input.
    EXPECT_EQ(state()->dropped_input, target->inputs[0]);
}

TEST_F(Links, DragOntoARefusingPinSaysWhy) {
    make();
    graph::link_pin(shape->outputs[0], target->inputs[0]);
    settle();
    // From the emitter's output back into its own input.
    const Point onto = input_icon(target->inputs[0]);
    press(output_icon(target->outputs[0]));
    held(onto);
    held(onto);
    EXPECT_EQ(drag_message(onto), "Pins share the same parent");
    release(onto);
    // The refused drop leaves the input's single existing link untouched.
    EXPECT_EQ(target->inputs[0]->raw_links, std::vector<graph::Pin*>{shape->outputs[0]});
}

TEST_F(Links, DoubleClicksUnlinkPinsAndLinks) {
    make();
    graph::link_pin(shape->outputs[0], target->inputs[0]);
    settle();
    // A click count of 2 on the input icon removes the input's link at once.
    press(input_icon(target->inputs[0]), 2);
    release(input_icon(target->inputs[0]));
    EXPECT_TRUE(shape->outputs[0]->raw_links.empty());

    graph::link_pin(shape->outputs[0], target->inputs[0]);
    settle();
    // A double click on the link's midpoint unlinks it on the press, and the link is not grabbed
    // for rerouting.
    press(link_middle(), 2);
    EXPECT_TRUE(shape->outputs[0]->raw_links.empty());
    EXPECT_EQ(state()->grabbed_link_output, nullptr);
    release(link_middle());
}

TEST_F(Links, AGrabbedLinkReroutesOnceDraggedBeyondTheHitWidth) {
    make();
    graph::link_pin(shape->outputs[0], target->inputs[0]);
    settle();
    const Point at = link_middle();
    // reach is the distance the pointer may travel from the press point before a grabbed link
    // detaches.
    const int32_t reach = tessel_graph_graph::link_hit_width(state());
    press(at);
    EXPECT_EQ(state()->grabbed_link_output, shape->outputs[0]);
    EXPECT_FALSE(state()->selection.rect_active);
    // Moving exactly reach pixels keeps the link in place.
    held({at[0] + reach, at[1]});
    EXPECT_EQ(target->inputs[0]->raw_links.size(), 1u);
    // One pixel further detaches the link from the input and turns it into a drag from the shape's
    // output.
    held({at[0] + reach + 1, at[1]});
    EXPECT_TRUE(target->inputs[0]->raw_links.empty());
    EXPECT_EQ(state()->drag_from_output, shape->outputs[0]);
    EXPECT_EQ(state()->grabbed_link_output, nullptr);
    // The loose end lands on the input again.
    held(input_icon(target->inputs[0]));
    held(input_icon(target->inputs[0]));
    release(input_icon(target->inputs[0]));
    EXPECT_EQ(target->inputs[0]->raw_links, std::vector<graph::Pin*>{shape->outputs[0]});
}

TEST_F(Links, HitWidthFollowsTheZoom) {
    make();
    graph::link_pin(shape->outputs[0], target->inputs[0]);
    // Only the zoom changes between passes; the link stays in place throughout.
    for (const double zoom : {0.5, 2.0}) {
        SCOPED_TRACE(zoom);
        state()->zoom = zoom;
        settle();
        const int32_t width = tessel_graph_graph::link_hit_width(state());
        // The hit width is 3 at zoom 0.5 and 12 at zoom 2.0.
        EXPECT_EQ(width, zoom == 0.5 ? 3 : 12);
        const Point at = link_middle();
        // width - 1 pixels below the midpoint is still inside the hit band, so the link is hovered
        // after two frames.
        frame_at({at[0], at[1] + width - 1});
        frame_at({at[0], at[1] + width - 1});
        EXPECT_EQ(state()->hovered_link_output, shape->outputs[0]);
        frame_at({at[0], at[1] + width + 1});
        EXPECT_EQ(state()->hovered_link_output, nullptr);
        // Once nothing is hovered, the distance reads 1'000'000 rather than a left-over value.
        EXPECT_EQ(state()->hovered_link_distance, 1'000'000);
    }
}

}  // namespace
}  // namespace editor_test
