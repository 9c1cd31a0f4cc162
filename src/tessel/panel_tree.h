#pragma once
// The panel tree: a fixed tree of two-way splits whose leaves are the application's docked
// panels, laid out every frame with nested splitters. Closed (hidden) panels give their
// room to their sibling; a split whose leaves are all hidden takes no room.
//
//   tessel_panel_tree::Tree tree;   // nodes filled by the application
//   tessel_panel_tree::layout_node(ctx, &tree, root);
//   Rect r = tree.handle_rects[tree.leaf_to_handle[viewport_id]];

#include <array>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <variant>

#include "tessel/context.h"

namespace tessel_panel_tree {

using Handle = uint8_t;

// Side by side.
struct Horizontal_Split {
    Handle left = 0, right = 0;
    _Float16 split = 0.5;
};
// Stacked.
struct Vertical_Split {
    Handle top = 0, bottom = 0;
    _Float16 split = 0.5;
};
struct Leaf {
    uint32_t id = 0;  // the panel
};
// Tags 1, 2, 3; an unused slot is empty.
using Node = std::variant<std::monostate, Horizontal_Split, Vertical_Split, Leaf>;

struct Tree {
    Handle root = 0;
    Handle dragged = 0;  // the leaf whose panel header is being dragged
    std::array<Node, 256> nodes{};
    std::unordered_map<uint32_t, bool> hidden;  // by leaf id: the panel is closed
    // What the latest layout gave each leaf.
    std::unordered_map<uint32_t, Handle> leaf_to_handle;
    std::unordered_map<Handle, tessel::Rect> handle_rects;
    Handle hovered_handle = 0;  // the leaf under the mouse
};

// A leaf's id: the 32-bit FNV-1 hash of the panel's name (multiply, then xor). Stored
// layouts hold these ids, so the hash is part of their format.
constexpr uint32_t panel_id(std::string_view name) {
    uint32_t h = 0x811c9dc5u;
    for (char c : name) h = (h * 16777619u) ^ uint8_t(c);
    return h;
}

// Queues the named panel's rectangle from the latest layout on the top layout and returns
// its leaf. An unknown name queues an empty rectangle and returns 0; no tree queues
// nothing.
Handle queue_panel_rect(tessel::Context* ctx, const Tree* tree, std::string_view name);

// Lays out the subtree under the handle in the next layout cell, recursively; split
// ratios are kept in the nodes.
void layout_node(tessel::Context* ctx, Tree* tree, Handle handle);
// Whether every leaf under the handle is hidden (an empty slot has none to show).
bool is_hidden(const Tree& tree, Handle handle);
// The split one of whose children is `child`, searched depth first from `start`.
Node* find_parent(Tree* tree, Handle start, Handle child);

}  // namespace tessel_panel_tree
