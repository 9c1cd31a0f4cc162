#pragma once
// The node-graph editor: one immediate-mode call per frame draws a graph on a zoomable,
// pannable canvas and applies the user's edits to it at once. It keeps its state between
// frames in a toolkit state object private to the graph's id, and hands the requests only
// the application can carry out (current nodes, subgraph navigation, export, imports)
// back in the configuration's result.
//
//   Graph_Editor_Config config{.current_nodes = &current, .registry = &registry, ...};
//   tessel_graph_graph::graph(ctx, root_graph, &config, search_text, false);
//   if (config.result.kind == Graph_Editor_Action::Set_Current_Node) ...
//
// The stages of one frame live in their own files: the view (graph_view), the item
// rectangles (item_rects), node boxes (node_boxes), pins and links (pins_links), the link
// rules (link_rules), selection, moving and commands (selection_commands), the
// operations on many items (bulk), notes (note), groups and the placing of new ones
// (group), the context menus (menus), the add-node menu (add_node_menu) and the small
// windows they share (popups); the whole-selection operations (arrange), cut, copy and
// paste (clipboard), the outliner beside the canvas (tree) and the minimap (minimap).

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "binser/names.h"
#include "graph/node.h"
#include "graph/pin.h"
#include "tessel/context.h"
#include "tessel/selection/selection.h"
#include "tessel/status_bar/status_bar.h"

namespace tessel_graph_graph {

// The canvas background. Its name table is the settings' (they store it by name).
enum class Grid_Type : int64_t { None, Dot, Grid };

struct Minimap_Settings {
    bool enabled = false;
    double scale = 1.0;
    tessel::Anchor anchor = tessel::Anchor::Bottom_Right;
};

// A group of the add-node menu.
struct Node_Category {
    std::string_view label;
    std::string_view icon;                       // name in the UI icon set
    std::span<const graph::Type_Id> node_types;  // in display order
};

struct Ui_Node_Info {
    std::string_view icon;  // base name: the icon set holds "<icon>_small" and "<icon>_large"
    tessel::Color_Id color = tessel::Color_Id::Text;
};

// How the application shows node types, built once at start-up.
struct Ui_Node_Registry {
    std::unordered_map<graph::Type_Id, Ui_Node_Info> types;
    std::span<const Node_Category> categories;
    // A base icon name for one node that differs from its type's; empty when it has none.
    std::string_view (*node_icon)(const graph::Node* node) = nullptr;
};

// "<type icon>_small"; "_small" for a type without an entry.
std::string type_icon_name(const Ui_Node_Registry* registry, graph::Type_Id type);

enum class Graph_Editor_Action : int64_t {
    None = 0,
    Export_Nodes = 1,
    Import_File = 3,
    Set_Current_Node = 4,
    Open_Subgraph = 5,
};

// At most one request per frame; a later one replaces an earlier one. `node` holds a
// value when the request carries a node cell: Set_Current_Node with nullptr switches the
// type's current node off; Open_Subgraph without a value returns to the root graph.
struct Graph_Editor_Result {
    Graph_Editor_Action kind = Graph_Editor_Action::None;
    graph::Type_Id type_id = 0;
    std::vector<graph::Node*> nodes;  // Export_Nodes
    std::optional<graph::Node*> node;
    uint64_t node_id = 0;  // Import_File
};

// Built by the caller every frame; `result` starts empty.
struct Graph_Editor_Config {
    std::span<graph::Node* const> subgraph_path;  // the entered subgraph nodes, outermost first
    // The current node of each type that has one (the camera and the render node).
    const std::unordered_map<graph::Type_Id, graph::Node*>* current_nodes = nullptr;
    std::vector<uint64_t>* selected_ids = nullptr;  // refilled with the selected nodes' ids
    std::vector<status_bar::Status_Item>* status_bar = nullptr;
    bool* show_tree = nullptr;
    double* tree_split = nullptr;
    Grid_Type* grid = nullptr;
    std::string* parameters_window = nullptr;  // "edit-parameters" names the window to open
    Minimap_Settings* minimap = nullptr;
    const Ui_Node_Registry* registry = nullptr;
    Graph_Editor_Result result;
};

struct Graph_Editor_State;

// A tooltip asked for on the zoomed canvas, shown once the normal style is back. All
// empty: none.
struct Deferred_Tooltip {
    uint64_t id = 0;
    tessel::Rect rect;
    std::string message;
    std::string icon;
    void (*draw)(tessel::Context* ctx, Graph_Editor_State* state) = nullptr;
    bool immediate = false;
};

FUMO_ENUM(Create_Kind, int32_t, Group, Note)

using Entity_Selection = selection::Selection<graph::Entity_Ptr>;

// The editor's memory between frames, one per graph id. Every pointer into the graph is
// dropped when another graph object turns up under the same id (undo, New and Open replace
// the root graph but keep its id).
struct Graph_Editor_State {
    graph::Context* graph = nullptr;  // the graph drawn last
    Graph_Editor_Config* config = nullptr;
    Entity_Selection selection;
    uint64_t last_active_node_id = 0;
    graph::Output_Pin* drag_from_output = nullptr;
    graph::Input_Pin* drag_from_input = nullptr;
    graph::Input_Pin* drag_target_input = nullptr;
    graph::Output_Pin* drag_target_output = nullptr;
    graph::Output_Pin* dropped_output = nullptr;
    graph::Input_Pin* dropped_input = nullptr;
    graph::Pin* menu_pin = nullptr;
    graph::Output_Pin* hovered_link_output = nullptr;
    graph::Input_Pin* hovered_link_input = nullptr;
    int32_t hovered_link_distance = 0;
    graph::Output_Pin* pending_link_output = nullptr;
    graph::Input_Pin* pending_link_input = nullptr;
    graph::Output_Pin* grabbed_link_output = nullptr;
    graph::Input_Pin* grabbed_link_input = nullptr;
    int32_t grabbed_link_distance = 0;
    bool output_pin_menu = false, input_pin_menu = false;
    graph::Group* menu_group = nullptr;
    std::unordered_map<graph::Entity_Ptr, bool> drag_set;
    std::string comment_text;
    bool open_comment_editor = false;
    Create_Kind placing_kind = Create_Kind::Group;
    bool placing = false, placing_band_active = false;
    std::array<int32_t, 4> placing_band{};
    bool placing_started = false;       // the mode began this frame
    graph::Group* created_group = nullptr;  // made this frame: its comment editor opens at the end
    std::array<double, 2> resize_start_size{};  // of the item whose corner handle is held
    graph::Note* edited_note = nullptr;
    bool open_note_editor = false, focus_rename = false;
    graph::Node* label_edit_node = nullptr;
    std::string search;
    int64_t search_index = 0;
    std::array<int32_t, 2> last_click{};
    bool focus_search = false;
    double zoom = 1.0;
    double scale = 1.0;  // pixels per graph unit: the style's scale times `zoom`
    std::array<int32_t, 2> last_panel_size{};
    double last_style_scale = 1.0;
    double link_fade = 0;
    Deferred_Tooltip tooltip;
    graph::Node* tooltip_node = nullptr;  // the node whose header tooltip is asked for
    graph::Group* hovered_group = nullptr;
    graph::Group* pressed_group = nullptr;
    std::unordered_map<const void*, tessel::Rect> rects_cache;  // nodes, pins, groups and notes
};

// Draws the graph in the next layout cell of the caller's panel and applies this frame's
// edits; requests come back in `config->result`. `search_text` highlights (and later
// selects) matching node labels.
void graph(tessel::Context* ctx, graph::Context* graph, Graph_Editor_Config* config, std::string_view search_text,
           bool search_active);

}  // namespace tessel_graph_graph
