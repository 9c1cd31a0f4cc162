#pragma once
// Docking of the main window's panels: each frame the tree is laid out, the panels draw
// into their leaves, and a panel dragged by its header is dropped onto the side of
// another panel nearest to the mouse, taking that half of it.

#include <array>
#include <cstdint>

#include "tessel/context.h"
#include "tessel/panel_tree.h"

namespace fumorant2 {

// In the order that wins a tie of distances.
enum class Dock_Side : int32_t { Top, Bottom, Left, Right };

// The side of the rectangle nearest to the point.
Dock_Side nearest_side(tessel::Rect rect, std::array<int32_t, 2> point);
// The half of the rectangle on that side, halves truncated.
tessel::Rect side_half(tessel::Rect rect, Dock_Side side);

// Moves the leaf `dragged` to the `side` half of the leaf `target`: the target becomes a
// 0.5 split of the dragged panel and its old content, and the dragged leaf's parent is
// replaced by the leaf's sibling. Nothing changes when the two are one, when the dragged
// leaf has no parent, or when the tree has no two free slots left.
void dock_panel(tessel_panel_tree::Tree* tree, tessel_panel_tree::Handle dragged, tessel_panel_tree::Handle target,
                Dock_Side side);

// Clears the per-frame maps and lays the tree out from its root into the next cell.
void layout_panel_tree(tessel::Context* ctx, tessel_panel_tree::Tree* tree);
// After the panels have drawn: the drop preview while only the left button is held, the
// drop once it is released or another button joins.
void handle_panel_drag(tessel::Context* ctx, tessel_panel_tree::Tree* tree);

}  // namespace fumorant2
