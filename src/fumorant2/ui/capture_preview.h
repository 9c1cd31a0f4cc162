#pragma once
// The viewport area's Render tab: the chosen Render node's capture seen through its
// camera at the camera's display resolution, with the node and capture-type selectors in
// the tab strip, crop handles that change the camera's resolution, and a pane of the
// node's render settings for the shown pass. The frame's render fills the picture from
// `Main_Ui::viewport_rect`, which this tab writes.

#include <string>
#include <string_view>
#include <vector>

#include "fumorant2/nodes/render.h"
#include "fumorant2/ui/main_ui.h"
#include "tessel/context.h"

namespace fumorant2 {

// The enabled Render nodes of the graph and its subgraphs, in graph order.
std::vector<nodes::Node_Render*> capture_render_nodes(graph::Context* graph);
// The selector's text for `node`: its label, else "Render %d" by its place among
// `nodes`; "---" when it is not among them (a disabled node chosen by id).
std::string render_node_label(const nodes::Node_Render* node, const std::vector<nodes::Node_Render*>& nodes);
// The capture type before or after `type`, wrapping at both ends.
nodes::Capture_Type step_capture_type(nodes::Capture_Type type, bool up);
// The settings pane's parameter names for the node's shown pass, in order.
std::vector<std::string_view> capture_settings_names(const nodes::Node_Render* node);

// One row of the settings pane: the parameter's label and a control by its kind.
void parameter_row(tessel::Context* ctx, nodes::Node_Render* node, std::string_view name);

// `toolbar`: the part of the area's tab strip right of the tabs, for the menu bar; the
// rest fills the next layout cell.
void ui_capture_preview(tessel::Context* ctx, Main_Ui* ui, tessel::Rect toolbar);

}  // namespace fumorant2
