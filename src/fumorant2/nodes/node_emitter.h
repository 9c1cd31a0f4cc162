#pragma once
// "Emitter: Volume": injects temperature, fuel, smoke, pressure and velocity into the
// fluid inside the shapes linked to its "Shapes" input. At most eight take part.

#include "fumorant2/nodes/transform.h"
#include "fumorant2/nodes/transform_parameters.h"
#include "fumorant2/simulator/types_enums.h"
#include <vector>

#include "graph/node.h"

namespace nodes {

struct Node_Emitter : graph::Node {
    // Per component: the target (Replace), the rate (Add, Add_Clamped) and the ceiling
    // (Add_Clamped); the emission type chooses which are in use.
    double simple_temperature = 0;       // K
    double simple_fuel_rate = 0;         // %/s
    double simple_smoke_rate = 0;        // %/s
    fumorant_simulator::Component_Emission_Type temperature_emission_type{};
    fumorant_simulator::Component_Emission_Type fuel_emission_type{};
    fumorant_simulator::Component_Emission_Type smoke_emission_type{};
    double simple_temperature_rate = 0;  // K
    double simple_fuel = 0;              // %
    double simple_smoke = 0;             // %
    double temperature_max = 0;          // K
    double fuel_max = 0;                 // %
    double smoke_max = 0;                // %
    NODES_TRANSFORM_BLOCK_FIELDS
    double divergence_rate = 0;  // %/s; positive explodes, negative implodes
    double velocity_transfer = 0;  // % of the emitter's own motion handed to the fluid
    double divergence_rnd_scale = 0;
    double divergence_rnd_intensity = 0;  // %
    graph::Integer divergence_rnd_seed = 0;
    double divergence_rnd_speed = 0;
    double temperature_tightness = 0;  // %: rate against replacement
    double smoke_tightness = 0;
    double fuel_tightness = 0;
    double emission_smoothness = 0;  // diffuse fall-off around the shape
    double burst_duration = 0;       // s of emission in the emitter cycle
    double burst_interval = 0;       // s of pause
    bool active = false;
    graph::Color_Rgb smoke_primary_color{};
    bool show_emitter = false;
    bool shadow_caster = false;
    graph::Color_Rgb emitter_albedo{};
    bool emitter_emit_light = false;
    graph::Color_Rgb emitter_emissive{};
    double emitter_emissive_intensity = 0;
    Node_Transform transform{};
    Node_Transform previous_transform{};  // one simulated frame earlier
    graph::Input_Pin* control_pin = nullptr;  // "Import control" while `parent_control` is on
};
FUMO_DERIVED_RECORD_FIELDS(Node_Emitter, simple_temperature, simple_fuel_rate, simple_smoke_rate,
                           temperature_emission_type, fuel_emission_type, smoke_emission_type,
                           simple_temperature_rate, simple_fuel, simple_smoke, temperature_max, fuel_max, smoke_max,
                           NODES_TRANSFORM_BLOCK_FIELD_NAMES, divergence_rate, velocity_transfer,
                           divergence_rnd_scale, divergence_rnd_intensity, divergence_rnd_seed, divergence_rnd_speed,
                           temperature_tightness, smoke_tightness, fuel_tightness, emission_smoothness, burst_duration,
                           burst_interval, active, smoke_primary_color, show_emitter, shadow_caster, emitter_albedo,
                           emitter_emit_light, emitter_emissive, emitter_emissive_intensity, transform,
                           previous_transform, control_pin)

// The parameter table, in parameter index order.
std::vector<graph::Parameter_Info> emitter_parameters();

extern graph::Node_Info emitter_node_info;
void init_emitter_node_info();

}  // namespace nodes
