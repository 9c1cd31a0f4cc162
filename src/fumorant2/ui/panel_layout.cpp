/*
 * Converts the panel tree to and from a fixed 321-byte blob and manages the four stored layouts.
 * Byte 0 holds the root handle, and each of the 64 slots takes five bytes followed by a kind byte.
 * A split stores two child handles and a half-float ratio; a leaf stores a little-endian 32-bit
 * id. Loading runs text, base64 decode, blob, validation, then tree, falling back to the default
 * layout. Saving runs tree, blob, then trimmed base64, and switching layouts saves the live tree
 * before loading another.
 */
#include "fumorant2/ui/panel_layout.h"

#include <algorithm>
#include <bit>

#include "runtime/base64.h"
#include "runtime/log.h"
#include "tessel/clipboard.h"

namespace fumorant2 {

using tessel_panel_tree::Handle;
using tessel_panel_tree::Horizontal_Split;
using tessel_panel_tree::Leaf;
using tessel_panel_tree::Node;
using tessel_panel_tree::Tree;
using tessel_panel_tree::Vertical_Split;

namespace {

constexpr size_t NODE_BYTES = 5;
enum Kind : uint8_t { Kind_Free = 0, Kind_Horizontal = 1, Kind_Vertical = 2, Kind_Leaf = 3 };

// Slot i starts at byte 1 + 5i, so slot 63 takes bytes 316 to 320, the last of the 321.
const uint8_t* slot_bytes(const Panel_Blob& blob, size_t handle) { return blob.data() + 1 + handle * NODE_BYTES; }

uint16_t half_bits(_Float16 f) { return std::bit_cast<uint16_t>(f); }
// The low byte comes first, matching `write_split`.
_Float16 half_of(uint8_t lo, uint8_t hi) { return std::bit_cast<_Float16>(uint16_t(lo | (hi << 8))); }

void write_split(uint8_t* out, Handle first, Handle second, _Float16 split, Kind kind) {
    const uint16_t bits = half_bits(split);
    // Handles below 64 fit in one byte each.
    out[0] = first;
    out[1] = second;
    out[2] = uint8_t(bits);
    out[3] = uint8_t(bits >> 8);
    out[4] = kind;
}

void write_node(const Node& node, uint8_t* out) {
    if (const auto* h = std::get_if<Horizontal_Split>(&node)) {
        write_split(out, h->left, h->right, h->split, Kind_Horizontal);
    } else if (const auto* v = std::get_if<Vertical_Split>(&node)) {
        write_split(out, v->top, v->bottom, v->split, Kind_Vertical);
    } else if (const auto* leaf = std::get_if<Leaf>(&node)) {
        // The id is stored low byte first: 0x01020304 becomes 04 03 02 01.
        for (int k = 0; k < 4; ++k) out[k] = uint8_t(leaf->id >> (8 * k));
        out[4] = Kind_Leaf;
    }
}

Node read_node(const uint8_t* in) {
    switch (in[4]) {
    case Kind_Horizontal: return Horizontal_Split{in[0], in[1], half_of(in[2], in[3])};
    case Kind_Vertical: return Vertical_Split{in[0], in[1], half_of(in[2], in[3])};
    case Kind_Leaf: return Leaf{uint32_t(in[0]) | uint32_t(in[1]) << 8 | uint32_t(in[2]) << 16 | uint32_t(in[3]) << 24};
    // Kind 0 and any unknown kind read as a free slot.
    default: return std::monostate{};
    }
}

// Walks the subtree under `handle`, marking each node seen once; false on a second visit,
// a free node, a handle out of range or an unknown leaf.
bool walk_valid(const Panel_Blob& blob, Handle handle, std::array<bool, PANEL_SLOT_COUNT>* seen,
                std::array<int, panel_names.size()>* leaves) {
    // Handle 0 is never a node. A second visit means a cycle or a child shared by two splits.
    if (handle == 0 || handle >= PANEL_SLOT_COUNT || (*seen)[handle]) return false;
    (*seen)[handle] = true;
    const uint8_t* node = slot_bytes(blob, handle);
    switch (node[4]) {
    case Kind_Horizontal:
    case Kind_Vertical:
        // The `&&` stops at the first invalid child, leaving later slots unmarked.
        return walk_valid(blob, node[0], seen, leaves) && walk_valid(blob, node[1], seen, leaves);
    case Kind_Leaf: {
        const Node leaf = read_node(node);
        for (size_t i = 0; i < panel_names.size(); ++i)
            if (std::get<Leaf>(leaf).id == panel_id(panel_names[i])) return ++(*leaves)[i] == 1;
        return false;
    }
    default: return false;
    }
}

// Makes node `target` a split with `first` and `second`, ratio 0.5.
void make_split(Tree* tree, Handle target, Handle first, Handle second, bool vertical) {
    if (vertical)
        tree->nodes[target] = Vertical_Split{first, second, _Float16(0.5)};
    else
        tree->nodes[target] = Horizontal_Split{first, second, _Float16(0.5)};
}

// Moves what `node` holds to a new slot and splits `node` into that slot and a new leaf.
void split_with_leaf(Tree* tree, Handle node, std::string_view panel, bool vertical) {
    const Handle leaf = alloc_panel_node(*tree);
    tree->nodes[leaf] = Leaf{panel_id(panel)};
    const Handle moved = alloc_panel_node(*tree);
    tree->nodes[moved] = tree->nodes[node];
    make_split(tree, node, moved, leaf, vertical);
}

Handle first_child(const Node& node) {
    if (const auto* h = std::get_if<Horizontal_Split>(&node)) return h->left;
    return std::get<Vertical_Split>(node).top;
}
Handle second_child(const Node& node) {
    if (const auto* h = std::get_if<Horizontal_Split>(&node)) return h->right;
    return std::get<Vertical_Split>(node).bottom;
}

}  // namespace

Panel_Blob panel_blob_of(const Tree& tree) {
    Panel_Blob blob{};
    blob[0] = tree.root;
    for (size_t i = 0; i < PANEL_SLOT_COUNT; ++i) write_node(tree.nodes[i], blob.data() + 1 + i * NODE_BYTES);
    return blob;
}

bool panel_blob_valid(const Panel_Blob& blob) {
    for (size_t i = 0; i < PANEL_SLOT_COUNT; ++i) {
        const uint8_t* node = slot_bytes(blob, i);
        // Every slot is checked, reachable or not, so a bad kind or child handle anywhere rejects
        // the blob.
        if (node[4] > Kind_Leaf) return false;
        if ((node[4] == Kind_Horizontal || node[4] == Kind_Vertical) &&
            (node[0] >= PANEL_SLOT_COUNT || node[1] >= PANEL_SLOT_COUNT))
            return false;
    }
    std::array<bool, PANEL_SLOT_COUNT> seen{};
    std::array<int, panel_names.size()> leaves{};
    if (!walk_valid(blob, blob[0], &seen, &leaves)) return false;
    // Each panel must appear exactly once, so a tree missing one is rejected too.
    return std::all_of(leaves.begin(), leaves.end(), [](int n) { return n == 1; });
}

void set_panel_blob(Tree* tree, const Panel_Blob& blob) {
    tree->root = blob[0];
    std::fill(tree->nodes.begin(), tree->nodes.end(), Node{});
    for (size_t i = 0; i < PANEL_SLOT_COUNT; ++i) tree->nodes[i] = read_node(slot_bytes(blob, i));
}

std::string encode_panel_layout(const Tree& tree) {
    const Panel_Blob blob = panel_blob_of(tree);
    size_t length = PANEL_BLOB_SIZE;
    // The loop stops at byte 1, so the root byte is always kept. If slot 7 is the highest in use,
    // its kind byte 40 is nonzero and 41 bytes are encoded.
    for (size_t i = PANEL_BLOB_SIZE - 1; i >= 1; --i) {
        if (blob[i] != 0) {
            length = i + 1;
            break;
        }
    }
    return runtime::base64_encode(std::span(blob.data(), length));
}

void decode_panel_layout(std::string_view text, Tree* tree) {
    const std::string bytes = tessel::base64_decode(text);
    Panel_Blob blob{};
    // Short text is zero-filled, which restores the trimmed trailing zeros; longer text is cut.
    std::copy_n(bytes.begin(), std::min(bytes.size(), PANEL_BLOB_SIZE), blob.begin());
    if (!panel_blob_valid(blob)) {
        runtime::log_warn("The saved panel layout is not a valid arrangement of the four panels; using the default layout");
        create_default_layout(tree);
        return;
    }
    set_panel_blob(tree, blob);
}

Handle alloc_panel_node(const Tree& tree) {
    // Slot 0 is skipped so that 0 can mean failure.
    for (Handle h = 1; h < PANEL_SLOT_COUNT; ++h)
        if (std::holds_alternative<std::monostate>(tree.nodes[h])) return h;
    return 0;
}

void create_default_layout(Tree* tree) {
    // An all-zero blob leaves root 0 and every slot free, so the next alloc returns 1.
    set_panel_blob(tree, Panel_Blob{});
    tree->root = alloc_panel_node(*tree);
    tree->nodes[tree->root] = Leaf{panel_id("viewport")};
    // Trace: root 1 holds viewport. Splitting it makes 2 graph, 3 viewport and root H{3, 2}.
    // Splitting 3 makes 4 timeline, 5 viewport and 3 V{5, 4}. Splitting 2 makes 6 parameters, 7
    // graph and 2 V{7, 6}.
    split_with_leaf(tree, tree->root, "graph", false);
    split_with_leaf(tree, first_child(tree->nodes[tree->root]), "timeline", true);
    split_with_leaf(tree, second_child(tree->nodes[tree->root]), "parameters", true);
}

void ui_switch_layout(UI_Settings* ui, Tree* tree, int64_t index) {
    if (index < 0 || index >= ui_layout_count) return;
    // The live tree is stored before the index changes, so the slot being left keeps its edits.
    ui->layouts[size_t(ui->layout_index)] = encode_panel_layout(*tree);
    ui->layout_index = index;
    load_current_layout(*ui, tree);
}

void load_current_layout(const UI_Settings& ui, Tree* tree) {
    const std::string& text = ui.layouts[size_t(ui.layout_index)];
    // Empty text means the slot was never stored.
    if (text.empty())
        create_default_layout(tree);
    else
        decode_panel_layout(text, tree);
}

}  // namespace fumorant2
