// "Shape: Particles": its description, pins, tab lists and the metadata of its life curves.

#include "fumorant2/nodes/node_shape_particles.h"

#include <algorithm>

#include "fumorant2/nodes/node_type_lists.h"
#include "fumorant2/nodes/parameter_lists.h"
#include "fumorant2/nodes/transform_control.h"
#include "graph/metadata.h"
#include "runtime/log.h"

namespace nodes {

// Holds what init_shape_particles_node_info writes into it; it stays empty until that call has
// run.
graph::Node_Info shape_particles_node_info;

namespace {

using namespace fumorant_simulator;
using Key_Array = std::vector<double> Node_Shape_Particles::*;

// Ties one curve name to its two metadata keys and to member pointers into the node, so that one
// table drives writing, reading, trimming and freeing.
struct Life_Curve {
    std::string_view name;  // "size": keys "size_scale_life_key_positions" and "..._values"
    std::string_view positions_key, values_key;
    Key_Array positions, values;
};

// Keys and member names are built from the same token by literal concatenation, so they cannot
// drift apart. Example: tightness gives "tightness_scale_life_key_positions" and
// &Node_Shape_Particles::tightness_scale_life_key_positions.
#define NODES_LIFE_CURVE(group)                                                                     \
    Life_Curve {                                                                                    \
        #group, #group "_scale_life_key_positions", #group "_scale_life_key_values",                \
            &Node_Shape_Particles::group##_scale_life_key_positions,                                \
            &Node_Shape_Particles::group##_scale_life_key_values                                    \
    }
// In the order their metadata entries are written.
const Life_Curve life_curves[] = {NODES_LIFE_CURVE(size), NODES_LIFE_CURVE(advection), NODES_LIFE_CURVE(tightness),
                                  NODES_LIFE_CURVE(drag), NODES_LIFE_CURVE(chaos)};
#undef NODES_LIFE_CURVE

// The switch, and while it is on the interpolation mode and the curve editor entry.
void append_life_curve(Entries* res, std::string_view group, bool on) {
    // Example: group "drag" while on gives drag_scale_by_life, drag_scale_life_interpolation,
    // #drag_scale_life; while off, only the first.
    res->push_back(std::string(group) + "_scale_by_life");
    if (!on) return;
    res->push_back(std::string(group) + "_scale_life_interpolation");
    res->push_back("#" + std::string(group) + "_scale_life");
}

void append_emission(const Node_Shape_Particles* p, Entries* res) {
    append(res, {"emission", "spawn_type"});
    switch (p->spawn_type) {
        case Particles_Spawn_Type::Single_Burst: res->emplace_back("burst_size"); break;
        case Particles_Spawn_Type::Multi_Burst: append(res, {"burst_size", "time_between_bursts"}); break;
        case Particles_Spawn_Type::Continuous: res->emplace_back("spawn_rate"); break;
    }
    // Center_Position adds no row after initial_pos_type.
    res->emplace_back("initial_pos_type");
    switch (p->initial_pos_type) {
        case Particles_Initial_Position_Type::Range: append(res, {"pos_range", "pos_surface"}); break;
        case Particles_Initial_Position_Type::Sphere: append(res, {"pos_radius", "pos_surface"}); break;
        case Particles_Initial_Position_Type::Center_Position: break;
    }
    res->emplace_back("life_range");
}

void append_motion(const Node_Shape_Particles* p, Entries* res) {
    res->emplace_back("initial_speed_type");
    switch (p->initial_speed_type) {
        case Particles_Initial_Speed_Type::Velocity_Range: append(res, {"min_speed", "max_speed", "extreme_speed"}); break;
        case Particles_Initial_Speed_Type::Velocity_Cone:
            append(res, {"cone_direction", "cone_spread", "emit_min", "emit_max"});
            break;
        case Particles_Initial_Speed_Type::Velocity_From_Position: append(res, {"emit_min", "emit_max"}); break;
    }
    // Each life curve follows its own base row: drag after dragging_pc_range, advection after
    // advection, tightness after tightness and chaos after chaos_range.
    append(res, {"speed_scale", "dragging_pc_range"});
    append_life_curve(res, "drag", p->drag_scale_by_life);
    append(res, {"force_pc", "gravity", "min_init_rotation_speed", "max_init_rotation_speed", "advection"});
    append_life_curve(res, "advection", p->advection_scale_by_life);
    res->emplace_back("tightness");
    append_life_curve(res, "tightness", p->tightness_scale_by_life);
    res->emplace_back("chaos_range");
    append_life_curve(res, "chaos", p->chaos_scale_by_life);
}

void get_parameters(graph::Node* node, std::string_view tab, Entries* res) {
    const auto* p = graph::node_as<Node_Shape_Particles>(node);
    if (tab == "Main") {
        append(res, {"shape_active", "seed"});
    } else if (tab == "Transform") {
        append_transform_params(p, res);
    } else if (tab == "Emission") {
        append_emission(p, res);
    } else if (tab == "Motion") {
        append_motion(p, res);
    } else if (tab == "Shape") {
        append(res, {"capsules", "capsules_stretching", "size_range"});
        append_life_curve(res, "size", p->size_scale_by_life);
    } else if (tab == "Collisions") {
        append(res, {"collisions_shapes", "collisions_z_minus", "collisions_z_plus", "collisions_y_minus",
                     "collisions_y_plus", "collisions_x_minus", "collisions_x_plus", "collisions_friction",
                     "collisions_bounce", "collisions_transfer", "impact_decay", "impact_scale",
                     "impact_velocity_scale_size", "impact_life_reduction", "impact_velocity_scale_life_reduction"});
    }
}

// The entries view the arrays' storage: the caller serialises them before the arrays change.
void write_metadata(graph::Node* node, graph::Metadata_Handler* handler) {
    const auto* p = graph::node_as<Node_Shape_Particles>(node);
    for (const Life_Curve& c : life_curves) {
        // Positions then values for each curve, in table order: size, advection, tightness, drag,
        // chaos.
        graph::add_metadata_entry_for_slice(handler, c.positions_key, std::span<const double>(p->*c.positions));
        graph::add_metadata_entry_for_slice(handler, c.values_key, std::span<const double>(p->*c.values));
    }
}

// A key that comes twice leaves its last entry; a key without an entry keeps its array.
// Positions and values of one curve arrive independently: a curve whose two arrays end up
// of different lengths is cut to the shorter, so that every key has a position and a value.
void read_metadata(graph::Node* node, graph::Metadata_Handler* handler) {
    auto* p = graph::node_as<Node_Shape_Particles>(node);
    // With no handler or no entries, every array keeps its current contents.
    if (handler == nullptr || handler->entries == nullptr) return;
    for (const graph::Metadata_Entry& entry : *handler->entries) {
        // Entries that do not hold bytes are skipped without a warning.
        const auto* bytes = std::get_if<graph::Metadata_Bytes>(&entry.value);
        if (bytes == nullptr) continue;
        for (const Life_Curve& c : life_curves) {
            // A key matches at most one field of one curve; every other curve falls through to the
            // continue below.
            Key_Array target = entry.key == c.positions_key ? c.positions
                               : entry.key == c.values_key  ? c.values
                                                            : nullptr;
            if (target == nullptr) continue;
            // The decoded records replace the whole array rather than being merged into it.
            const std::vector<double> read = graph::metadata_records<double>(*bytes);
            (p->*target).assign(read.begin(), read.end());
        }
    }
    for (const Life_Curve& c : life_curves) {
        std::vector<double>& positions = p->*c.positions;
        std::vector<double>& values = p->*c.values;
        // Example: 4 positions and 3 values log a warning and resize both to 3, dropping the last
        // position.
        if (positions.size() == values.size()) continue;
        const size_t n = std::min(positions.size(), values.size());
        runtime::log_warn("Shape: Particles metadata: {} life curve has {} positions and {} values, cut to {} keys",
                          c.name, positions.size(), values.size(), n);
        positions.resize(n);
        values.resize(n);
    }
}

template <typename T>
void release(std::vector<T>& v) {
    // Swapping with an empty temporary frees the storage as well, which clear() would keep.
    std::vector<T>().swap(v);
}

void delete_(graph::Node* node) {
    auto* p = graph::node_as<Node_Shape_Particles>(node);
    for (const Life_Curve& c : life_curves) {
        release(p->*c.positions);
        release(p->*c.values);
    }
    // The particle buffer is freed together with the ten curve arrays.
    release(p->simulation_particles);
}

}  // namespace

void init_shape_particles_node_info() {
    graph::Node_Info& info = shape_particles_node_info;
    info = {};
    info.label = "Shape: Particles";
    info.description = "This node represents an emitter shape based on a particle system.";
    // get_parameters compares against these exact strings, so renaming a tab here needs the same
    // change there.
    info.tabs = {"Main", "Transform", "Emission", "Motion", "Shape", "Collisions"};
    info.toggleable = true;
    info.vtable.delete_ = delete_;
    info.vtable.update = update_transform_control<Node_Shape_Particles>;
    info.vtable.get_parameters = get_parameters;
    // Reading and writing go through the same key table, so every key that is written is also read
    // back.
    info.vtable.read_metadata = read_metadata;
    info.vtable.write_metadata = write_metadata;
    info.parameters = shape_particles_parameters();
    // Both outputs accept the same target types; they differ only in which shape they represent.
    info.output_pins = {
        {.label = "Shape",
         .description = "Represents a primitive shape based on a particle system, used to construct emitter and "
                        "collider shapes.",
         .compatible_types = shape_target_node_types},
        {.label = "Impact shape",
         .description = "Represents a primitive shape based on the impacts of a particle system, used to construct "
                        "emitter and collider shapes.",
         .compatible_types = shape_target_node_types},
    };
}

}  // namespace nodes
