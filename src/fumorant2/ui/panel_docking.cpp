/*
 * Drives panel drag and drop on the panel tree. `layout_panel_tree` resets the per-frame hover and
 * rect maps and lays out the tree. Panels then draw, and `handle_panel_drag` draws a preview while
 * the left button alone is held and docks on release. `dock_panel` rewrites slots in place: it
 * copies the dragged leaf and the target into two fresh slots and turns the target slot into a
 * split of them. It then collapses the dragged leaf's old parent onto that leaf's sibling.
 */
#include "fumorant2/ui/panel_docking.h"

#include <algorithm>
#include <cstdlib>
#include <variant>

#include "fumorant2/ui/panel_layout.h"
#include "tessel/draw.h"

namespace fumorant2 {

using tessel::Rect;
using tessel_panel_tree::Handle;
using tessel_panel_tree::Horizontal_Split;
using tessel_panel_tree::Node;
using tessel_panel_tree::Tree;
using tessel_panel_tree::Vertical_Split;

namespace {

tessel::Color with_alpha_scaled(tessel::Color c, double factor) {
    // The product is truncated: alpha 200 scaled by 0.6 gives 120.
    c.a = uint8_t(double(c.a) * factor);
    return c;
}

// The side's bar along the edge of the rectangle, `thickness` thick.
Rect side_bar(Rect r, Dock_Side side, int32_t thickness) {
    // For example r {0, 0, 100, 50}, Bottom with thickness 2 gives {0, 48, 100, 2}.
    switch (side) {
    case Dock_Side::Top: return {r.x, r.y, r.w, thickness};
    case Dock_Side::Bottom: return {r.x, r.y + r.h - thickness, r.w, thickness};
    case Dock_Side::Left: return {r.x, r.y, thickness, r.h};
    case Dock_Side::Right: return {r.x + r.w - thickness, r.y, thickness, r.h};
    }
    // Reached only for a value outside the four enumerators.
    return r;
}

// The handle that replaces `child` in its parent's other slot.
Handle sibling_of(const Node& parent, Handle child) {
    // A parent that is neither split makes `std::get` throw `std::bad_variant_access`.
    if (const auto* h = std::get_if<Horizontal_Split>(&parent)) return h->left == child ? h->right : h->left;
    const auto& v = std::get<Vertical_Split>(parent);
    return v.top == child ? v.bottom : v.top;
}

}  // namespace

Dock_Side nearest_side(Rect r, std::array<int32_t, 2> p) {
    // These are distances to each edge's line, not its segment. `min_element` keeps the first of
    // equal distances, so ties go Top, Bottom, Left, Right. For r {0, 0, 100, 100} and p {50, 10}:
    // Top 10, Bottom 90, Left 50, Right 50, so Top.
    const std::array<std::pair<int32_t, Dock_Side>, 4> distances = {{
        {std::abs(r.y - p[1]), Dock_Side::Top},
        {std::abs(r.y + r.h - p[1]), Dock_Side::Bottom},
        {std::abs(r.x - p[0]), Dock_Side::Left},
        {std::abs(r.x + r.w - p[0]), Dock_Side::Right},
    }};
    return std::min_element(distances.begin(), distances.end(),
                            [](const auto& a, const auto& b) { return a.first < b.first; })
        ->second;
}

Rect side_half(Rect r, Dock_Side side) {
    switch (side) {
    // Integer halves drop a pixel on odd sizes: for h 101 both halves are 50 high, and the bottom
    // one starts at y + 50.
    case Dock_Side::Top: return {r.x, r.y, r.w, r.h / 2};
    case Dock_Side::Bottom: return {r.x, r.y + r.h / 2, r.w, r.h / 2};
    case Dock_Side::Left: return {r.x, r.y, r.w / 2, r.h};
    case Dock_Side::Right: return {r.x + r.w / 2, r.y, r.w / 2, r.h};
    }
    return r;
}

void dock_panel(Tree* tree, Handle dragged, Handle target, Dock_Side side) {
    // The target is a leaf, so splitting it never moves the dragged leaf's parent.
    if (dragged == target || dragged == 0 || target == 0) return;
    Node* parent = tessel_panel_tree::find_parent(tree, tree->root, dragged);
    if (parent == nullptr) return;
    // Each copy must land before the next alloc, which returns the lowest empty slot and would
    // otherwise hand out the same handle again.
    const Handle leaf = alloc_panel_node(*tree);
    if (leaf == 0) return;
    tree->nodes[leaf] = tree->nodes[dragged];
    const Handle moved = alloc_panel_node(*tree);
    if (moved == 0) {
        // Freeing the first new slot leaves the tree as it was when the second alloc fails.
        tree->nodes[leaf] = std::monostate{};
        return;
    }
    tree->nodes[moved] = tree->nodes[target];
    const _Float16 half = _Float16(0.5);
    switch (side) {
    // The dragged copy goes first (top or left) for Top and Left, and second for Bottom and Right.
    case Dock_Side::Top: tree->nodes[target] = Vertical_Split{leaf, moved, half}; break;
    case Dock_Side::Bottom: tree->nodes[target] = Vertical_Split{moved, leaf, half}; break;
    case Dock_Side::Left: tree->nodes[target] = Horizontal_Split{leaf, moved, half}; break;
    case Dock_Side::Right: tree->nodes[target] = Horizontal_Split{moved, leaf, half}; break;
    }
    // The sibling is read from the parent before it is overwritten. Its content moves up into the
    // parent's slot, and both old slots are then freed. This still holds when the sibling is the
    // target, since the handles it now holds stay in use.
    const Handle sibling = sibling_of(*parent, dragged);
    *parent = tree->nodes[sibling];
    tree->nodes[dragged] = std::monostate{};
    tree->nodes[sibling] = std::monostate{};
}

void layout_panel_tree(tessel::Context* ctx, Tree* tree) {
    // Hover is reset before layout so a hover from a past frame cannot become a drop target.
    tree->hovered_handle = 0;
    tree->leaf_to_handle.clear();
    tree->handle_rects.clear();
    tessel_panel_tree::layout_node(ctx, tree, tree->root);
}

void handle_panel_drag(tessel::Context* ctx, Tree* tree) {
    if (tree->dragged == 0) return;
    const Handle hovered = tree->hovered_handle;
    // Hovering the dragged panel itself is no target.
    const bool target = hovered != 0 && hovered != tree->dragged;
    tessel::Mouse_Buttons left_only;
    left_only.add(tessel::Mouse_Button::Left);
    const auto rect_of = [&](Handle h) {
        const auto it = tree->handle_rects.find(h);
        return it == tree->handle_rects.end() ? Rect{} : it->second;
    };
    // The equality holds only when the left button alone is down; any other button state ends the
    // drag.
    if (ctx->io.mouse_down == left_only) {
        const tessel::Style& style = ctx->style;
        tessel::draw_rect(ctx, rect_of(tree->dragged),
                          with_alpha_scaled(style.color(tessel::Color_Id::Background4), 0.6));
        if (!target) return;
        const Rect r = rect_of(hovered);
        const Dock_Side side = nearest_side(r, ctx->io.mouse_pos);
        tessel::draw_rect(ctx, side_half(r, side), with_alpha_scaled(style.color(tessel::Color_Id::Accent), 0.2));
        tessel::draw_rect(ctx, side_bar(r, side, style.size(tessel::Size_Id::Divider)),
                          style.color(tessel::Color_Id::Accent));
        return;
    }
    // On release the panel docks only over another panel, and the drag ends either way.
    if (target) dock_panel(tree, tree->dragged, hovered, nearest_side(rect_of(hovered), ctx->io.mouse_pos));
    tree->dragged = 0;
}

}  // namespace fumorant2
