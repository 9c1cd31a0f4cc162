/*
 * Builds the rows of the debug window's Simulation section. simulation_shapes finds the unique
 * Simulation node and the emitter and collider nodes linked to it. shape_rows then lists each
 * node's stack depth, every compiled distance operation, and one collapsible section per emitter,
 * collider and force slot. Each slot's start and count come from the simulator's uniform records
 * and index into its operation list, which walk_operations walks to get the running depth.
 * ui_debug_simulation calls ui_debug_stats last in every case, with or without a simulator.
 */
#include "fumorant2/ui/debug_simulation.h"

#include <algorithm>
#include <cstdio>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "binser/names.h"
#include "fumorant2/nodes/node_collider.h"
#include "fumorant2/nodes/node_emitter.h"
#include "fumorant2/nodes/node_simulation.h"
#include "fumorant2/nodes/shape_depth.h"
#include "fumorant2/simulator/context.h"
#include "fumorant2/simulator/shape_enums.h"
#include "fumorant2/simulator/types_enums.h"
#include "fumorant2/ui/debug_stats.h"
#include "graph/pin.h"
#include "graph/walks.h"

namespace fumorant2 {

namespace {

namespace dp = tessel_debug_panel;
namespace fs = fumorant_simulator;

// Operation type codes fall into ranges: below 99 are primitives, 200 to 299 are blends, and 300
// and above fall through to the plain number in operation_kind_name.
constexpr int32_t MODIFIER_BASE = 99, BLEND_BASE = 200, OTHER_BASE = 300;

// Only primitives and blends change the nesting depth in walk_operations; modifiers and other
// codes leave it as it is.
bool is_primitive(int32_t type) { return type < MODIFIER_BASE; }
bool is_blend(int32_t type) { return type >= BLEND_BASE && type < OTHER_BASE; }

// Looks the byte up in the reflected member list of E and falls back to its decimal text, so a
// code with no member still shows up, for example "17".
template <typename E>
std::string member_or_number(uint8_t value) {
    for (const auto& member : binser::enum_members<E>)
        if (uint8_t(member.value) == value) return std::string(member.name);
    return fmt::format("{}", value);
}

// The nodes of the type behind every link of the Simulation node's input of that label.
std::vector<graph::Node*> linked_nodes(graph::Node* simulation, std::string_view label, graph::Type_Id type) {
    std::vector<graph::Node*> out;
    graph::Input_Pin* input = graph::find_input_pin_by_label(simulation, label);
    if (input == nullptr) return out;
    std::vector<graph::Pin*> pins;
    for (graph::Pin* link : input->raw_links) graph::collect_passthrough_pins(pins, link);
    for (graph::Pin* pin : pins)
        if (pin->parent != nullptr && pin->parent->info->type == type) out.push_back(pin->parent);
    return out;
}

// Writes the whole operation (position, rotation, type and parameters) to standard output, while
// the panel row shows only the kind name.
void print_operation(const Operation_Row& row) {
    const fs::Distance_Op& op = *row.op;
    const std::string line = fmt::format("Op {} ({}/{}): [{}] [{}] {} [{}]\n", row.index, row.depth, row.peak,
                                         fmt::join(op.pos, ", "), fmt::join(op.rot, ", "), op.type,
                                         fmt::join(op.params, ", "));
    std::fputs(line.c_str(), stdout);
}

void operations_section(tessel::Context* ctx, dp::Section_State* sections, const std::string& label,
                        std::span<const fs::Distance_Op> list, int64_t start, int64_t count, bool print) {
    // Nothing is walked or printed while the section is closed, so "print" only reaches the open
    // sections.
    if (!dp::section(ctx, sections, label)) return;
    const Operation_Walk walk = walk_operations(list, start, count);
    for (const Operation_Row& row : walk.rows) {
        dp::value_row_text(ctx, fmt::format("Op {} ({}/{})", row.index, row.depth, row.peak),
                           operation_kind_name(row.op->type));
        if (print) print_operation(row);
    }
    // The depth after the slot's last operation; for primitive, primitive, blend the rows read
    // 1/1, 2/2, 1/2 and this row reads 1/2.
    dp::value_row(ctx, "Depth", "{}/{}", walk.depth, walk.peak);
}

// Sections for the first slots, then how many more the graph links.
template <typename Slot>
void slot_sections(tessel::Context* ctx, dp::Section_State* sections, const char* kind, size_t linked,
                   std::span<const Slot> slots, std::span<const fs::Distance_Op> list, bool print) {
    // With 11 linked emitters and 8 slots, sections 0 to 7 are drawn and the row below reads "and
    // 3 more".
    const size_t shown = std::min({linked, slots.size(), shape_slot_count});
    for (size_t j = 0; j < shown; ++j)
        operations_section(ctx, sections, fmt::format("{} {}", kind, j), list, slots[j].start_shapes,
                           slots[j].num_shapes, print);
    if (linked > shown) dp::value_row_text(ctx, "", fmt::format("and {} more", linked - shown));
}

void shape_rows(tessel::Context* ctx, dp::Section_State* sections, const Simulation_Shapes& shapes,
                const fs::Simulation_Context& sim) {
    for (size_t j = 0; j < shapes.emitters.size(); ++j)
        dp::value_row(ctx, fmt::format("Stack Depth Emitter {}", j), "{} ({})",
                      nodes::get_shape_node_stack_depth(shapes.emitters[j]), sim.uniforms_distance_ops_max_depth);
    for (size_t j = 0; j < shapes.colliders.size(); ++j)
        dp::value_row(ctx, fmt::format("Stack Depth Collider {}", j), "{} ({})",
                      nodes::get_shape_node_stack_depth(shapes.colliders[j]),
                      sim.uniforms_distance_ops_colliders_max_depth);
    dp::separator(ctx);
    int64_t j = 0;
    // One running counter over both lists, so collider operations are numbered after the emitter
    // operations.
    for (const auto* list : {&sim.uniforms_distance_ops, &sim.uniforms_distance_ops_colliders})
        for (const fs::Distance_Op& op : *list) dp::value_row(ctx, fmt::format("Op {}", j++), "{}", op.type);
    dp::separator(ctx);

    // Reset every frame, so the checkbox only turns it on for the one frame it is clicked and each
    // open section prints once.
    bool print = false;  // true only in the frame of the click
    dp::checkbox(ctx, "print", &print);
    const std::span<const fs::Distance_Op> emitter_ops = sim.uniforms_distance_ops;
    slot_sections<fs::Uniforms_Advect_Emitter>(ctx, sections, "Emitter", shapes.emitters.size(),
                                               sim.advection_uniforms.emitter, emitter_ops, print);
    slot_sections<fs::Uniforms_Advect_Collider>(ctx, sections, "Collider", shapes.colliders.size(),
                                                sim.collision_uniforms.collider, sim.uniforms_distance_ops_colliders,
                                                print);
    // Force slots index into the emitter operation list, not the collider list.
    for (size_t k = 0; k < sim.uniforms_forces.size(); ++k)
        operations_section(ctx, sections, fmt::format("Force {}", k), emitter_ops, sim.uniforms_forces[k].start_shapes,
                           sim.uniforms_forces[k].num_shapes, print);
}

}  // namespace

// found stays false for a null graph or when find_unique_node_of_type returns no node, and then
// both lists are empty.
Simulation_Shapes simulation_shapes(graph::Context* graph) {
    Simulation_Shapes shapes;
    if (graph == nullptr) return shapes;
    graph::Node* simulation = graph::find_unique_node_of_type(graph, graph::type_id_of<nodes::Node_Simulation>);
    if (simulation == nullptr) return shapes;
    shapes.found = true;
    shapes.emitters = linked_nodes(simulation, "Emitters", graph::type_id_of<nodes::Node_Emitter>);
    shapes.colliders = linked_nodes(simulation, "Colliders", graph::type_id_of<nodes::Node_Collider>);
    return shapes;
}

std::string operation_kind_name(int32_t type) {
    if (is_primitive(type)) return member_or_number<fs::Emit_Type>(uint8_t(type));
    // Codes from 100 to 199 are looked up as modifiers after removing 100; codes from 200 to 299
    // are looked up as blends after removing 200, so 205 shows blend member 5, or "5".
    if (type < BLEND_BASE) return member_or_number<fs::Modifier_Type>(uint8_t(type - 100));
    if (type < OTHER_BASE) return member_or_number<fs::Blend_Type>(uint8_t(type - BLEND_BASE));
    return fmt::format("{}", type);
}

Operation_Walk walk_operations(std::span<const fs::Distance_Op> list, int64_t start, int64_t count) {
    Operation_Walk walk;
    const int64_t size = int64_t(list.size());
    // Both ends are clamped into the list and a negative count counts as zero. For a list of 10,
    // start 8 and count 5 give rows for elements 8 and 9, with indices 0 and 1 inside the slot.
    const int64_t first = std::clamp<int64_t>(start, 0, size);
    const int64_t last = std::clamp<int64_t>(start + std::max<int64_t>(count, 0), first, size);
    for (int64_t k = first; k < last; ++k) {
        const fs::Distance_Op& op = list[size_t(k)];
        if (is_primitive(op.type)) walk.depth += 1;
        else if (is_blend(op.type)) walk.depth -= 1;
        walk.peak = std::max(walk.peak, walk.depth);
        // Rows keep pointers into the list, so they are valid only while the list they were walked
        // from is alive.
        walk.rows.push_back({k - first, walk.depth, walk.peak, &op});
    }
    return walk;
}

void ui_debug_simulation(tessel::Context* ctx, dp::Section_State* sections, graph::Context* graph,
                         fs::Context* simulator) {
    // Without a simulator only the Stats section below is reached, and it returns early on its
    // own.
    if (simulator != nullptr) {
        const fs::Simulation_Context& sim = simulator->sim_ctx;
        dp::value_row(ctx, "Time:", "{} s", sim.simulation_time);
        dp::value_row(ctx, "Steps:", "{}", sim.steps);
        const Simulation_Shapes shapes = simulation_shapes(graph);
        if (shapes.found) shape_rows(ctx, sections, shapes, sim);
    }
    ui_debug_stats(ctx, sections, graph, simulator);
}

}  // namespace fumorant2
