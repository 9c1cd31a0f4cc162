/*
 * Lays out a fixed tree of two-way splits held in an array of variant nodes. layout_node walks the
 * tree from a handle and asks for one layout cell per node. A split divides its cell with a
 * splitter, unless one side is hidden, and then recurses into its children. Each leaf records its
 * handle and cell in the tree's maps. queue_panel_rect reads those maps later in the frame, so it
 * only sees what the latest layout_node call stored.
 */
#include "tessel/panel_tree.h"

#include "tessel/ids.h"
#include "tessel/interaction.h"
#include "tessel/layout.h"
#include "tessel/splitter.h"

namespace tessel_panel_tree {

namespace {

// The two children of a split, and whether it is one.
struct Children {
    // False for leaves and empty slots, which have no children.
    bool split = false;
    Handle first = 0, second = 0;
};

Children children_of(const Node& node) {
    if (const auto* h = std::get_if<Horizontal_Split>(&node)) return {true, h->left, h->right};
    if (const auto* v = std::get_if<Vertical_Split>(&node)) return {true, v->top, v->bottom};
    return {};
}

// The splitter and both children share the cell from the enclosing layout. When one child is
// hidden, the other is laid out directly, so it gets the whole cell and no splitter is drawn.
template <typename Split>
void lay_out_split(tessel::Context* ctx, Tree* tree, Split* split, Handle first, Handle second, bool vertical) {
    if (is_hidden(*tree, first)) {
        layout_node(ctx, tree, second);
        return;
    }
    if (is_hidden(*tree, second)) {
        layout_node(ctx, tree, first);
        return;
    }
    // The ratio is widened to double for the splitter, which may change it in place, and is then
    // stored back in the node at _Float16 precision.
    double ratio = double(split->split);
    tessel::splitter(ctx, "", 0.5, false, &ratio, vertical);
    split->split = _Float16(ratio);
    layout_node(ctx, tree, first);
    layout_node(ctx, tree, second);
}

}  // namespace

void layout_node(tessel::Context* ctx, Tree* tree, Handle handle) {
    // Scopes ids by the handle, which keeps the unlabelled splitters of different nodes apart.
    tessel::push_id_int(ctx, handle);
    Node& node = tree->nodes[handle];
    if (auto* leaf = std::get_if<Leaf>(&node)) {
        const tessel::Rect cell = tessel::layout_next(ctx, true);
        // The leaf maps are overwritten on every layout and never cleared here, so entries for
        // leaves no longer laid out stay in place.
        tree->leaf_to_handle[leaf->id] = handle;
        tree->handle_rects[handle] = cell;
        if (tessel::mouse_over_rect(ctx, cell)) tree->hovered_handle = handle;
    } else if (auto* h = std::get_if<Horizontal_Split>(&node)) {
        lay_out_split(ctx, tree, h, h->left, h->right, false);
    } else if (auto* v = std::get_if<Vertical_Split>(&node)) {
        lay_out_split(ctx, tree, v, v->top, v->bottom, true);
    }
    tessel::pop_id(ctx);
}

Handle queue_panel_rect(tessel::Context* ctx, const Tree* tree, std::string_view name) {
    if (tree == nullptr) return 0;
    const auto leaf = tree->leaf_to_handle.find(panel_id(name));
    // An unknown name falls back to handle 0. The rect lookup then uses that handle and queues an
    // empty Rect only when nothing was recorded for it.
    const Handle handle = leaf != tree->leaf_to_handle.end() ? leaf->second : 0;
    const auto rect = tree->handle_rects.find(handle);
    tessel::queue_rect(ctx, rect != tree->handle_rects.end() ? rect->second : tessel::Rect{});
    return handle;
}

bool is_hidden(const Tree& tree, Handle handle) {
    const Node& node = tree.nodes[handle];
    if (const auto* leaf = std::get_if<Leaf>(&node)) {
        // A leaf with no entry in `hidden` counts as shown.
        const auto it = tree.hidden.find(leaf->id);
        return it != tree.hidden.end() && it->second;
    }
    const Children c = children_of(node);
    // An empty slot counts as hidden, and a split counts as hidden only when both subtrees are,
    // checked recursively.
    return !c.split || (is_hidden(tree, c.first) && is_hidden(tree, c.second));
}

Node* find_parent(Tree* tree, Handle start, Handle child) {
    // Recurses into the first child and loops on the second. A leaf or an empty slot on the way
    // ends that branch with nullptr.
    for (;;) {
        const Children c = children_of(tree->nodes[start]);
        if (!c.split) return nullptr;
        if (c.first == child || c.second == child) return &tree->nodes[start];
        if (Node* hit = find_parent(tree, c.first, child); hit != nullptr) return hit;
        start = c.second;
    }
}

}  // namespace tessel_panel_tree
