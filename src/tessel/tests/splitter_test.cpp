/*
 * Tests the two-pane splitter, even splits of one layout cell, and the panel tree built from
 * splits. split_frame pushes a layout over an area, runs the splitter and takes the first and then
 * the second pane as the next two cells; a null ratio makes the splitter keep its own ratio
 * between frames, and a pointer has the clamped ratio written back to it. The panel tree maps node
 * ids to splits and leaves, and each layout_node pass records a rect per visible leaf's handle and
 * the handle under the mouse.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tessel/harness/harness.h"
#include "tessel/layout.h"
#include "tessel/panel_tree.h"
#include "tessel/splitter.h"
#include "tessel/style_stack.h"

namespace tessel {
namespace {

using tessel_harness::Frame_Input;
using tessel_harness::Harness;

// The harness body is 800 × 600 at the origin; the divider 1 pixel.
struct Panes {
    Rect first, second;
};

// size is a ratio or a fixed size in logical pixels, and from_end measures the fixed size from the
// second pane's side.
Panes split_frame(Harness& h, Frame_Input input, double size, bool from_end, double* ratio,
                  Rect area = {0, 0, 800, 600}) {
    h.begin_frame(input);
    Context* ctx = h.ctx();
    push_layout(ctx, area, {0, 0});
    splitter(ctx, "split", size, from_end, ratio, false);
    Panes p{layout_next(ctx), layout_next(ctx)};
    pop_layout(ctx);
    h.end_frame();
    return p;
}

// Ratios clamp to [0.05, 0.95] and any non-finite one becomes 0.5, written back through the
// pointer; at 0.3 the first pane is 240 - 1 = 239 wide, the divider sits at x 239, and the second
// pane runs from 240 for 560.
TEST(Splitter_Test, RatiosAreClampedAndOnesThatAreNotNumbersTakeTheDefault) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double given, used;
    } cases[] = {
        {0.3, 0.3}, {0.01, 0.05}, {0.99, 0.95}, {std::nan(""), 0.5}, {inf, 0.5}, {-inf, 0.5},
    };
    for (const auto& c : cases) {
        Harness h;
        double ratio = c.given;
        const Panes p = split_frame(h, {}, 0.5, false, &ratio);
        const int32_t pos = int32_t(c.used * 800) - 1;
        EXPECT_EQ(ratio, c.used) << c.given;
        EXPECT_EQ(p.first, (Rect{0, 0, pos, 600})) << c.given;
        EXPECT_EQ(p.second, (Rect{pos + 1, 0, 800 - pos - 1, 600})) << c.given;
    }
}

TEST(Splitter_Test, DraggingStaysInRangeAndADoubleClickRestoresTheDefault) {
    Harness h;
    // At ratio 0.5 the divider is at 400 - 1 = 399.
    const std::array<int32_t, 2> on_divider{399, 300};
    split_frame(h, {.mouse_pos = on_divider}, 0.5, false, nullptr);
    split_frame(h, {.mouse_pos = on_divider, .pressed = {Mouse_Button::Left}}, 0.5, false, nullptr);
    // Dragged to x 790, the ratio clamps to 0.95, so once released the first pane is 760 - 1 = 759
    // wide.
    split_frame(h, {.mouse_pos = {790, 300}, .down = {Mouse_Button::Left}}, 0.5, false, nullptr);
    split_frame(h, {.mouse_pos = {790, 300}, .released = {Mouse_Button::Left}}, 0.5, false, nullptr);
    Panes p = split_frame(h, {.mouse_pos = {759, 300}}, 0.5, false, nullptr);
    EXPECT_EQ(p.first.w, int32_t(0.95 * 800) - 1);

    // With a click count of 2 the press on the divider is a double click, which puts the default
    // ratio 0.5 back.
    h.ctx()->io.click_count = 2;
    split_frame(h, {.mouse_pos = {759, 300}, .pressed = {Mouse_Button::Left}, .released = {Mouse_Button::Left}}, 0.5,
                false, nullptr);
    p = split_frame(h, {.mouse_pos = {759, 300}}, 0.5, false, nullptr);
    EXPECT_EQ(p.first.w, 399);
}

TEST(Splitter_Test, AFixedSizeFromTheEndKeepsTheSecondPane) {
    for (int32_t width : {800, 500}) {
        Harness h;
        // 300 pixels from the end leave the second pane 299 wide after the 1-pixel divider, in an
        // 800 or a 500 wide area alike.
        const Panes p = split_frame(h, {}, 300, true, nullptr, {0, 0, width, 600});
        EXPECT_EQ(p.second, (Rect{width - 300 + 1, 0, 299, 600})) << width;
        EXPECT_EQ(p.first.w, width - 300);
    }
    Harness h;
    // At scale 2, a fixed 100 takes 200 device pixels.
    h.ctx()->style.scale = 2.0;
    EXPECT_EQ(split_frame(h, {}, 100, false, nullptr).first.w, 200);  // logical pixels
}

TEST(Splitter_Test, CellSplitsShareTheCellWithGaps) {
    const struct {
        bool rows;
        Rect cell;
        std::array<Rect, 3> pieces;
    } cases[] = {
        {false, {10, 20, 100, 50}, {{{10, 20, 32, 50}, {44, 20, 32, 50}, {78, 20, 32, 50}}}},
        {false, {10, 20, 101, 50}, {{{10, 20, 32, 50}, {44, 20, 32, 50}, {78, 20, 33, 50}}}},  // the last to the edge
        {true, {10, 20, 100, 50}, {{{10, 20, 100, 15}, {10, 37, 100, 15}, {10, 54, 100, 15}}}},
    };
    for (const auto& c : cases) {
        Harness h;
        Context* ctx = h.ctx();
        ctx->style.size(Size_Id::Divider) = 2;
        h.begin_frame({});
        // The split pushes a clip to the cell that the caller must pop, so the stack is measured
        // before and after.
        const size_t clips = ctx->clip_stack.size();
        queue_rect(ctx, c.cell);
        if (c.rows)
            layout_split_vertical(ctx, 3);
        else
            layout_split(ctx, 3);
        EXPECT_EQ(ctx->clip_stack.back(), c.cell);
        for (const Rect& piece : c.pieces) EXPECT_EQ(layout_next(ctx), piece) << c.cell.w << " " << c.rows;
        pop_clip_rect(ctx);
        EXPECT_EQ(ctx->clip_stack.size(), clips);
        h.end_frame();
    }
}

// ---------------------------------------------------------------------------------------
// The panel tree:  0 = [1 | 2],  2 = [3 / 4]

using namespace tessel_panel_tree;

Tree sample_tree() {
    Tree tree;
    tree.nodes[0] = Horizontal_Split{1, 2, 0.5};
    tree.nodes[1] = Leaf{10};
    tree.nodes[2] = Vertical_Split{3, 4, 0.5};
    tree.nodes[3] = Leaf{20};
    tree.nodes[4] = Leaf{30};
    return tree;
}

// The handle map and rects are rebuilt by each pass, so they are cleared first; queue_rect gives
// the pass the cell to fill from root 0.
void lay_out(Harness& h, Tree* tree, std::array<int32_t, 2> mouse = {}) {
    h.begin_frame({.mouse_pos = mouse});
    tree->leaf_to_handle.clear();
    tree->handle_rects.clear();
    queue_rect(h.ctx(), {0, 0, 800, 600});  // the cell the tree fills
    layout_node(h.ctx(), tree, 0);
    h.end_frame();
}

// A hidden leaf gives its space to the rest: hiding 10 lets the right split fill the full 800, and
// hiding 20 leaves 30 the whole right column.
TEST(Panel_Tree_Test, LeavesGetTheirPanesAndHiddenOnesGiveThemUp) {
    const struct {
        std::vector<uint32_t> hidden;
        std::vector<std::pair<uint32_t, Rect>> shown;
    } cases[] = {
        {{}, {{10, {0, 0, 399, 600}}, {20, {400, 0, 400, 299}}, {30, {400, 300, 400, 300}}}},
        {{10}, {{20, {0, 0, 800, 299}}, {30, {0, 300, 800, 300}}}},
        {{20}, {{10, {0, 0, 399, 600}}, {30, {400, 0, 400, 600}}}},
        {{20, 30}, {{10, {0, 0, 800, 600}}}},
    };
    for (const auto& c : cases) {
        Harness h;
        Tree tree = sample_tree();
        for (uint32_t id : c.hidden) tree.hidden[id] = true;
        lay_out(h, &tree);
        EXPECT_EQ(tree.leaf_to_handle.size(), c.shown.size());
        for (const auto& [id, rect] : c.shown) {
            ASSERT_TRUE(tree.leaf_to_handle.contains(id)) << id;
            EXPECT_EQ(tree.handle_rects[tree.leaf_to_handle[id]], rect) << id;
        }
    }
}

// A split counts as hidden only when all leaves under it are.
TEST(Panel_Tree_Test, ASplitIsHiddenWhenAllItsLeavesAre) {
    Tree tree = sample_tree();
    tree.hidden[20] = true;
    EXPECT_FALSE(is_hidden(tree, 2));
    tree.hidden[30] = true;
    EXPECT_TRUE(is_hidden(tree, 2));
    EXPECT_FALSE(is_hidden(tree, 0));
    tree.hidden[10] = true;
    EXPECT_TRUE(is_hidden(tree, 0));
    tree.hidden[10] = false;
    EXPECT_FALSE(is_hidden(tree, 0));
}

// find_parent returns the node that holds the child, searching from the given root; starting at a
// leaf finds nothing.
TEST(Panel_Tree_Test, FindParentSearchesDepthFirst) {
    Tree tree = sample_tree();
    EXPECT_EQ(find_parent(&tree, 0, 1), &tree.nodes[0]);
    EXPECT_EQ(find_parent(&tree, 0, 4), &tree.nodes[2]);
    EXPECT_EQ(find_parent(&tree, 0, 9), nullptr);
    EXPECT_EQ(find_parent(&tree, 1, 3), nullptr);  // a leaf ends the search
}

TEST(Panel_Tree_Test, RatiosAreKeptAsHalfFloatsAndTheHoveredLeafIsFound) {
    Harness h;
    Tree tree = sample_tree();
    // The ratio is stored as a half float, so the layout uses 0.3 as rounded to _Float16 and
    // leaves that value unchanged; (500, 400) lies in the bottom-right pane.
    std::get<Horizontal_Split>(tree.nodes[0]).split = _Float16(0.3);
    lay_out(h, &tree, {500, 400});
    EXPECT_EQ(std::get<Horizontal_Split>(tree.nodes[0]).split, _Float16(0.3));
    EXPECT_EQ(tree.handle_rects[1].w, int32_t(double(_Float16(0.3)) * 800) - 1);
    EXPECT_EQ(tree.hovered_handle, 4);
}

}  // namespace
}  // namespace tessel
