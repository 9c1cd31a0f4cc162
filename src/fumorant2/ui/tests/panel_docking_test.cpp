/*
 * Tests docking of panels in the layout tree. It checks which edge of a panel the mouse is nearest
 * and how a rect is halved toward that edge. It checks how a dragged leaf is re-parented beside a
 * target leaf under a new even split, and which drops leave the tree as it was. A full drag is
 * also driven by mouse input through the layout and drag handlers in harness frames. Trees are
 * compared through their blob form, and node counts count the slots that hold something other than
 * monostate.
 */
#include <gtest/gtest.h>

#include "fumorant2/ui/panel_docking.h"
#include "fumorant2/ui/panel_layout.h"
#include "tessel/harness/harness.h"

namespace fumorant2 {
namespace {

using tessel::Mouse_Button;
using tessel_panel_tree::Handle;
using tessel_panel_tree::Horizontal_Split;
using tessel_panel_tree::Leaf;
using tessel_panel_tree::Tree;
using tessel_panel_tree::Vertical_Split;

// {left: viewport (2), right: parameters (3)}, the root split at 0.3.
Tree two_panels() {
    Tree tree;
    tree.root = 1;
    tree.nodes[1] = Horizontal_Split{2, 3, _Float16(0.3)};
    tree.nodes[2] = Leaf{panel_id("viewport")};
    tree.nodes[3] = Leaf{panel_id("parameters")};
    return tree;
}

int used_nodes(const Tree& tree) {
    int n = 0;
    // A slot holding std::monostate is free and every other alternative counts, so a dock that
    // reuses slots keeps the count.
    for (const auto& node : tree.nodes) n += std::holds_alternative<std::monostate>(node) ? 0 : 1;
    return n;
}

// std::get throws if the handle does not name a Leaf, so a wrongly shaped tree fails the test
// instead of reading garbage.
uint32_t leaf_id(const Tree& tree, Handle h) { return std::get<Leaf>(tree.nodes[h]).id; }

TEST(PanelDocking, NearestSidePrefersTopThenBottomThenLeftThenRight) {
    const tessel::Rect square{100, 100, 200, 200};
    const struct {
        std::array<int32_t, 2> mouse;
        Dock_Side side;
    } cases[] = {
        {{200, 200}, Dock_Side::Top},     // the exact centre
        {{200, 110}, Dock_Side::Top},     //
        {{200, 290}, Dock_Side::Bottom},  //
        {{110, 200}, Dock_Side::Left},    //
        {{290, 200}, Dock_Side::Right},   //
        {{110, 290}, Dock_Side::Bottom},  // as near to the bottom as to the left
        {{290, 290}, Dock_Side::Bottom},  // as near to the bottom as to the right
        {{110, 110}, Dock_Side::Top},     // as near to the top as to the left
    };
    // Ties are broken in the order top, bottom, left, right, so a point equally near two edges
    // picks the earlier one. The centre, equally near all four, picks the top.
    for (const auto& c : cases)
        EXPECT_EQ(nearest_side(square, c.mouse), c.side) << c.mouse[0] << "," << c.mouse[1];
    // For odd sizes the half starts at the integer midpoint and is as long as that midpoint. A
    // width of 101 gives x 50 and width 50, and a height of 51 gives y 25 and height 25, so the
    // last column or row is left out.
    EXPECT_EQ(side_half({0, 0, 101, 51}, Dock_Side::Bottom), (tessel::Rect{0, 25, 101, 25}));
    EXPECT_EQ(side_half({0, 0, 101, 51}, Dock_Side::Right), (tessel::Rect{50, 0, 50, 51}));
}

TEST(PanelDocking, DroppingOnTheTopEdgeStacksThePanels) {
    Tree tree = two_panels();
    // The arguments are the dragged handle, the target handle and the side. The old root split is
    // gone, so the new vertical split plus its two leaves still use three slots.
    dock_panel(&tree, 3, 2, Dock_Side::Top);
    const auto* root = std::get_if<Vertical_Split>(&tree.nodes[tree.root]);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(leaf_id(tree, root->top), panel_id("parameters"));
    EXPECT_EQ(leaf_id(tree, root->bottom), panel_id("viewport"));
    EXPECT_EQ(float(root->split), 0.5f) << "a new split is always even";
    EXPECT_EQ(used_nodes(tree), 3);
}

TEST(PanelDocking, EachSideGivesItsSplit) {
    const struct {
        Dock_Side side;
        bool vertical;
        bool dragged_first;
    } cases[] = {
        {Dock_Side::Top, true, true},
        {Dock_Side::Bottom, true, false},
        {Dock_Side::Left, false, true},
        {Dock_Side::Right, false, false},
    };
    for (const auto& c : cases) {
        Tree tree;
        create_default_layout(&tree);
        // In the default layout these handles hold the timeline and graph leaves, as the checks
        // after the dock confirm.
        const Handle timeline = 4, graph = 7;
        dock_panel(&tree, timeline, graph, c.side);
        EXPECT_TRUE(panel_blob_valid(panel_blob_of(tree))) << int(c.side);
        EXPECT_EQ(used_nodes(tree), 7) << int(c.side);
        // The viewport took its old parent's place as the root's left child.
        EXPECT_EQ(leaf_id(tree, std::get<Horizontal_Split>(tree.nodes[1]).left), panel_id("viewport"));
        // The target's slot now holds the new split, and the graph leaf has moved to another slot
        // beneath it.
        const auto& node = tree.nodes[graph];
        Handle first = 0, second = 0;
        if (c.vertical) {
            ASSERT_TRUE(std::holds_alternative<Vertical_Split>(node)) << int(c.side);
            first = std::get<Vertical_Split>(node).top, second = std::get<Vertical_Split>(node).bottom;
        } else {
            ASSERT_TRUE(std::holds_alternative<Horizontal_Split>(node)) << int(c.side);
            first = std::get<Horizontal_Split>(node).left, second = std::get<Horizontal_Split>(node).right;
        }
        // Top and left put the dragged panel first; bottom and right put it second.
        EXPECT_EQ(leaf_id(tree, c.dragged_first ? first : second), panel_id("timeline"));
        EXPECT_EQ(leaf_id(tree, c.dragged_first ? second : first), panel_id("graph"));
    }
}

TEST(PanelDocking, DropsThatChangeNothing) {
    Tree same = two_panels();
    // Dropping a panel onto itself must leave the blob byte for byte unchanged.
    dock_panel(&same, 3, 3, Dock_Side::Top);
    EXPECT_EQ(panel_blob_of(same), panel_blob_of(two_panels())) << "onto itself";

    Tree full = two_panels();
    // Filling every remaining slot with a leaf leaves no room for a new split, so the dock is
    // expected to change nothing.
    for (Handle h = 4; h < PANEL_SLOT_COUNT; ++h) full.nodes[h] = Leaf{1};
    const Panel_Blob before = panel_blob_of(full);
    dock_panel(&full, 3, 2, Dock_Side::Top);
    EXPECT_EQ(panel_blob_of(full), before) << "no free slot";
    full.nodes[PANEL_SLOT_COUNT - 1] = std::monostate{};
    dock_panel(&full, 3, 2, Dock_Side::Top);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(full.nodes[PANEL_SLOT_COUNT - 1]));
    EXPECT_TRUE(std::holds_alternative<Horizontal_Split>(full.nodes[1]));
}

// A frame of the harness that lays the tree out over the whole window and handles a drag.
void frame(tessel_harness::Harness& h, Tree* tree, const tessel_harness::Frame_Input& input) {
    h.begin_frame(input);
    layout_panel_tree(h.ctx(), tree);
    handle_panel_drag(h.ctx(), tree);
    h.end_frame();
}

TEST(PanelDocking, DragFromTheUi) {
    tessel_harness::Harness h;
    Tree tree = two_panels();
    // The first frame only lays the tree out, filling handle_rects so the viewport's rect can be
    // read.
    frame(h, &tree, {.mouse_pos = {10, 10}});
    const tessel::Rect viewport = tree.handle_rects.at(2);
    // The point sits five pixels below the viewport's top edge at its horizontal centre, so the
    // nearest side is the top.
    const std::array<int32_t, 2> near_top = {viewport.x + viewport.w / 2, viewport.y + 5};

    // The drag is started by setting the dragged handle directly rather than by a mouse press.
    tree.dragged = 3;
    frame(h, &tree, {.mouse_pos = near_top, .down = {Mouse_Button::Left}});
    EXPECT_EQ(tree.hovered_handle, 2);
    EXPECT_EQ(tree.dragged, 3) << "still dragging while the left button is held";
    EXPECT_TRUE(std::holds_alternative<Horizontal_Split>(tree.nodes[1]));

    // A right press while dragging drops at once.
    frame(h, &tree, {.mouse_pos = near_top, .down = {Mouse_Button::Left}, .pressed = {Mouse_Button::Right}});
    EXPECT_EQ(tree.dragged, 0);
    ASSERT_TRUE(std::holds_alternative<Vertical_Split>(tree.nodes[1]));
    EXPECT_EQ(leaf_id(tree, std::get<Vertical_Split>(tree.nodes[1]).top), panel_id("parameters"));

    // A release outside every panel only ends the drag.
    const Panel_Blob before = panel_blob_of(tree);
    // The parameters leaf, now the top child, is dragged again.
    tree.dragged = std::get<Vertical_Split>(tree.nodes[1]).top;
    frame(h, &tree, {.mouse_pos = {1, 1}, .released = {Mouse_Button::Left}});
    EXPECT_EQ(tree.dragged, 0);
    EXPECT_EQ(panel_blob_of(tree), before);
}

}  // namespace
}  // namespace fumorant2
