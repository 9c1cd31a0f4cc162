/*
 * Turns the emitters linked to the Simulation node's "Emitters" input into GPU emitter records.
 * For each emitter, setup_particle_emitters scans its node tree into the shared particle
 * distance-op list. It converts only the newly appended ops to voxel space and records that span
 * as the emitter's mask stretch. It then builds a base record and copies it once per enabled
 * linked shape into the draw list, and again, without gradients, into the sim list.
 * find_particle_emitter_switches reads only the emitters' own flags and needs none of this state.
 */
#include "fumorant2/setup/particle_emitters_setup.h"

#include <algorithm>
#include <vector>

#include "fumorant2/nodes/node_emitter_particles.h"
#include "fumorant2/nodes/parameter_lists.h"
#include "fumorant2/nodes/shape_depth.h"
#include "fumorant2/setup/distance_op_scan.h"
#include "fumorant2/setup/distance_ops_voxel.h"
#include "fumorant2/setup/gradient_textures.h"
#include "fumorant2/setup/graph_queries.h"
#include "fumorant2/setup/particles_emitter_data.h"
#include "fumorant2/setup/shading_values.h"
#include "graph/node_color_gradient.h"
#include "graph/pin.h"

namespace fumorant2 {

namespace fs = fumorant_simulator;

namespace {

// Only emitters at positions below this in the "Emitters" link list get colour gradients. The
// position counts null entries too, so a null entry still uses up one of the slots.
inline constexpr size_t emitters_with_gradients = 5;

// Empty when the node has no input with that label, so callers can loop over the result without a
// null check.
std::vector<graph::Pin*> linked_pins(graph::Node* node, std::string_view label) {
    graph::Input_Pin* input = graph::find_input_pin_by_label(node, label);
    return input ? graph::linked_real_pins(input) : std::vector<graph::Pin*>{};
}

// One entry per linked pin, in link order. Entries may be null, and both callers skip them.
std::vector<nodes::Node_Particles_Emitter*> emitters_on(nodes::Node_Simulation& sim) {
    std::vector<nodes::Node_Particles_Emitter*> emitters;
    for (graph::Pin* pin : linked_pins(&sim, "Emitters"))
        emitters.push_back(typed_node<nodes::Node_Particles_Emitter>(pin->parent));
    return emitters;
}

// The gradient node on the emitter's input, or nullptr.
graph::Node_Color_Gradient* linked_gradient(nodes::Node_Particles_Emitter& emitter, std::string_view label) {
    // Any node other than a colour gradient on the input counts as no gradient.
    graph::Node* node = nodes::first_linked_node(graph::find_input_pin_by_label(&emitter, label));
    if (!node || !nodes::is_color_gradient_node(node)) return nullptr;
    return graph::node_as<graph::Node_Color_Gradient>(node);
}

// Refreshes the node's cached samples before copying, and linearises each of the gradient_samples
// entries on the way. On null it returns false and leaves out untouched; the result becomes the
// record's has-gradient flag.
bool copy_gradient(graph::Node_Color_Gradient* node, fs::Color_Gradient_Data& out) {
    if (!node) return false;
    refresh_gradient_cache(*node);
    for (size_t i = 0; i < gradient_samples; ++i) out.colors[i] = linearised(node->cached_colors[i]);
    return true;
}

// Start index and length of one emitter's mask shapes within ctx.uniforms_distance_ops_particles.
struct Mask_Stretch {
    int32_t start = 0;
    int32_t count = 0;
};

// The record every shape of the emitter starts from.
fs::Particles_Emitter_Data base_record(nodes::Node_Particles_Emitter& emitter, bool with_gradients,
                                       Mask_Stretch masks) {
    // Value-initialised, so both gradient flags stay false when gradients are skipped.
    fs::Particles_Emitter_Data record{};
    record.start_shape = masks.start;
    record.num_shapes = masks.count;
    if (!with_gradients) return record;
    record.has_initial_color_gradient =
        copy_gradient(linked_gradient(emitter, "Initial color"), record.initial_color_gradient_data);
    record.has_color_over_life_gradient =
        copy_gradient(linked_gradient(emitter, "Modulation color"), record.color_over_life_gradient_data);
    return record;
}

// One record per enabled linked shape, each with its share of the rate.
void append_shape_records(std::vector<fs::Particles_Emitter_Data>& out, nodes::Node_Particles_Emitter& emitter,
                          const fs::Particles_Emitter_Data& base, const nodes::Node_Simulation& sim) {
    // shapes.size() also counts disabled shapes, so each enabled shape gets rate / N over all
    // linked shapes. For example, three linked shapes with one disabled give two records, each
    // with a third of the rate.
    const std::vector<graph::Pin*> shapes = linked_pins(&emitter, "Shape");
    for (const graph::Pin* shape : shapes) {
        if (!graph::node_enabled(*shape->parent)) continue;
        fs::Particles_Emitter_Data record = base;
        fill_particles_emitter_data(emitter, record, sim, shape, int64_t(shapes.size()));
        out.push_back(record);
    }
}

}  // namespace

// Both flags are only OR-ed in and never cleared, so a true from an earlier call or emitter stays.
// These are the node's raw flags, not the gated values set_switches writes into the records.
void find_particle_emitter_switches(nodes::Node_Simulation& sim, Particle_Connections& c) {
    for (nodes::Node_Particles_Emitter* e : emitters_on(sim)) {
        if (!e) continue;
        c.any_renders |= e->part_render;
        c.any_injects |= e->part_injection || e->part_inject_light || e->part_inject_occlusion;
    }
}

// All three lists are cleared first, so a rebuild never appends to stale records. Max depth
// restarts at 0 and grows to the deepest emitter shape stack.
void setup_particle_emitters(fs::Simulation_Context& ctx, nodes::Node_Simulation& sim, const Shape_Clock& clock) {
    ctx.particles_emitters_data.clear();
    ctx.particles_emitters_sim_data.clear();
    ctx.uniforms_distance_ops_particles.clear();
    ctx.uniforms_distance_ops_particles_max_depth = 0;
    const std::vector<nodes::Node_Particles_Emitter*> emitters = emitters_on(sim);
    for (size_t i = 0; i < emitters.size(); ++i) {
        nodes::Node_Particles_Emitter* emitter = emitters[i];
        if (!emitter) continue;
        auto& ops = ctx.uniforms_distance_ops_particles;
        // first is taken before the scan. This way only this emitter's new ops are moved to voxel
        // space and named as its mask stretch, and earlier emitters' ops are not converted twice.
        const size_t first = ops.size();
        distance_op_scan_node_tree(emitter, ops, nullptr, Op_Transform{}, clock);
        distance_ops_to_voxel_space(std::span(ops).subspan(first), sim);
        ctx.uniforms_distance_ops_particles_max_depth =
            std::max(ctx.uniforms_distance_ops_particles_max_depth, nodes::get_shape_node_stack_depth(emitter));
        // Every record of the emitter reads its mask shapes from this stretch of the list.
        const Mask_Stretch masks{int32_t(first), int32_t(ops.size() - first)};
        // i is the position in the link list, so with emitters_with_gradients at 5, the emitter at
        // index 5 or later gets no gradients, even if earlier entries were null.
        const fs::Particles_Emitter_Data base = base_record(*emitter, i < emitters_with_gradients, masks);
        append_shape_records(ctx.particles_emitters_data, *emitter, base, sim);
        // With no linked shape, a single point record with the full rate (shape_links 1) goes into
        // the draw list only. The sim list gets nothing for this emitter.
        if (linked_pins(emitter, "Shape").empty()) {
            fs::Particles_Emitter_Data point = base;
            fill_particles_emitter_data(*emitter, point, sim, nullptr, 1);
            ctx.particles_emitters_data.push_back(point);
        }
        // The sim list gets its own gradient-free base, so its records match the draw records
        // shape for shape but never carry gradient data.
        append_shape_records(ctx.particles_emitters_sim_data, *emitter, base_record(*emitter, false, masks), sim);
    }
}

}  // namespace fumorant2
