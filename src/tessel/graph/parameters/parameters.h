#pragma once
// The record every parameter widget receives: what the host (the parameters panel, a node's
// parameter window, the inspector) lets the widgets reach, built by the host every frame.
//
//   Parameters_Host host;
//   host.graph = project->graph;
//   host.time = project->time;
//   parameters_node(ctx, &host, node);

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "graph/node.h"
#include "tessel/color_picker_config.h"
#include "tessel/context.h"
#include "tessel/graph/parameters/image_dimension_preset.h"

namespace dialog_box {
struct Dialog_Box;
}
namespace tessel_graph_graph {
struct Ui_Node_Registry;
}

namespace tessel_graph_parameters {

// Asks the node view to open a tab, scroll to a parameter and flash it. The view clears
// `tab` and `scroll` when it reads them; the index and the time keep the flash running.
struct Parameter_Focus_Request {
    std::string tab;  // empty: none
    bool scroll = false;
    int64_t parameter_index = 0;
    double time = 0;  // UI clock seconds; the flash fades over 2.5 s from it
};

struct Parameters_Host;

// Draws a tab entry beginning with "#" (the inspector's tags).
using Tag_Row_Proc = void (*)(tessel::Context* ctx, Parameters_Host* host, graph::Node* node, std::string_view entry);

struct Parameters_Host {
    graph::Context* graph = nullptr;  // whose nodes are shown and whose active node is edited
    std::span<graph::Node* const> subgraph_path;  // enclosing subgraph nodes, innermost last
    uint64_t free_edit_id = 0;  // while this widget is active, parameter widgets lift both bound clamps
    std::vector<Image_Dimension_Preset>* dimension_presets = nullptr;
    tessel::Color_Picker_Config* color_picker = nullptr;
    double time = 0;  // the project time, seconds
    Parameter_Focus_Request* focus_request = nullptr;
    std::span<const uint64_t> selection;  // selected node ids
    dialog_box::Dialog_Box* dialog = nullptr;
    Tag_Row_Proc tag_row = nullptr;
    bool auto_key = false;  // a changed value also sets a timeline key at `time`
    const tessel_graph_graph::Ui_Node_Registry* ui_node_registry = nullptr;
    void (*open_graph)(uint64_t node_id) = nullptr;  // may be unset
    bool key_on_timeline_override = false;
    int32_t hide_cyclers = 0;
    std::string* search_text = nullptr;  // the panel's parameter search; "Clear Search" empties it
    bool remove_requested = false;
    bool show_reorder_handles = false;
    bool midi_enabled = false;
    uint64_t viewport_view_id = 0;
    // Where the project keeps its root graph: questions answered later look their nodes up
    // there again, so a graph replaced meanwhile is never touched. Outlives any dialog.
    graph::Context* const* root_graph = nullptr;
    void* user_data = nullptr;  // the application's, for its tag rows
};

}  // namespace tessel_graph_parameters
