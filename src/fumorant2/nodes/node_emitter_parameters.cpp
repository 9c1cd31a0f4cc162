// The parameter table of "Emitter: Volume".

#include "fumorant2/nodes/node_emitter.h"
#include "fumorant2/nodes/parameter_defaults.h"

namespace nodes {

// Builds a fresh table on every call from three runs in a fixed sequence. First come the twelve
// component rows written inline, then whatever rows append_transform_block adds, then twenty
// further rows appended at the end. A row's position in the returned vector therefore depends on
// everything placed before it. For example, inserting one row into the first run moves every
// transform row and every later row one place down.
std::vector<graph::Parameter_Info> emitter_parameters() {
    using fumorant_simulator::Component_Emission_Type;
    // Each row pairs a parameter name with its label, description, optional unit and bounds, and a
    // default built with a typed helper. The three emission-type rows carry no unit or bounds and
    // take their defaults from default_enum: Replace for temperature, Add for fuel and smoke. The
    // target and rate rows set Enforce_Min, while temperature_max, fuel_max and smoke_max give
    // bounds but leave .enforced at the struct's default. Every default sits inside its bounds,
    // e.g. simple_fuel at 30 in {0, 120} and smoke_max at 500 in {0, 1000}.
    std::vector<graph::Parameter_Info> rows = {
        {.name = "simple_temperature", .label = "Temperature", .description = "The target emission temperature in Kelvin.",
         .unit = "K", .bounds = {0, 10000}, .enforced = Enforce_Min, .default_value = f64(4100)},
        {.name = "simple_fuel_rate", .label = "Fuel rate",
         .description = "Specifies the rate at which fuel is injected into the simulation.", .unit = "%/s",
         .bounds = {0, 1500}, .enforced = Enforce_Min, .default_value = f64(25)},
        {.name = "simple_smoke_rate", .label = "Smoke rate",
         .description = "Specifies the rate at which smoke is injected into the simulation.", .unit = "%/s",
         .bounds = {0, 1500}, .enforced = Enforce_Min, .default_value = f64(10)},
        {.name = "temperature_emission_type", .label = "Temperature emission",
         .description = "Determines whether this emitter will inject temperature and if it is by addition or by "
                        "replacement.",
         .default_value = graph::default_enum(Component_Emission_Type::Replace)},
        {.name = "fuel_emission_type", .label = "Fuel emission",
         .description = "Determines whether this emitter will inject fuel and if it is by addition or by replacement.",
         .default_value = graph::default_enum(Component_Emission_Type::Add)},
        {.name = "smoke_emission_type", .label = "Smoke emission",
         .description = "Determines whether this emitter will inject smoke and if it is by addition or by replacement.",
         .default_value = graph::default_enum(Component_Emission_Type::Add)},
        {.name = "simple_temperature_rate", .label = "Temperature rate",
         .description = "Specifies the temperature, in kelvin, that is injected into simulation.", .unit = "K",
         .bounds = {0, 10000}, .enforced = Enforce_Min, .default_value = f64(6000)},
        {.name = "simple_fuel", .label = "Fuel", .description = "The target fuel strength.", .unit = "%",
         .bounds = {0, 120}, .enforced = Enforce_Min, .default_value = f64(30)},
        {.name = "simple_smoke", .label = "Smoke", .description = "The target smoke strength.", .unit = "%",
         .bounds = {0, 120}, .enforced = Enforce_Min, .default_value = f64(100)},
        {.name = "temperature_max", .label = "Max temperature",
         .description = "Max temperature in Kelvin, accumulated value will never be above that threshold.",
         .unit = "K", .bounds = {0, 10000}, .default_value = f64(6000)},
        {.name = "fuel_max", .label = "Max fuel",
         .description = "Max fuel density, accumulated value will never be above that threshold", .unit = "%",
         .bounds = {0, 200}, .default_value = f64(60)},
        {.name = "smoke_max", .label = "Max smoke",
         .description = "Max smoke density, accumulated value will never be above that threshold", .unit = "%",
         .bounds = {0, 1000}, .default_value = f64(500)},
    };
    // Only the two description strings are supplied here, position first and orientation second.
    // The rows that append_transform_block adds land after the twelve component rows and before
    // the block inserted below, because the call runs between the two.
    append_transform_block(&rows, {"The position of the emitter in world space.",
                                   "The world space orientation of the emitter, in degrees, per axis of rotation."});
    // Inserting at end() with a braced list appends these twenty rows after the transform rows, in
    // the order written. Two rows accept negative values, divergence_rate in {-1000, 1000} and
    // velocity_transfer in {-200, 200}, and neither sets .enforced. divergence_rnd_seed is the
    // only row whose default is built with integer(0) instead of f64, with bounds {0, 65536}. The
    // three colour rows use rgb defaults within bounds {0, 1}, e.g. emitter_emissive at (0.5, 0.5,
    // 1). The boolean rows set no bounds.
    rows.insert(
        rows.end(),
        {
            {.name = "divergence_rate", .label = "Additional pressure rate",
             .description = "Injection of positive or negative pressure into the simulation. Positive values will "
                            "explode, negative values will implode.",
             .unit = "%/s", .bounds = {-1000, 1000}, .default_value = f64(0)},
            {.name = "velocity_transfer", .label = "Velocity transfer",
             .description = "When the emitter is moving, transfer a percentage of the velocity of the emitter to the "
                            "simulation. Works by moving both the emitter itself or the individual shape connected to "
                            "this emitter.",
             .unit = "%", .bounds = {-200, 200}, .default_value = f64(100)},
            {.name = "divergence_rnd_scale", .label = "Pressure random scale",
             .description = "Higher values equates to smaller details and more variation in pressure injection.",
             .bounds = {0, 1}, .enforced = Enforce_Min, .default_value = f64(0.1)},
            {.name = "divergence_rnd_intensity", .label = "Pressure random intensity",
             .description = "Higher values are more chaotic and reduce the overall effect of pressure injection.",
             .unit = "%", .bounds = {0, 100}, .enforced = Enforce_Min, .default_value = f64(75)},
            {.name = "divergence_rnd_seed", .label = "Pressure random seed",
             .description = "Different seeds generate unique random pressure patterns.", .bounds = {0, 65536},
             .enforced = Enforce_Min, .default_value = integer(0)},
            {.name = "divergence_rnd_speed", .label = "Pressure random speed",
             .description = "The speed at which the random pressure force evolves. Low values are slower, higher values "
                            "are more chaotic.",
             .bounds = {0, 20}, .default_value = f64(0)},
            {.name = "temperature_tightness", .label = "Temperature tightness",
             .description = "Low value (near 0) of tightness favors rate by constantly increasing temperature until the "
                            "max value is reached, High values (near 100%) of tightness favors replacement of the "
                            "current content by the target temperature.",
             .unit = "%", .bounds = {0, 100}, .default_value = f64(100)},
            {.name = "smoke_tightness", .label = "Smoke tightness",
             .description = "Low value (near 0) of tightness favors rate by constantly increasing smoke density  until "
                            "the max value is reached, High values (near 100%) of tightness favors replacement of the "
                            "current content by the target smoke density",
             .unit = "%", .bounds = {0, 100}, .default_value = f64(0)},
            {.name = "fuel_tightness", .label = "Fuel tightness",
             .description = "Low value (near 0) of tightness favors rate by constantly increasing fuel density  until "
                            "the max value is reached, High values (near 100%) of tightness favors replacement of the "
                            "current content by the target fuel density",
             .unit = "%", .bounds = {0, 100}, .default_value = f64(100)},
            {.name = "emission_smoothness", .label = "Emission gradient",
             .description = "Allows for a more natural diffuse emission. Small values will cause the emitted components "
                            "to match the shape closely, while larger values will emit more diffusely around the shape "
                            "seemingly growing the emission area. When paired with a Noise force, it allows for a more "
                            "natural emission.",
             .bounds = {0, 100}, .default_value = f64(0.5)},
            {.name = "burst_duration", .label = "Duration of burst",
             .description = "Duration of the emission in seconds during the emitter cycle.", .unit = "s",
             .bounds = {0, 10}, .default_value = f64(0.5)},
            {.name = "burst_interval", .label = "Time between bursts",
             .description = "Duration of the pause in seconds during the emitter cycle.", .unit = "s",
             .bounds = {0, 10}, .default_value = f64(0)},
            {.name = "active", .label = "Emitter activity",
             .description = "If unchecked, the emitter will stop all emission and turn off completely.",
             .default_value = boolean(true)},
            {.name = "smoke_primary_color", .label = "Smoke color", .description = "Color of the emitted smoke.",
             .bounds = {0, 1}, .default_value = rgb(1, 0.5, 0)},
            {.name = "show_emitter", .label = "Show emitter",
             .description = "If checked, this renders the emitter shape in the scene.", .default_value = boolean(false)},
            {.name = "shadow_caster", .label = "Shadow caster",
             .description = "If checked, this renders the shadow of the emitter in the scene.",
             .default_value = boolean(false)},
            {.name = "emitter_albedo", .label = "Emitter color",
             .description = "The albedo color of the surface of the emitter.", .bounds = {0, 1},
             .default_value = rgb(0.5, 0.5, 0.5)},
            {.name = "emitter_emit_light", .label = "Emit light",
             .description = "If checked, this causes the emitter shape to become an emissive light source within the "
                            "scene.",
             .default_value = boolean(true)},
            {.name = "emitter_emissive", .label = "Emissive light color",
             .description = "Emissive color of the emitter.", .bounds = {0, 1}, .default_value = rgb(0.5, 0.5, 1)},
            {.name = "emitter_emissive_intensity", .label = "Emissive light intensity",
             .description = "Intensity of the emissive lighting.", .bounds = {0, 50}, .default_value = f64(0)},
        });
    // Returned by value, so each caller owns its vector. Editing it has no effect on later calls,
    // which rebuild the whole table from the literals above.
    return rows;
}

}  // namespace nodes
