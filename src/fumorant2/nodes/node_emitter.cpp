// "Emitter: Volume": its description, pins and procedures.

#include "fumorant2/nodes/node_emitter.h"

#include <optional>

#include "fumorant2/nodes/node_simulation.h"
#include "fumorant2/nodes/node_traversal.h"
#include "fumorant2/nodes/node_type_lists.h"
#include "fumorant2/nodes/parameter_lists.h"
#include "fumorant2/nodes/transform_control.h"

namespace nodes {

// Filled by init_emitter_node_info; empty until that has run.
graph::Node_Info emitter_node_info;

namespace {

using fumorant_simulator::Component_Emission_Type;
using fumorant_simulator::Simulation_Mode;

// The type's entry, then the values that type puts in use: the target for Replace, the
// rate for the adding modes and, for Add_Clamped, the ceiling after it.
struct Component_Keys {
    // Each key names one parameter row; all three key sets below fill all four fields.
    std::string_view type, target, rate, ceiling;
};

// The type's own row always comes first, then the rows that type uses. For example, fuel with
// Add_Clamped gives fuel_emission_type, simple_fuel_rate, fuel_max, and No_Emission gives only the
// type row. The switch has no default, so any other value also adds only the type row.
void append_component(Component_Emission_Type type, const Component_Keys& keys, Entries* res) {
    res->emplace_back(keys.type);
    switch (type) {
        case Component_Emission_Type::Replace: res->emplace_back(keys.target); break;
        case Component_Emission_Type::Add_Clamped: append(res, {keys.rate, keys.ceiling}); break;
        case Component_Emission_Type::Add: res->emplace_back(keys.rate); break;
        case Component_Emission_Type::No_Emission: break;
    }
}

constexpr Component_Keys temperature_keys = {"temperature_emission_type", "simple_temperature",
                                             "simple_temperature_rate", "temperature_max"};
constexpr Component_Keys fuel_keys = {"fuel_emission_type", "simple_fuel", "simple_fuel_rate", "fuel_max"};
constexpr Component_Keys smoke_keys = {"smoke_emission_type", "simple_smoke", "simple_smoke_rate", "smoke_max"};

// Without a Simulation node downstream every group is offered, as the mode is unknown.
void append_emission(Node_Emitter* emitter, Entries* res) {
    // Searches downstream for a linked Simulation node; the result is null when none is reached.
    const auto* sim = find_connected_simulation_node(emitter, Search_Direction::Downstream);
    const std::optional<Simulation_Mode> mode = sim ? std::optional(sim->simulation_mode) : std::nullopt;
    // Fuel and temperature rows appear only in Combustion mode or when the mode is unknown.
    const bool combustion = !mode || *mode == Simulation_Mode::Combustion;
    // The smoke color row appears only in Colored_Smoke mode or when the mode is unknown.
    const bool colored_smoke = !mode || *mode == Simulation_Mode::Colored_Smoke;
    if (combustion) append_component(emitter->fuel_emission_type, fuel_keys, res);
    // Smoke rows are offered in every mode. For example, in Colored_Smoke with smoke set to Add,
    // the tab lists smoke_emission_type, simple_smoke_rate, smoke_primary_color,
    // emission_smoothness.
    append_component(emitter->smoke_emission_type, smoke_keys, res);
    if (colored_smoke) res->emplace_back("smoke_primary_color");
    // Temperature comes after smoke and its color, which fixes the order on the tab.
    if (combustion) append_component(emitter->temperature_emission_type, temperature_keys, res);
    // Smoothness is always listed, last.
    res->emplace_back("emission_smoothness");
}

// Tabs are matched by exact string; a name outside info.tabs adds nothing.
void emitter_get_parameters(graph::Node* node, std::string_view tab, Entries* res) {
    auto* emitter = graph::node_as<Node_Emitter>(node);
    if (tab == "Activity") {
        append(res, {"active", "burst_duration", "burst_interval"});
    } else if (tab == "Transform") {
        append_transform_params(emitter, res);
    } else if (tab == "Emission") {
        append_emission(emitter, res);
    } else if (tab == "Pressure") {
        // The pressure rows are fixed and do not depend on the simulation mode.
        append(res, {"divergence_rate", "divergence_rnd_intensity", "divergence_rnd_scale", "divergence_rnd_seed",
                     "divergence_rnd_speed"});
    } else if (tab == "Forces") {
        res->emplace_back("velocity_transfer");
    } else if (tab == "Visuals") {
        res->emplace_back("show_emitter");
        // The shadow switch is offered only while the emitter itself is hidden.
        if (!emitter->show_emitter) res->emplace_back("shadow_caster");
        append(res, {"emitter_albedo", "emitter_emit_light", "emitter_emissive", "emitter_emissive_intensity"});
    }
}

// Named by string, as in the collider, so no Node_Simulation declaration is needed here.
constexpr graph::Type_Id simulation_type[] = {graph::type_id_from_name("Node_Simulation")};

}  // namespace

void init_emitter_node_info() {
    graph::Node_Info& info = emitter_node_info;
    info = {};
    info.label = "Emitter: Volume";
    info.description = "This node represents an emitter that can inject Flames, Fuel, Smoke, Temperature, and Velocity "
                       "into the simulation based on a volumetric shape.";
    // These names must match the strings in emitter_get_parameters, or a tab would show no rows.
    info.tabs = {"Activity", "Transform", "Emission", "Pressure", "Forces", "Visuals"};
    // Allows at most eight emitter nodes, matching the limit on emitters taking part.
    info.max_instances = 8;
    info.toggleable = true;
    info.vtable.update = update_transform_control<Node_Emitter>;
    info.vtable.get_parameters = emitter_get_parameters;
    // The table comes in parameter index order, and the row names used by the tab callbacks must
    // exist in it.
    info.parameters = emitter_parameters();
    // Pin order is Shapes first, then Forces; each pin accepts only its listed node types.
    info.input_pins = {
        {.label = "Shapes", .description = "Represents incoming shape data for this emitter.",
         .compatible_types = shape_source_node_types},
        {.label = "Forces", .description = "Represents incoming force data that will be applied to this emitter.",
         .compatible_types = force_node_types},
    };
    // The single output pin links only to the Simulation type.
    info.output_pins = {{.label = "Emitter",
                         .description = "Represents Flames, Fuel, Smoke, Temperature, and Velocity emission data to be "
                                        "passed to the next node.",
                         .compatible_types = simulation_type}};
}

}  // namespace nodes
