/*
 * Rewrites node parameters of graphs read from older project files. convert_older_nodes picks out
 * Simulation and Collider nodes by type id and adjusts values whose meaning changed.
 * randomize_seed_parameters gives a randomization to every parameter without an override whose
 * label names a seed, and it uses label_names_a_seed to match the word.
 */
#include "fumorant2/project/older_files.h"

#include <cmath>

#include "fumorant2/nodes/node_collider.h"
#include "fumorant2/nodes/node_simulation.h"
#include "graph/automation.h"
#include "graph/node.h"
#include "graph/parameter.h"

namespace fumorant2 {

namespace {

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

void convert_simulation(nodes::Node_Simulation& s) {
    if (!s.adv_mode) {
        // This applies only outside advanced mode. A master_flame of 100 gives 100 * -0.45 + 50 =
        // 5 for cooling, and a smoke dissipation of 1 becomes 0.95.
        s.adv_parameters.temperature_cooling = s.master_flame * -0.01 * 45 + 50;
        s.adv_parameters.smoke_dissipation_rate = s.master_smoke_dissipation * 0.95;
    }
    s.projection_controls.sor_iterations = 1;
    s.projection_controls.smooth_omega = 100.0;
    s.projection_controls.solve_omega = 100.0;
    s.projection_controls.sor_omega = 100.0;
    // A zero or broken voxel size would turn the offsets into infinities or NaN.
    const double divisor = s.voxel_size * 60;
    if (std::isfinite(s.voxel_size) && s.voxel_size > 0)
        for (double& component : s.advection_offset) component /= divisor;
}

void convert_collider(nodes::Node_Collider& c) {
    // A collider that was active while its collisions were off is switched off.
    if (c.collider_active && !c.do_collisions) c.collider_active = false;
    c.velocity_transfer = 100.0;
}

}  // namespace

void convert_older_nodes(graph::Context* graph) {
    for (graph::Node* node : graph->nodes) {
        if (node->info->type == graph::type_id_of<nodes::Node_Simulation>)
            convert_simulation(*static_cast<nodes::Node_Simulation*>(node));
        else if (node->info->type == graph::type_id_of<nodes::Node_Collider>)
            convert_collider(*static_cast<nodes::Node_Collider*>(node));
    }
}

bool label_names_a_seed(std::string_view label) {
    constexpr std::string_view word = "seed";
    for (size_t at = 0; at + word.size() <= label.size(); ++at) {
        bool match = true;
        for (size_t i = 0; i < word.size() && match; ++i)
            match = (label[at + i] | 0x20) == word[i];
        if (!match) continue;
        const bool starts = at == 0 || !is_ascii_letter(label[at - 1]);
        const bool ends = at + word.size() == label.size() || !is_ascii_letter(label[at + word.size()]);
        if (starts && ends) return true;
    }
    return false;
}

void randomize_seed_parameters(graph::Context* graph) {
    for (graph::Node* node : graph->nodes) {
        for (int64_t j = 0; j < node->info->parameter_count; ++j) {
            if (label_names_a_seed(graph::get_parameter_label(node, j)) &&
                graph::get_parameter_override(node, j) == graph::Parameter_Override::None)
                graph::add_parameter_randomization(node, j);
        }
    }
}

}  // namespace fumorant2
