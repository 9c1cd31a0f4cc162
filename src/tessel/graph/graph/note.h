#pragma once
// Notes: free text in the toolkit's markup on the canvas, resized by their corners, edited
// in the "Edit Note" window that a double-click opens.

#include "tessel/graph/graph/graph_editor.h"

namespace tessel_graph_graph {

// Every note, before the groups, with its handles; each is an item of the selection.
void draw_notes(tessel::Context* ctx, Graph_Editor_State* state, graph::Context* graph);

// The editor of `edited_note`, opened by `open_note_editor` and closed when the note is no
// longer one of the graph's.
void note_editor(tessel::Context* ctx, Graph_Editor_State* state, graph::Context* graph);

}  // namespace tessel_graph_graph
