#include "fumorant2/ui/graph_panel.h"

#include "fumorant2/nodes/node_camera.h"
#include "fumorant2/nodes/render.h"
#include "fumorant2/setup/view_setup.h"
#include "fumorant2/ui/placeholder_panel.h"
#include "fumorant2/ui/viewport_camera.h"
#include "tessel/ids.h"
#include "tessel/layout.h"
#include "tessel/shortcuts.h"

namespace fumorant2 {

using tessel_graph_graph::Graph_Editor_Action;

std::unordered_map<graph::Type_Id, graph::Node*> current_graph_nodes(const Ui_Project& project) {
    std::unordered_map<graph::Type_Id, graph::Node*> current;
    current.reserve(4);
    current[graph::type_id_of<nodes::Node_Camera>] = get_current_camera(project);
    current[graph::type_id_of<nodes::Node_Render>] =
        project.graph != nullptr ? current_render_node(*project.graph, project.current_render_node_id) : nullptr;
    return current;
}

void apply_graph_editor_result(Ui_Project* project, const tessel_graph_graph::Graph_Editor_Result& result) {
    if (result.kind != Graph_Editor_Action::Set_Current_Node) return;
    const graph::Node* node = result.node.value_or(nullptr);
    if (result.type_id == graph::type_id_of<nodes::Node_Render>) {
        project->current_render_node_id = node != nullptr ? node->id : 0;
    } else if (result.type_id == graph::type_id_of<nodes::Node_Camera>) {
        const graph::Node* camera = node != nullptr ? node : project->default_camera;
        choose_viewport_camera(project, camera != nullptr ? camera->id : 0);
    }
}

void ui_graph_panel(tessel::Context* ctx, Main_Ui* ui, tessel_panel_tree::Tree* tree) {
    // The editor's "search" command opens the header's search box.
    if (tessel::shortcut_performed(ctx, "search-node-graph")) tessel::perform_shortcut(ctx, "search-section");
    if (!begin_docked_panel(ctx, ui, tree, "graph", &ui->graph_search_text)) return;
    Ui_Project* project = ui->project;
    if (project != nullptr && project->graph != nullptr) {
        const tessel::Unit fill[] = {tessel::Unit::fill()};
        tessel::layout_row(ctx, fill, fill, true);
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
        settings.show_minimap = minimap.enabled;
        settings.minimap_scale = minimap.scale;
        settings.minimap_location = Anchor(minimap.anchor);
        apply_graph_editor_result(project, config.result);
    }
    end_docked_panel(ctx);
}

}  // namespace fumorant2
