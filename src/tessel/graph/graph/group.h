#pragma once
// Groups: coloured frames with a comment in a header bar, resized by their corners, their
// comment shown above them on hover and edited in a small window; the making of new groups
// and notes (around the selection, or by drawing a rectangle in Placing_Mode).

#include <array>
#include <string_view>

#include "tessel/graph/graph/graph_editor.h"

namespace tessel_graph_graph {

// A group's header colour: palette entries 1 to 9, the style's Group_Header otherwise.
tessel::Color group_color(const tessel::Context* ctx, int64_t color_idx);

// The text without the Unicode white space at either end.
std::string_view trim_white_space(std::string_view text);

// The four corner handles of a note or group (inside its id scope): dragging one resizes
// the item with the opposite corner fixed, to no less than 60 graph units a side. Returns
// whether one of them is hovered or held.
bool resize_handles(tessel::Context* ctx, Graph_Editor_State* state, tessel::Rect rect, std::array<double, 2>* pos,
                    std::array<double, 2>* size);

// Every group after the notes: a frame, its header button (a double-click opens its comment
// editor, a right click aims the group menu at it), its handles.
void draw_groups(tessel::Context* ctx, Graph_Editor_State* state, graph::Context* graph);

// The hovered group's comment above it, in the pop-up stage; `panel` is the canvas.
void group_comment_window(tessel::Context* ctx, Graph_Editor_State* state, tessel::Rect panel);
// The editor of `menu_group`'s comment, opened by `open_comment_editor`; committing trims it.
void group_comment_editor(tessel::Context* ctx, Graph_Editor_State* state, graph::Context* graph, tessel::Rect panel);

// "create-comment": a group around the selected nodes, or Placing_Mode for a group when
// none is selected. "create-note": Placing_Mode for a note.
void create_comment(tessel::Context* ctx, Graph_Editor_State* state, graph::Context* graph);
void start_placing(Graph_Editor_State* state, Create_Kind kind);

// Placing_Mode over the canvas: a rectangle drawn (or a click) makes the note or group,
// Escape makes nothing.
void placing_mode(tessel::Context* ctx, Graph_Editor_State* state, graph::Context* graph);

// The end of the frame: a group made this frame gets its comment editor, and the selection
// empties.
void open_editor_for_new_group(Graph_Editor_State* state);

}  // namespace tessel_graph_graph
