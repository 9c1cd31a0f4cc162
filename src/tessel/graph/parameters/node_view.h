#pragma once
// All parameters of one node: a header with its icon and title, a tab bar that follows the
// scroll, and one scrolling panel in which every tab is a collapsible section of parameter
// rows. A Parameter_Focus_Request opens a tab, scrolls to a parameter and flashes it.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "graph/node.h"
#include "tessel/context.h"
#include "tessel/panel.h"
#include "tessel/graph/parameters/parameters.h"

namespace tessel_graph_parameters {

// The view's memory, one per node.
struct Node_View_State {
    int64_t tab_in_view = 0;
    int64_t focus_tab = -1;
    double focus_time = 0;
};

// Returns the entries of the tab in view.
std::vector<std::string> parameters_node(tessel::Context* ctx, Parameters_Host* host, graph::Node* node);
// The node's icon and renamable title over the view.
void node_details_header(tessel::Context* ctx, Parameters_Host* host, graph::Node* node, std::string_view text);
// A band across the panel that opens and closes the section below; `focused` forces it
// open from the next frame on. Whether the section is open.
bool tab_section_header(tessel::Context* ctx, std::string_view tab, bool focused);
// A parameter's row, or the host's tag row for an entry beginning with "#".
bool param_row_by_name(tessel::Context* ctx, Parameters_Host* host, graph::Node* node, std::string_view entry,
                       std::span<const std::array<int32_t, 2>> highlights);
// The node type's entries of the tab, in display order.
std::vector<std::string> tab_entries(graph::Node* node, std::string_view tab);
// The base name of the node's icon (its own, else its type's); empty without one.
std::string_view node_icon_base(const Parameters_Host* host, const graph::Node* node);
// The colour of the node's type; Text without one.
tessel::Color node_type_color(const tessel::Context* ctx, const Parameters_Host* host, const graph::Node* node);
// The scrolling panel under a view's header, Background2, without top padding under a
// tab bar; what the view needs of it to follow the scroll.
struct Parameters_Panel {
    tessel::Panel* panel = nullptr;
    tessel::Rect visible;
    int32_t body_y = 0;
};
Parameters_Panel begin_parameters_panel(tessel::Context* ctx, bool tabs);
// Grows the content by a spacing and ends the panel.
void end_parameters_panel(tessel::Context* ctx, bool tabs);
// Parameter ids of the tab's entries, in entry order (tag words stripped).
std::vector<int64_t> get_params(graph::Node* node, std::string_view tab);
// The tab's entries whose parameter has a timeline automation.
std::vector<std::string> get_valid_parameters(graph::Node* node, std::string_view tab);
bool is_parameter_name_automated(graph::Node* node, std::string_view name);

// The focus flash's alpha factor `elapsed` seconds after the request: 1 fading to 0 over
// 2.5 s along a cube.
double focus_flash_alpha(double elapsed);

}  // namespace tessel_graph_parameters
