/*
 * Runs at the end of the main frame. First every numeric parameter of every node in the project's
 * graph is pulled inside the ends its bounds enforce. Then, if the Simulation node is set to loop,
 * looping_block_reason picks the first feature that rules looping out. If one is found and no
 * dialog was shown in this frame, a warning names the reason and looping is switched off;
 * otherwise the check repeats the next frame.
 */
#include "fumorant2/ui/frame_end_checks.h"

#include <algorithm>
#include <cmath>

#include "fumorant2/nodes/node_emitter_particles.h"
#include "fumorant2/nodes/node_force_vorticles.h"
#include "fumorant2/nodes/node_shape_particles.h"
#include "fumorant2/nodes/node_simulation.h"
#include "graph/graph.h"
#include "graph/parameter.h"
#include "graph/pin.h"
#include "graph/registry.h"
#include "graph/walks.h"

namespace fumorant2 {

namespace {

namespace fs = fumorant_simulator;

// True when any link into the "Emitters" input comes from a Particles emitter node; emitters of
// other types do not block looping.
bool particles_emitter_linked(const nodes::Node_Simulation* simulation) {
    for (const graph::Input_Pin* pin : simulation->inputs) {
        if (pin->info->label != "Emitters") continue;
        for (const graph::Pin* other : pin->raw_links)
            if (other->parent->info->type == graph::type_id_of<nodes::Node_Particles_Emitter>) return true;
    }
    return false;
}

// Only the ends a parameter enforces: most bounds are the slider's range, and a value
// typed beyond them is kept.
void clamp_to_enforced_bounds(graph::Node* node, int64_t id) {
    using E = graph::Bounds_Enforcement;
    const auto ref = graph::resolve_parameter(node, id);
    if (!ref || !graph::is_parameter_numeric(node, id) || ref->info->enforced == E::None) return;
    const graph::Min_Max_Float bounds = graph::get_parameter_bounds(node, id);
    // Max enforces only the top end and Min only the bottom; any other setting enforces both.
    const bool low = ref->info->enforced != E::Max, high = ref->info->enforced != E::Min;
    auto* components = static_cast<double*>(graph::parameter_value(*ref));
    for (int64_t c = 0; c < graph::parameter_component_count(*ref->info); ++c) {
        double& v = components[c];
        // NaN is replaced by the minimum first, even when only the top is enforced, because
        // std::max and std::min would otherwise keep it.
        if (std::isnan(v)) v = bounds.min;
        if (low) v = std::max(v, bounds.min);
        if (high) v = std::min(v, bounds.max);
    }
}

void clamp_all_parameters(graph::Context* graph) {
    for (graph::Node* node : graph->nodes)
        for (int64_t id = 0; id < node->info->parameter_count; ++id) clamp_to_enforced_bounds(node, id);
}

}  // namespace

std::string_view looping_block_reason(graph::Context* graph, nodes::Node_Simulation* simulation) {
    // The checks run in this order and the first match wins. Upscaling and emitters are checked on
    // this node; Shape: Particles and Force: Vorticles nodes are counted in the root graph.
    if (simulation->upscaling != fs::Upscaler_Setting::None) return "Upscaling is enabled on simulation node";
    if (particles_emitter_linked(simulation)) return "Particles in use";
    graph::Context* root = graph::root_graph_of(graph);
    if (graph::count_nodes_of_type(root, graph::type_id_of<nodes::Node_Shape_Particles>) > 0)
        return "Shape: Particles node in use";
    if (graph::count_nodes_of_type(root, graph::type_id_of<nodes::Node_Force_Vorticles>) > 0)
        return "Force: Vorticles node in use";
    return {};
}

void ui_frame_end_checks(tessel::Context* ctx, Main_Ui* ui) {
    graph::Context* graph = ui->project->graph;
    if (graph == nullptr) return;
    clamp_all_parameters(graph);
    auto* simulation = graph::find_unique_node_of_type<nodes::Node_Simulation>(graph);
    if (simulation == nullptr || simulation->looping_mode != fs::Simulation_Looping_Mode::Loop_Simulation) return;
    const std::string_view reason = looping_block_reason(graph, simulation);
    // One dialog a frame: another one asked for in this frame stays, and the check comes
    // back next frame.
    if (reason.empty() || ui->dialog_shown_frame == ctx->current_frame) return;
    show_ui_dialog(ctx, ui, "Simulation Looping Error",
                   "Looping on the simulation node cannot be used with the current parameters and has been disabled",
                   reason, {"Continue"}, nullptr);
    // Looping is switched off only together with the dialog; while the dialog is held back,
    // looping stays on.
    simulation->looping_mode = fs::Simulation_Looping_Mode::No_Looping;
}

}  // namespace fumorant2
