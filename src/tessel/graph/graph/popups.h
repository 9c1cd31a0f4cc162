#pragma once
// Small windows the editor opens outside its canvas drawing: its context menus at the
// mouse, the floating window that shows or edits a group's comment, and the body of a
// node's header tooltip.

#include <string>
#include <string_view>

#include "tessel/graph/graph/graph_editor.h"

namespace tessel_graph_graph {

// Opens the named menu at the mouse on top of every window; in the frame of a press it
// takes the hover at once, so the press that opened it goes to none of the widgets below.
tessel::Window* open_menu_at_mouse(tessel::Context* ctx, std::string_view name);

struct Comment_Window_Place {
    int32_t width = 0;
    bool placed_below = false;  // inside the group under its header: no room above it
};
// Places the named window centred above the group, between 300 and 400 scaled pixels wide
// (with `fit_to_text`, no wider than the comment), inside `panel`. A group drawn in no
// frame yet gives the window an empty rectangle.
Comment_Window_Place place_group_comment_window(tessel::Context* ctx, const Graph_Editor_State* state,
                                                tessel::Rect panel, std::string_view name, const graph::Group* group,
                                                bool fit_to_text);

// The deferred tooltip of a node's header (the state's `tooltip_node` in its `graph`): the
// node's icon, its type and description, or why it is disabled and how to enable it.
void node_tooltip(tessel::Context* ctx, Graph_Editor_State* state);

// The tooltip's text under the title: the description, or for a disabled node why it is
// disabled and, when it can be, how to enable it.
std::string node_tooltip_body(const graph::Context* graph, const graph::Node* node);

// Whether "Enable" may switch the disabled node on: its type has room for one more enabled
// node in the whole project, or allows only one (the enabled one then gives way).
bool node_can_be_enabled(const graph::Context* graph, const graph::Node* node);

}  // namespace tessel_graph_graph
