#pragma once
// "Shape: Particles": a shape leaf made of a small CPU particle system, spawned in bursts or
// continuously and moved by the simulation setup, each particle a sphere or capsule; the
// impacts of the particles are a second shape. Five life curves keep their keys in the
// record and are saved as node metadata.

#include <array>
#include <cstdint>
#include <vector>

#include "fumorant2/nodes/transform.h"
#include "fumorant2/nodes/transform_parameters.h"
#include "fumorant2/simulator/types_enums.h"
#include "graph/node.h"

namespace nodes {

// One particle; the simulation setup owns the meaning of every field.
struct Particle_CPU {
    float init_lifetime = 0;
    float init_size = 0;
    float current_life = 0;
    float size = 0;
    float shrinking = 0;
    float dragging = 0;
    std::array<float, 3> position{};
    std::array<float, 3> velocity{};
    int32_t id = 0;
    std::array<float, 3> rotational_speed{};
    bool feedback_collision = false;
    std::array<float, 3> feedback_velocity{};
    std::array<float, 3> feedback_normal{};
    std::array<float, 3> feedback_position{};
    float impact_intensity = 0;
    float impact_stored_size = 0;
    std::array<float, 3> impact_position{};
};
FUMO_RECORD_FIELDS(Particle_CPU, init_lifetime, init_size, current_life, size, shrinking, dragging, position,
                   velocity, id, rotational_speed, feedback_collision, feedback_velocity, feedback_normal,
                   feedback_position, impact_intensity, impact_stored_size, impact_position)

inline constexpr size_t max_cpu_particles = 1024;
inline constexpr size_t life_curve_samples = 256;

// One life curve: its switch, interpolation, keys (saved as metadata) and the table the
// simulation setup samples from them.
#define NODES_LIFE_CURVE_FIELDS(group)                                 \
    bool group##_scale_by_life = false;                                \
    graph::Curve_Interpolation group##_scale_life_interpolation{};    \
    std::vector<double> group##_scale_life_key_positions;              \
    std::vector<double> group##_scale_life_key_values;                 \
    std::array<float, life_curve_samples> group##_scale_life_values{};
#define NODES_LIFE_CURVE_FIELD_NAMES(group)                                                          \
    group##_scale_by_life, group##_scale_life_interpolation, group##_scale_life_key_positions,       \
        group##_scale_life_key_values, group##_scale_life_values

struct Node_Shape_Particles : graph::Node {
    // Run state of the simulation setup, never saved.
    bool has_bursted = false;
    float particles_emission_accumulation = 0;  // fractional particles carried to the next frame
    float time_before_next_burst = 0;
    int32_t particle_offset = 0;
    std::vector<Particle_CPU> simulation_particles;  // at most max_cpu_particles
    bool shape_active = false;
    NODES_TRANSFORM_BLOCK_FIELDS
    fumorant_simulator::Particles_Spawn_Type spawn_type{};
    double spawn_rate = 0;           // particles per second
    double time_between_bursts = 0;  // s
    graph::Integer burst_size = 0;
    bool emission = false;  // a single burst needs it to change from off to on
    graph::Integer seed = 0;
    bool capsules = false;
    double capsules_stretching = 0;  // %
    fumorant_simulator::Particles_Initial_Speed_Type initial_speed_type{};
    fumorant_simulator::Particles_Initial_Position_Type initial_pos_type{};
    std::array<double, 3> pos_range{};
    double pos_radius = 0;  // m
    bool pos_surface = false;
    std::array<double, 3> cone_direction{};
    std::array<double, 3> min_speed{};  // m/s
    std::array<double, 3> max_speed{};
    bool extreme_speed = false;
    double cone_spread = 0;
    double emit_min = 0;
    double emit_max = 0;
    double gravity = 0;
    double speed_scale = 0;
    double force_pc = 0;  // % of the particles' velocity injected into the fluid
    double advection = 0;  // %
    double tightness = 0;  // %
    graph::Min_Max_Float size_range{};         // m
    graph::Min_Max_Float life_range{};         // s
    graph::Min_Max_Float dragging_pc_range{};  // %
    fumorant_simulator::Particles_Collision_Type collisions_shapes{};
    fumorant_simulator::Particles_Collision_Type collisions_z_minus{};
    fumorant_simulator::Particles_Collision_Type collisions_z_plus{};
    fumorant_simulator::Particles_Collision_Type collisions_y_minus{};
    fumorant_simulator::Particles_Collision_Type collisions_y_plus{};
    fumorant_simulator::Particles_Collision_Type collisions_x_minus{};
    fumorant_simulator::Particles_Collision_Type collisions_x_plus{};
    double collisions_friction = 0;  // %
    double collisions_bounce = 0;
    double collisions_transfer = 0;
    double impact_decay = 0;  // s
    double impact_scale = 0;  // %
    double impact_life_reduction = 0;
    double impact_velocity_scale_life_reduction = 0;
    double impact_velocity_scale_size = 0;
    std::array<double, 3> min_init_rotation_speed{};  // °/s
    std::array<double, 3> max_init_rotation_speed{};
    NODES_LIFE_CURVE_FIELDS(size)
    NODES_LIFE_CURVE_FIELDS(advection)
    NODES_LIFE_CURVE_FIELDS(tightness)
    NODES_LIFE_CURVE_FIELDS(drag)
    NODES_LIFE_CURVE_FIELDS(chaos)
    graph::Min_Max_Float chaos_range{};  // m/s
    double scale_gravity_size = 0;
    Node_Transform transform{};
    graph::Input_Pin* control_pin = nullptr;  // "Import control" while `parent_control` is on
};
FUMO_DERIVED_RECORD_FIELDS(Node_Shape_Particles, has_bursted, particles_emission_accumulation,
                           time_before_next_burst, particle_offset, simulation_particles, shape_active,
                           NODES_TRANSFORM_BLOCK_FIELD_NAMES, spawn_type, spawn_rate, time_between_bursts, burst_size,
                           emission, seed, capsules, capsules_stretching, initial_speed_type, initial_pos_type,
                           pos_range, pos_radius, pos_surface, cone_direction, min_speed, max_speed, extreme_speed,
                           cone_spread, emit_min, emit_max, gravity, speed_scale, force_pc, advection, tightness,
                           size_range, life_range, dragging_pc_range, collisions_shapes, collisions_z_minus,
                           collisions_z_plus, collisions_y_minus, collisions_y_plus, collisions_x_minus,
                           collisions_x_plus, collisions_friction, collisions_bounce, collisions_transfer,
                           impact_decay, impact_scale, impact_life_reduction, impact_velocity_scale_life_reduction,
                           impact_velocity_scale_size, min_init_rotation_speed, max_init_rotation_speed,
                           NODES_LIFE_CURVE_FIELD_NAMES(size), NODES_LIFE_CURVE_FIELD_NAMES(advection),
                           NODES_LIFE_CURVE_FIELD_NAMES(tightness), NODES_LIFE_CURVE_FIELD_NAMES(drag),
                           NODES_LIFE_CURVE_FIELD_NAMES(chaos), chaos_range, scale_gravity_size, transform,
                           control_pin)
FUMO_FIELD_TAG(Node_Shape_Particles, "do_not_serialize", has_bursted, particles_emission_accumulation,
               time_before_next_burst, particle_offset, simulation_particles)

// The parameter table, in parameter index order.
std::vector<graph::Parameter_Info> shape_particles_parameters();

extern graph::Node_Info shape_particles_node_info;
void init_shape_particles_node_info();

}  // namespace nodes
