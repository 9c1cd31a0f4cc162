#pragma once
// The stored form of the main window's panel arrangement and its four layout slots. The
// first 321 bytes of the tree (the root handle, then 64 node slots of 5 bytes) are the
// stored blob; a slot keeps it as base64 text in the configuration file.
//
//   create_default_layout(&tree);
//   ui_switch_layout(&settings.ui, &tree, 1);   // stores slot 0, loads slot 1

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "fumorant2/project/app_settings.h"
#include "tessel/panel_tree.h"

namespace fumorant2 {

inline constexpr size_t PANEL_BLOB_SIZE = 321;
inline constexpr tessel_panel_tree::Handle PANEL_SLOT_COUNT = 64;  // slot 0 is never used
using Panel_Blob = std::array<uint8_t, PANEL_BLOB_SIZE>;

// The leaf id stored in the blob.
using tessel_panel_tree::panel_id;

// The four docked panels, in the order the frame draws them.
inline constexpr std::array<std::string_view, 4> panel_names = {"viewport", "timeline", "graph", "parameters"};

Panel_Blob panel_blob_of(const tessel_panel_tree::Tree& tree);
// Whether the blob is a tree the docking code can walk: every handle below 64, kinds 0 to
// 3, the part reachable from the root a tree without cycles or shared nodes whose leaves
// are the four panels, each once.
bool panel_blob_valid(const Panel_Blob& blob);
// Replaces the root and the node slots; the per-frame maps and the drag are untouched.
void set_panel_blob(tessel_panel_tree::Tree* tree, const Panel_Blob& blob);

// The base64 of the blob without its trailing zero bytes (all 321 when no node is in use).
std::string encode_panel_layout(const tessel_panel_tree::Tree& tree);
// Decodes a slot's text into the tree (cut or zero-filled to 321 bytes). A blob that is
// not a valid tree leaves the default layout in its place, with a warning.
void decode_panel_layout(std::string_view text, tessel_panel_tree::Tree* tree);

// The lowest free slot among 1 to 63; 0 when all are in use.
tessel_panel_tree::Handle alloc_panel_node(const tessel_panel_tree::Tree& tree);
// Viewport over timeline on the left, graph over parameters on the right.
void create_default_layout(tessel_panel_tree::Tree* tree);

// Stores the live tree into the current slot, then loads slot `index` (0 to 3; any other
// value changes nothing): its text, or the default layout when it has none.
void ui_switch_layout(UI_Settings* ui, tessel_panel_tree::Tree* tree, int64_t index);
// The configuration load's step: the current slot's text when it has one, otherwise the
// default layout.
void load_current_layout(const UI_Settings& ui, tessel_panel_tree::Tree* tree);

}  // namespace fumorant2
