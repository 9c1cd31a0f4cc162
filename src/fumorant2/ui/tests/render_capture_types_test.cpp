/*
 * Tests the Render node's capture-type mapping block: the curves linking source channels to
 * destination channels, linking by drag, unlinking, reordering and deleting rows, and the swatch
 * and HDR helpers. The Mapping fixture empties a fresh Render node's rows and expands it. It then
 * draws only the "#capture_types" block through the tag-row fixture's frame. Pin positions are not
 * taken from the layout; they are recovered from the curves the block records each frame, in link
 * order, one pixel inside each end. Drag and click helpers replay multi-frame mouse input at those
 * points, and the results are read from the rows' link lists and from Export_Image_State.
 */
#include "fumorant2/ui/render_capture_types.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "fumorant2/ui/tests/tag_row_fixture.h"

namespace fumorant2 {
namespace {

using nodes::Capture_Type;
using nodes::Node_Render_Channel;
using nodes::Node_Render_Row;
using tessel::Mouse_Button;
using tessel_harness::Frame_Input;

// A Render node's mapping block with rows the test adds, and the pins found from the
// links the block recorded: a recorded curve starts at the middle of a source pin's right
// edge and ends at the middle of a destination pin's left edge.
struct Mapping : Tag_Row_Fixture {
    void SetUp() override {
        // The rows a new node starts with are freed, so each test sees only the rows it adds.
        Tag_Row_Fixture::SetUp();
        node = graph.add<nodes::Node_Render>();
        for (auto& row : node->rows) nodes::node_render_free_row(std::move(row));
        node->rows.clear();
        node->expanded = true;
    }
    Node_Render_Row* add(Capture_Type type) { return nodes::node_render_add_row(node, type, false); }
    // The default mouse position of (-10,-10) keeps the pointer off every pin.
    void draw(const Frame_Input& input = {.mouse_pos = {-10, -10}}) { frame(node, "#capture_types", input); }
    Export_Image_State* state() { return export_image_state(h.ctx(), node); }
    // The curve recorded for the link from `src` to `dst`, drawn in the last frame.
    const Link_Curve* curve(const Node_Render_Channel* src, const Node_Render_Channel* dst) {
        // Shifts the stored pin points back by one pixel to the recorded endpoints. It returns
        // null when either channel has no stored point or no curve matches.
        const auto s = pin_points.find(src), d = pin_points.find(dst);
        if (s == pin_points.end() || d == pin_points.end()) return nullptr;
        for (const Link_Curve& c : state()->curves)
            if (c.start_x == s->second[0] + 1 && c.start_y == s->second[1] && c.end_x == d->second[0] - 1 &&
                c.end_y == d->second[1])
                return &c;
        return nullptr;
    }
    // Points inside the pins of every linked channel, from the curves of a frame without a drag.
    void find_pins() {
        // Two draws before the curves are read; the points come from the second frame, drawn with
        // no drag.
        draw();
        draw();
        pin_points.clear();
        // The curves are recorded in link order: rows, source channels, then their links.
        size_t k = 0;
        // A copy of the last frame's curves, read in the same order the loops below visit the
        // links.
        const std::vector<Link_Curve> curves = state()->curves;
        for (const auto& row : node->rows)
            for (Node_Render_Channel& src : row->src.channels)
                for (Node_Render_Channel* dst : src.links) {
                    // Fails if the block drew fewer curves than there are links, because the order
                    // mapping would then run past the end.
                    ASSERT_LT(k, curves.size());
                    // A channel linked more than once keeps the point from its last curve. All of
                    // a pin's curves start or end at the same edge middle, so any one of them
                    // gives the same point.
                    pin_points[&src] = {curves[k].start_x - 1, curves[k].start_y};
                    pin_points[dst] = {curves[k].end_x + 1, curves[k].end_y};
                    ++k;
                }
    }
    std::array<int32_t, 2> at(const Node_Render_Channel* channel) { return pin_points.at(channel); }
    // The centres of the drawn icons of that name, top to bottom.
    std::vector<std::array<int32_t, 2>> icon_centres(std::string_view name) {
        std::vector<std::array<int32_t, 2>> out;
        for (const auto& [icon, r] : icons)
            if (icon == name) out.push_back({r.x + r.w / 2, r.y + r.h / 2});
        // Sorted by y only, so equal heights keep no fixed order.
        std::sort(out.begin(), out.end(), [](auto a, auto b) { return a[1] < b[1]; });
        return out;
    }
    // Presses on one pin, moves to `to` with the button held, and (with `release`) lets go there.
    void drag(std::array<int32_t, 2> from, std::array<int32_t, 2> to, bool release) {
        draw({.mouse_pos = from});
        draw({.mouse_pos = from});
        draw({.mouse_pos = from, .pressed = {Mouse_Button::Left}});
        // Two held frames at the target, so the drop target is hovered before any release.
        draw({.mouse_pos = to, .down = {Mouse_Button::Left}});
        draw({.mouse_pos = to, .down = {Mouse_Button::Left}});
        if (release) draw({.mouse_pos = to, .released = {Mouse_Button::Left}});
    }
    tessel::Color style(tessel::Color_Id id) { return h.ctx()->style.color(id); }

    nodes::Node_Render* node = nullptr;
    std::unordered_map<const Node_Render_Channel*, std::array<int32_t, 2>> pin_points;
};

// Compares all four channels; a value-initialised Color is the default link colour checked below.
bool same(tessel::Color a, tessel::Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

TEST_F(Mapping, DroppingASourceOnALinkedDestinationReplacesItsLinkShowingBothWhileHovering) {
    Node_Render_Row* a = add(Capture_Type::Render_All);
    Node_Render_Row* b = add(Capture_Type::Smoke);
    find_pins();
    Node_Render_Channel* old_src = &a->src.channels[1];
    Node_Render_Channel* target = &a->dst.channels[1];
    Node_Render_Channel* new_src = &b->src.channels[0];
    drag(at(new_src), at(target), false);
    // While hovering, the link that would be replaced is drawn in the error colour. The new link,
    // recorded last, is drawn in the success colour and starts at the dragged source.
    const Link_Curve* old_link = curve(old_src, target);
    ASSERT_NE(old_link, nullptr);
    EXPECT_TRUE(same(old_link->color, style(tessel::Color_Id::Error)));
    const Link_Curve preview = state()->curves.back();
    EXPECT_TRUE(same(preview.color, style(tessel::Color_Id::Success)));
    EXPECT_EQ(preview.start_x, at(new_src)[0] + 1);
    // Other links keep the default colour.
    const Link_Curve* untouched = curve(&a->src.channels[0], &a->dst.channels[0]);
    ASSERT_NE(untouched, nullptr);
    EXPECT_TRUE(same(untouched->color, {}));

    // On release the target holds only the new source, the old source loses its link, the new
    // source lists the target, and the drag ends.
    draw({.mouse_pos = at(target), .released = {Mouse_Button::Left}});
    EXPECT_EQ(target->links, std::vector<Node_Render_Channel*>{new_src});
    EXPECT_TRUE(old_src->links.empty());
    EXPECT_NE(std::find(new_src->links.begin(), new_src->links.end(), target), new_src->links.end());
    EXPECT_FALSE(state()->dragged.has_value());
}

TEST_F(Mapping, DropsThatLinkNothingChangeNothing) {
    Node_Render_Row* a = add(Capture_Type::Render_All);
    Node_Render_Row* b = add(Capture_Type::Smoke);
    find_pins();
    const auto links_of = [&] {
        std::vector<std::vector<Node_Render_Channel*>> all;
        for (Node_Render_Row* row : {a, b}) {
            for (auto& c : row->src.channels) all.push_back(c.links);
            for (auto& c : row->dst.channels) all.push_back(c.links);
        }
        return all;
    };
    const auto before = links_of();
    struct Case {
        const char* name;
        std::array<int32_t, 2> to;
    };
    const Case cases[] = {
        {"onto another source pin", at(&b->src.channels[1])},
        {"onto empty space", {790, 590}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        drag(at(&a->src.channels[0]), c.to, true);
        EXPECT_EQ(links_of(), before);
        EXPECT_FALSE(state()->dragged.has_value());
    }
}

TEST_F(Mapping, ADoubleClickUnlinksBothEnds) {
    Node_Render_Row* a = add(Capture_Type::Render_All);
    find_pins();
    Node_Render_Channel* src = &a->src.channels[0];
    Node_Render_Channel* dst = &a->dst.channels[0];
    // click_count is set directly so the harness reports a double click, then restored so later
    // frames see single clicks.
    h.ctx()->io.click_count = 2;
    left_click([&](const Frame_Input& in) { draw(in); }, at(src));
    h.ctx()->io.click_count = 1;
    EXPECT_TRUE(src->links.empty());
    EXPECT_TRUE(dst->links.empty());

    // The other links of the row stay.
    EXPECT_FALSE(a->src.channels[1].links.empty());
}

// "Remove Links" in a pin's context menu unlinks every link of that pin, at both ends,
// and no other.
TEST_F(Mapping, RemoveLinksInAPinsMenuUnlinksThatPin) {
    struct Case {
        const char* name;
        Channel_Side side;
    };
    for (const Case& c : {Case{"a source linked twice", Channel_Side::Source},
                          Case{"a destination", Channel_Side::Destination}}) {
        SCOPED_TRACE(c.name);
        // Rows are rebuilt for each case, so the first case's unlinking does not carry over.
        for (auto& row : node->rows) nodes::node_render_free_row(std::move(row));
        node->rows.clear();
        Node_Render_Row* a = add(Capture_Type::Render_All);
        Node_Render_Row* b = add(Capture_Type::Smoke);
        Node_Render_Channel* src = &a->src.channels[0];
        // The source gets a second link, to b's first destination, so the two cases differ in how
        // many links the chosen pin has.
        nodes::node_render_link_channels(src, &b->dst.channels[0]);
        find_pins();
        Node_Render_Channel* pin = c.side == Channel_Side::Source ? src : &a->dst.channels[0];
        const auto frame = [&](const Frame_Input& in) { draw(in); };
        frame({.mouse_pos = at(pin)});
        frame({.mouse_pos = at(pin)});
        // A right press and release on the pin open its context menu, and the two draws after it
        // show the menu.
        frame({.mouse_pos = at(pin), .pressed = {Mouse_Button::Right}});
        frame({.mouse_pos = at(pin), .released = {Mouse_Button::Right}});
        draw({.mouse_pos = at(pin)});
        draw({.mouse_pos = at(pin)});
        const std::optional<tessel::Rect> item = text_rect("Remove Links");
        ASSERT_TRUE(item) << "no menu";
        left_click(frame, {item->x + item->w / 2, item->y + item->h / 2});
        EXPECT_TRUE(pin->links.empty());
        EXPECT_TRUE(a->dst.channels[0].links.empty());
        // Only the source has the second link.
        EXPECT_EQ(b->dst.channels[0].links.empty(), c.side == Channel_Side::Source);
        EXPECT_EQ(src->links.size(), c.side == Channel_Side::Source ? 0u : 1u);
        EXPECT_FALSE(a->src.channels[1].links.empty());
        EXPECT_FALSE(a->dst.channels[1].links.empty());
        draw();
        // Clicking the item also closes the menu.
        EXPECT_FALSE(drew("Remove Links")) << "the menu stays open";
    }
}

TEST_F(Mapping, ACollapsedRowDrawsOneCurveForChannelsSharingTheirCells) {
    Node_Render_Row* a = add(Capture_Type::Render_All);
    // All three links end at destination 0; with the node collapsed they are expected to share one
    // curve.
    for (int k = 0; k < 3; ++k) nodes::node_render_link_channels(&a->src.channels[size_t(k)], &a->dst.channels[0]);
    node->expanded = false;
    draw();
    draw();
    EXPECT_EQ(state()->curves.size(), 1u);
}

TEST_F(Mapping, ARowMovedBelowAnotherTakesItsPlace) {
    node->expanded = false;
    const Capture_Type types[] = {Capture_Type::Render_All, Capture_Type::Smoke, Capture_Type::Alpha,
                                  Capture_Type::Depth};
    std::vector<Node_Render_Row*> made;
    for (Capture_Type t : types) made.push_back(add(t));
    draw();
    draw();
    // Row 0's handle is dragged onto the top of row 3's, which drops it before row 3.
    const std::vector<std::array<int32_t, 2>> handles = icon_centres("section_drag");
    ASSERT_EQ(handles.size(), 4u);
    // Four pixels above the centre of row 3's handle falls in its top half. Trace: taking row 0
    // out of [0,1,2,3] and inserting it before row 3 gives [1,2,0,3].
    drag(handles[0], {handles[3][0], handles[3][1] - 4}, true);
    ASSERT_EQ(node->rows.size(), 4u);
    EXPECT_EQ(node->rows[0].get(), made[1]);
    EXPECT_EQ(node->rows[1].get(), made[2]);
    EXPECT_EQ(node->rows[2].get(), made[0]);
    EXPECT_EQ(node->rows[3].get(), made[3]);
}

TEST_F(Mapping, DeletingARowLeavesThePreviewOnTheLastRow) {
    node->expanded = false;
    for (Capture_Type t : {Capture_Type::Render_All, Capture_Type::Smoke, Capture_Type::Alpha}) add(t);
    // Trace: deleting row 0 of three leaves two rows with the preview on index 1, the last row.
    // Deleting the remaining rows leaves none and an index of 0.
    node->export_preview_idx = 0;
    const auto press_delete = [&](size_t row) {
        draw();
        draw();
        const std::vector<std::array<int32_t, 2>> buttons = icon_centres("delete");
        // One delete icon per row, sorted top to bottom, so buttons[row] belongs to that row.
        ASSERT_EQ(buttons.size(), node->rows.size());
        left_click([&](const Frame_Input& in) { draw(in); }, buttons[row]);
    };
    press_delete(0);
    ASSERT_EQ(node->rows.size(), 2u);
    EXPECT_EQ(node->export_preview_idx, 1);
    press_delete(1);
    press_delete(0);
    EXPECT_TRUE(node->rows.empty());
    EXPECT_EQ(node->export_preview_idx, 0);
}

TEST_F(Mapping, ATypeChangeRenamesOnlyAnUntouchedNameAndKeepsLinksAndMode) {
    Node_Render_Row* untouched = add(Capture_Type::Render_All);
    Node_Render_Row* renamed = add(Capture_Type::Render_All);
    renamed->dst.name = "beauty";
    // Both rows are checked the same way: the new type keeps the destination's channel count and
    // links. Only the name still as add() set it follows the type, while "beauty" stays.
    for (Node_Render_Row* row : {untouched, renamed}) {
        row->dst.channel_count = 2;
        const auto links_before = row->dst.channels[0].links;
        nodes::node_render_set_source_capture_type(row, Capture_Type::Smoke);
        EXPECT_EQ(row->src.type, Capture_Type::Smoke);
        EXPECT_EQ(row->dst.channel_count, 2);
        EXPECT_EQ(row->dst.channels[0].links, links_before);
    }
    EXPECT_EQ(untouched->dst.name, "Smoke");
    EXPECT_EQ(renamed->dst.name, "beauty");
}

TEST(Capture_Type_Widgets, SwatchAndHdrFollowTheTypeAndBlendMode) {
    using fumorant_simulator::Blend_Mode;
    // Swatch in straight alpha, HDR: by type value, as the capture types list them.
    const bool swatch[27] = {0, 1, 1, 1, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 0, 0};
    const bool hdr[27] = {1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 0};
    ASSERT_EQ(nodes::capture_type_count, 27u);
    for (size_t v = 0; v < 27; ++v) {
        const auto type = Capture_Type(v);
        SCOPED_TRACE(nodes::capture_type_info(type).label);
        EXPECT_EQ(capture_type_has_swatch(type, Blend_Mode::Straight_Alpha), swatch[v]);
        EXPECT_FALSE(capture_type_has_swatch(type, Blend_Mode::Premultiplied_Alpha));
        EXPECT_EQ(capture_type_has_hdr(type), hdr[v]);
    }
}

TEST(Capture_Type_Widgets, TheSwatchClampsColoursOutsideZeroToOne) {
    // Trace: 2.0 clamps to 1 and gives 255, -1.0 clamps to 0 and gives 0, and 0.5 gives 127, so
    // 127.5 is truncated; alpha is opaque.
    const tessel::Color c = background_swatch_color({2.0, -1.0, 0.5});
    EXPECT_EQ(c.r, 255);
    EXPECT_EQ(c.g, 0);
    EXPECT_EQ(c.b, 127);
    EXPECT_EQ(c.a, 255);
}

TEST_F(Mapping, LoweringTheChannelModeDropsAPinAndALine) {
    // A one-channel pass: the destination's four pins make the row tall.
    Node_Render_Row* a = add(Capture_Type::Alpha);
    // Four destination pins give the row four lines, more than its single source pin needs.
    a->dst.channel_count = 4;
    const auto pins = [&] {
        return std::count_if(icons.begin(), icons.end(), [](const auto& i) { return i.first == "pin"; });
    };
    draw();
    draw();
    EXPECT_EQ(pins(), 1 + 4);
    const int32_t footer_before = text_rect("Add Render Pass").value().y;
    a->dst.channel_count = 3;
    draw();
    EXPECT_EQ(pins(), 1 + 3);
    // Dropping to three pins shortens the row by one line, so "Add Render Pass" below it moves up
    // by exactly one standard height.
    EXPECT_EQ(text_rect("Add Render Pass").value().y, footer_before - h.ctx()->style.size(tessel::Size_Id::Height));
}

TEST_F(Mapping, DeletingARowDuringADragEndsTheDrag) {
    Node_Render_Row* a = add(Capture_Type::Render_All);
    Node_Render_Row* b = add(Capture_Type::Smoke);
    find_pins();
    const std::array<int32_t, 2> from = at(&b->src.channels[0]);
    draw({.mouse_pos = from});
    draw({.mouse_pos = from});
    draw({.mouse_pos = from, .pressed = {Mouse_Button::Left}});
    draw({.mouse_pos = from, .down = {Mouse_Button::Left}});
    // The drag starts from b's source while the button is still held.
    ASSERT_TRUE(state()->dragged.has_value());
    // Another path (undo, the graph) frees the dragged row while the button is held.
    std::unique_ptr<Node_Render_Row> gone = std::move(node->rows[1]);
    node->rows.erase(node->rows.begin() + 1);
    nodes::node_render_free_row(std::move(gone));
    // The next held frame finds the dragged row gone and ends the drag before release. The release
    // then links nothing, so a's first destination keeps only its own source.
    draw({.mouse_pos = at(&a->dst.channels[0]), .down = {Mouse_Button::Left}});
    EXPECT_FALSE(state()->dragged.has_value());
    draw({.mouse_pos = at(&a->dst.channels[0]), .released = {Mouse_Button::Left}});
    EXPECT_EQ(a->dst.channels[0].links, std::vector<Node_Render_Channel*>{&a->src.channels[0]});
}

TEST_F(Mapping, AnUndoDuringADragEndsTheDrag) {
    Node_Render_Row* a = add(Capture_Type::Render_All);
    find_pins();
    draw({.mouse_pos = at(&a->src.channels[0])});
    draw({.mouse_pos = at(&a->src.channels[0])});
    draw({.mouse_pos = at(&a->src.channels[0]), .pressed = {Mouse_Button::Left}});
    draw({.mouse_pos = at(&a->src.channels[0]), .down = {Mouse_Button::Left}});
    ASSERT_TRUE(state()->dragged.has_value());
    // Moving the undo cursor while the button is held ends the drag on the next frame; the pointer
    // is moved to empty space for that frame.
    project.undo_cursor += 1;
    draw({.mouse_pos = {790, 590}, .down = {Mouse_Button::Left}});
    EXPECT_FALSE(state()->dragged.has_value());
}

}  // namespace
}  // namespace fumorant2
