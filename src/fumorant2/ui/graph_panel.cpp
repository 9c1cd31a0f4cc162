/*
 * Draws the docked Node Graph panel: a header with five buttons, then the graph editor, bound to
 * the UI's settings and selection, whose result is applied afterwards. Most header buttons perform
 * named shortcuts; Randomize re-rolls parameters directly. apply_graph_editor_result turns the
 * editor's action into UI work: exporting nodes, importing a dropped file into a camera or Import
 * node, or choosing the current render or camera node. The minimap settings are copied into a
 * local struct before the editor runs and written back after it.
 */
#include "fumorant2/ui/graph_panel.h"

#include "fumorant2/nodes/import.h"
#include "fumorant2/nodes/render.h"
#include "fumorant2/setup/view_setup.h"
#include "fumorant2/ui/docked_panel.h"
#include "fumorant2/ui/viewport_camera.h"
#include "graph/automation.h"
#include "graph/walks.h"
#include "tessel/ids.h"
#include "tessel/layout.h"
#include "tessel/shortcuts.h"

namespace fumorant2 {

using tessel_graph_graph::Graph_Editor_Action;

namespace {

// The order matches the buttons array in ui_graph_panel, and header.pressed is matched against
// these positions; any other value does nothing.
enum Header_Button : int64_t { TREE, RANDOMIZE, CENTER, CENTER_SELECTION, DEFAULT_ZOOM };

void header_button_pressed(tessel::Context* ctx, Main_Ui* ui, int64_t pressed) {
    switch (pressed) {
        case TREE: tessel::perform_shortcut(ctx, "toggle-node-graph-tree"); break;
        case RANDOMIZE:
            // Randomize needs a project with a graph; otherwise the press is ignored.
            if (ui->project != nullptr && ui->project->graph != nullptr) randomize_graph_parameters(ui->project->graph);
            break;
        case CENTER: tessel::perform_shortcut(ctx, "center-graph"); break;
        case CENTER_SELECTION: tessel::perform_shortcut(ctx, "center-graph-on-selection"); break;
        case DEFAULT_ZOOM: tessel::perform_shortcut(ctx, "reset-graph-zoom"); break;
        default: break;
    }
}

void run_graph_editor(tessel::Context* ctx, Main_Ui* ui, Ui_Project* project) {
    const tessel::Unit fill[] = {tessel::Unit::fill()};
    tessel::layout_row(ctx, fill, fill, true);
    // The config points at this local and at the minimap, so both live through the editor call.
    const std::unordered_map<graph::Type_Id, graph::Node*> current = current_graph_nodes(*project);
    UI_Settings& settings = ui->settings->ui;
    tessel_graph_graph::Minimap_Settings minimap{settings.show_minimap, settings.minimap_scale,
                                                 tessel::Anchor(settings.minimap_location)};
    tessel_graph_graph::Graph_Editor_Config config;
    config.current_nodes = &current;
    config.status_bar = &ui->status_items;
    config.show_tree = &ui->settings->general.show_graph_tree;
    config.tree_split = &settings.graph_tree_split;
    config.grid = &settings.graph_grid_type;
    config.minimap = &minimap;
    config.registry = ui->node_registry;
    config.parameters_window = &ui->pending_window_name;
    config.selected_ids = &ui->selected_node_ids;
    const bool search_active = ctx->active_id == tessel::get_id_ptr(ctx, &ui->graph_search_text);
    tessel_graph_graph::graph(ctx, project->graph, &config, ui->graph_search_text, search_active);
    // The editor may change the minimap copy, so its values go back into the settings afterwards.
    settings.show_minimap = minimap.enabled;
    settings.minimap_scale = minimap.scale;
    settings.minimap_location = Anchor(minimap.anchor);
    // Dropped files are passed on so that an Import_File action can use them.
    apply_graph_editor_result(ui, config.result, ctx->io.dropped_files);
}

}  // namespace

std::unordered_map<graph::Type_Id, graph::Node*> current_graph_nodes(const Ui_Project& project) {
    std::unordered_map<graph::Type_Id, graph::Node*> current;
    current.reserve(4);
    current[graph::type_id_of<nodes::Node_Camera>] = get_current_camera(project);
    current[graph::type_id_of<nodes::Node_Render>] =
        project.graph != nullptr ? current_render_node(*project.graph, project.current_render_node_id) : nullptr;
    return current;
}

void apply_graph_editor_result(Main_Ui* ui, const tessel_graph_graph::Graph_Editor_Result& result,
                               std::span<const std::string> dropped_files) {
    Ui_Project* project = ui->project;
    switch (result.kind) {
        case Graph_Editor_Action::Export_Nodes: ui->hooks.export_nodes(ui, result.nodes); break;
        case Graph_Editor_Action::Import_File: {
            graph::Node* node = project->graph != nullptr ? graph::find_node_by_id(project->graph, result.node_id)
                                                          : nullptr;
            // Only the last dropped file is used. Nothing happens when no file was dropped or the
            // node id is not found.
            if (node != nullptr && !dropped_files.empty())
                ui_graph_import_file_to_node(ui, node, dropped_files.back());
            break;
        }
        case Graph_Editor_Action::Set_Current_Node: {
            // An empty optional and a null node both mean no node.
            const graph::Node* node = result.node.value_or(nullptr);
            if (result.type_id == graph::type_id_of<nodes::Node_Render>) {
                // With no node, the render choice is cleared to id 0.
                project->current_render_node_id = node != nullptr ? node->id : 0;
            } else if (result.type_id == graph::type_id_of<nodes::Node_Camera>) {
                // With no camera node, the project's default camera is chosen, or id 0 when that
                // is null too.
                const graph::Node* camera = node != nullptr ? node : project->default_camera;
                choose_viewport_camera(project, camera != nullptr ? camera->id : 0);
            }
            break;
        }
        // Entering a subgraph is the editor's own business.
        case Graph_Editor_Action::Open_Subgraph:
        case Graph_Editor_Action::None: break;
    }
}

void randomize_graph_parameters(graph::Context* root) {
    for (graph::Node* node : root->nodes) {
        if (node == nullptr) continue;
        // Only parameters listed in parameter_randomization are re-rolled; their ranges are not
        // read here. Null node entries are skipped.
        for (const auto& [id, ranges] : node->parameter_randomization) graph::randomize_parameter(node, id, -1);
    }
}

void ui_graph_import_file_to_node(Main_Ui* ui, graph::Node* node, std::string_view path) {
    // Node types other than Camera and Import ignore the file.
    if (node->info->type == graph::type_id_of<nodes::Node_Camera>) {
        load_camera_node_backplate(ui, static_cast<nodes::Node_Camera*>(node), path);
    } else if (node->info->type == graph::type_id_of<nodes::Node_Import>) {
        auto* import = static_cast<nodes::Node_Import*>(node);
        import->filename = path;
        ui->hooks.asset_reimport(ui, import);
    }
}

void load_camera_node_backplate(Main_Ui* ui, nodes::Node_Camera* camera, std::string_view path) {
    // Sets the new file, records its directory as the last Backplate directory, turns the
    // backplate on from frame 0, and has the UI drop the backplate it had loaded.
    camera->backplate_filename = path;
    ui->hooks.set_last_directory(ui, Last_Directory_Type::Backplate, path);
    camera->backplate_first_frame = 0;
    camera->use_back_plate = true;
    ui->hooks.forget_loaded_backplate(ui);
}

void ui_graph_panel(tessel::Context* ctx, Main_Ui* ui, tessel_panel_tree::Tree* tree) {
    // The editor's "search" command opens the header's search box.
    if (tessel::shortcut_performed(ctx, "search-node-graph")) tessel::perform_shortcut(ctx, "search-section");
    const bool tree_shown = ui->settings != nullptr && ui->settings->general.show_graph_tree;
    const tessel::Section_Button buttons[] = {
        {tree_shown ? "graph_tree_active" : "graph_tree", "Toggle graph tree"},
        {"randomize", "Randomize all parameters with randomize override"},
        {"center_view", "Move view to center of nodes"},
        {"center_view_selection", "Move view to center of selected nodes"},
        {"default_zoom", "Reset zoom to default"},
    };
    Docked_Header header;
    header.buttons = buttons;
    // When begin_docked_panel returns false, header presses are not handled either.
    if (!begin_docked_panel(ctx, ui, tree, "graph", &ui->graph_search_text, &header)) return;
    // Header presses are handled before the editor runs in this frame.
    header_button_pressed(ctx, ui, header.pressed);
    docked_panel_tab(ctx, header, "#graph_tabs", "Node Graph");
    // The editor runs only with settings, because run_graph_editor reads them.
    if (ui->project != nullptr && ui->project->graph != nullptr && ui->settings != nullptr)
        run_graph_editor(ctx, ui, ui->project);
    end_docked_panel(ctx);
}

}  // namespace fumorant2
