#include "fumorant2/ui/parameters_panel.h"

#include <algorithm>
#include <string>

#include "fumorant2/ui/placeholder_panel.h"
#include "graph/walks.h"
#include "spanprof/spanprof.h"
#include "tessel/graph/graph/item_rects.h"
#include "tessel/graph/parameters/multiedit.h"
#include "tessel/graph/parameters/node_view.h"
#include "tessel/ids.h"
#include "tessel/interaction.h"
#include "tessel/layout.h"
#include "tessel/options.h"
#include "tessel/shortcuts.h"
#include "tessel/state.h"
#include "tessel/window.h"

namespace fumorant2 {

tessel_graph_parameters::Parameters_Host parameters_host(Main_Ui* ui) {
    tessel_graph_parameters::Parameters_Host host;
    Ui_Project* project = ui->project;
    host.graph = project != nullptr ? project->graph : nullptr;
    host.root_graph = project != nullptr ? &project->graph : nullptr;
    host.search_text = &ui->parameter_search_text;
    host.time = project != nullptr ? project->time : 0;
    host.focus_request = &ui->parameter_focus_request;
    host.dialog = &ui->dialog;
    host.ui_node_registry = ui->node_registry;
    host.viewport_view_id = ui->viewport_view_id;
    if (App_Settings* settings = ui->settings) {
        host.dimension_presets = &settings->image_dimension_presets;
        host.color_picker = &settings->color_picker;
        const bool playing = project != nullptr && project->playing;
        const bool recording = project != nullptr && project->recording;
        host.auto_key = (!playing && settings->general.timeline_autokey) || recording;
        host.key_on_timeline_override = settings->general.add_key_on_timeline_override;
    }
    return host;
}

void ui_parameters_section(tessel::Context* ctx, Main_Ui* ui, tessel_panel_tree::Tree* tree) {
    spanprof::Profiler& profiler = spanprof::global();
    spanprof::push_event(profiler, spanprof::Event_Kind::Begin_Block, "UI: Parameters Section");
    if (begin_docked_panel(ctx, ui, tree, "parameters")) {
        if (ui->project != nullptr && ui->project->graph != nullptr) {
            tessel_graph_parameters::Parameters_Host host = parameters_host(ui);
            host.selection = ui->selected_node_ids;
            tessel_graph_parameters::parameters_multiedit(ctx, &host);
        }
        end_docked_panel(ctx);
    }
    spanprof::push_event(profiler, spanprof::Event_Kind::End_Block, "UI: Parameters Section");
}

void ui_node_parameter_windows(tessel::Context* ctx, Main_Ui* ui) {
    graph::Context* root = ui->project != nullptr ? ui->project->graph : nullptr;
    if (root == nullptr) return;
    const tessel::Rect bounds = ctx->window_bounds;
    const tessel::Rect initial{0, 0, int32_t(std::min(800.0, 0.8 * bounds.w)), int32_t(std::min(500.0, 0.8 * bounds.h))};
    for (graph::Node* node : root->nodes) {
        const std::string title = std::string(tessel_graph_graph::node_display_label(node)) + "###parameters:" + std::to_string(node->id);
        const tessel::Window* window =
            tessel::get_window_by_id(ctx, tessel::hash_label(tessel::FNV_OFFSET_BASIS, title), tessel::No_Create);
        if (window == nullptr || !window->open) continue;
        if (!tessel::begin_window(ctx, title, initial, 0)) continue;
        tessel_graph_parameters::Parameters_Host host = parameters_host(ui);
        tessel_graph_parameters::parameters_node(ctx, &host, node);
        // A press inside the window sends the keyboard's commands to this node's parameters.
        if (!ctx->io.mouse_pressed.empty() && tessel::mouse_over_rect(ctx, ctx->clip_stack.back()))
            ctx->io.shortcuts.active_panel = ctx->panel_stack.back();
        tessel::end_window(ctx);
    }
}

}  // namespace fumorant2
