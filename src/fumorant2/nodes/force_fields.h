#pragma once
// What the force node types share: the field groups of their records (chaos, transform
// control, falloff, masking, gizmo), the parameter rows of those groups, and the entries
// their tabs list. Parameter keys are plain field names, so each record carries the fields
// itself; the macros below spell every shared group once.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fumorant2/nodes/transform.h"
#include "fumorant2/nodes/transform_control.h"
#include "fumorant2/nodes/transform_parameters.h"
#include "fumorant2/nodes/volume_particle_mode.h"
#include "fumorant2/simulator/falloff_type.h"
#include "fumorant2/simulator/types_enums.h"
#include "graph/node.h"

// clang-format off
// Activity and the transform block of the forces that turn (all but Force: Point).
#define FUMO_FORCE_ACTIVITY_AND_POSE_FIELDS                                            \
    bool force_active = false;                                                       \
    bool tether_shape = false;                                                       \
    Volume_Particle_Mode mode{};                                                     \
    NODES_TRANSFORM_BLOCK_FIELDS
#define FUMO_FORCE_ACTIVITY_AND_POSE_FIELD_NAMES force_active, tether_shape, mode, NODES_TRANSFORM_BLOCK_FIELD_NAMES
#define FUMO_FORCE_FALLOFF_FIELDS                                                      \
    fumorant_simulator::Falloff_Type falloff_type{};                                 \
    bool falloff_inverse = false;                                                    \
    double falloff_percent = 0;                                                      \
    double falloff_distance = 0;                                                     \
    double falloff_start = 0;                                                        \
    double falloff_exponent = 0;
#define FUMO_FORCE_FALLOFF_FIELD_NAMES                                                 \
    falloff_type, falloff_inverse, falloff_percent, falloff_distance, falloff_start, falloff_exponent
#define FUMO_FORCE_CHAOS_FIELDS                                                        \
    double chaos_scale = 0;                                                          \
    double chaos_speed = 0;                                                          \
    double chaos_intensity = 0;                                                      \
    double chaos_seed = 0;
#define FUMO_FORCE_CHAOS_FIELD_NAMES chaos_scale, chaos_speed, chaos_intensity, chaos_seed
#define FUMO_FORCE_MASKING_FIELDS                                                      \
    double weighting_velocity = 0;                                                   \
    double weighting_temperature = 0;                                                \
    double weighting_smoke = 0;                                                      \
    double weighting_constant = 0;                                                   \
    graph::Min_Max_Float temperature_range{};                                        \
    graph::Min_Max_Float smoke_range{};
#define FUMO_FORCE_MASKING_FIELD_NAMES                                                 \
    weighting_velocity, weighting_temperature, weighting_smoke, weighting_constant, temperature_range, smoke_range
// The gizmo group; `visual_voxels_per_arrow` stands apart because Vector Field lacks it.
#define FUMO_FORCE_VISUAL_FIELDS                                                       \
    bool visual_enable = false;                                                      \
    fumorant_simulator::Vector_Grid_Vis_Mode visual_mode{};                          \
    fumorant_simulator::Vector_Grid_Vis_Arrow_Type visual_arrow_type{};              \
    fumorant_simulator::Vector_Grid_Vis_Arrow_Color visual_arrow_color{};            \
    double visual_arrow_thiccness = 0;                                               \
    double visual_density = 0;                                                       \
    double visual_min_size = 0;                                                      \
    double visual_size = 0;                                                          \
    double visual_offset_x = 0;                                                      \
    double visual_offset_y = 0;                                                      \
    double visual_offset_z = 0;                                                      \
    bool visual_heatmap = false;                                                     \
    fumorant_simulator::Vector_Grid_Vis_Axis visual_axis{};                          \
    bool visual_limit = false;
#define FUMO_FORCE_VISUAL_FIELD_NAMES                                                  \
    visual_enable, visual_mode, visual_arrow_type, visual_arrow_color, visual_arrow_thiccness, visual_density,        \
    visual_min_size, visual_size, visual_offset_x, visual_offset_y, visual_offset_z, visual_heatmap, visual_axis,    \
    visual_limit
// clang-format on

namespace nodes {

using Rows = std::vector<graph::Parameter_Info>;

// ---------------------------------------------------------------------------------------
// Parameter rows of the shared blocks, in block order, with the values every force shares.

Rows force_chaos_rows();
graph::Parameter_Info force_active_row();
graph::Parameter_Info force_mode_row();
// The transform block with the force's own wording; Force: Point has no rotation rows.
Rows force_transform_rows(const Transform_Block_Texts& texts, bool with_rotation);
graph::Parameter_Info force_divergence_row();
// The falloff rows; the descriptions of `falloff_inverse` and `falloff_start` name the
// force's own shape.
Rows force_falloff_rows(std::string_view inverse_description, std::string_view start_description);
// One masking row by name (the forces order them differently): the four weightings, the
// two ranges, "tether_shape", "show_mask".
graph::Parameter_Info force_masking_row(std::string_view name);
// The whole masking block in the order of the line force: the four weightings, the two
// ranges, "tether_shape", "show_mask"; and its weighting and range rows alone.
Rows force_masking_rows();
Rows force_weighting_rows();
Rows force_range_rows();
// The gizmo rows; Vector Field leaves out `visual_voxels_per_arrow`.
Rows force_visual_rows(bool with_voxels_per_arrow);

// Replaces the description of the named row.
void set_description(Rows& rows, std::string_view name, std::string_view description);
// Appends every block in order.
Rows concat(std::initializer_list<Rows> blocks);

// The input "Mask Shapes" and the output "Force" of the forces.
graph::Pin_Info_Base force_mask_shapes_pin();
graph::Pin_Info_Base force_output_pin(std::string_view description);

// ---------------------------------------------------------------------------------------
// Tab entries

template <typename Force>
void append_falloff_params(const Force* f, std::vector<std::string>* res) {
    res->insert(res->end(), {"falloff_inverse", "falloff_percent", "falloff_distance", "falloff_start"});
    if (f->falloff_type == fumorant_simulator::Falloff_Type::Custom) res->emplace_back("falloff_exponent");
}

void append_chaos_params(std::vector<std::string>* res);
void append_masking_params(std::vector<std::string>* res);

// The Visual tab, the same on every force.
template <typename Force>
void append_visual_params(const Force* f, std::vector<std::string>* res) {
    res->emplace_back("visual_enable");
    if (!f->visual_enable) return;
    res->emplace_back("visual_mode");
    if (f->visual_mode == fumorant_simulator::Vector_Grid_Vis_Mode::_2D_Grid)
        res->insert(res->end(), {"visual_density", "visual_axis", "visual_offset_x", "visual_offset_y",
                                 "visual_offset_z", "visual_size", "visual_min_size", "visual_heatmap"});
    else
        res->insert(res->end(), {"visual_arrow_type", "visual_density", "visual_min_size", "visual_size",
                                 "visual_arrow_color", "visual_arrow_thiccness"});
    res->emplace_back("visual_limit");
}

template <typename Force>
concept Has_Chaos = requires(Force f) { f.chaos_scale; };

// The get_parameters slot of a force: `general` lists the "General" tab, the other tabs
// are the same on every force.
template <typename Force, void (*general)(const Force*, std::vector<std::string>*)>
void force_get_parameters(graph::Node* node, std::string_view tab, std::vector<std::string>* res) {
    const Force* f = graph::node_as<Force>(node);
    if (tab == "General") {
        general(f, res);
    } else if (tab == "Transform") {
        if constexpr (requires { f->rotation; })
            append_transform_params(f, res);
        else
            append_position_transform_params(f, res);
    } else if (tab == "Chaos") {
        if constexpr (Has_Chaos<Force>) append_chaos_params(res);
    } else if (tab == "Masking") {
        append_masking_params(res);
    } else if (tab == "Visual") {
        append_visual_params(f, res);
    }
}

}  // namespace nodes
