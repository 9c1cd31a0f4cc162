/*
 * Builds the uniform records that describe one emitter and one collider, turning node parameters
 * into the units and bit flags the shaders read. Temperature, fuel and smoke each go through
 * `component`, which turns an emission type into a strength, rate, cap and tightness. Temperature
 * is scaled by 1 and fuel and smoke by 0.01. Collider flags and velocity transfer depend on both
 * the collider's mode and whether it is linked. `limited_emitter_uniforms` then copies only the
 * drawing fields of a finished record set into the smaller record.
 */
#include "fumorant2/setup/emitter_uniforms.h"

#include <algorithm>
#include <cstdint>

#include "fumorant2/setup/float_convert.h"

namespace fumorant2 {

namespace {

using fumorant_simulator::Component_Emission_Type;
using fumorant_simulator::Uniforms_Advect_Collider;
using fumorant_simulator::Uniforms_Advect_Emitter;

// The cap used when an emission type sets none; it is also the default `max`, so `{}` carries it.
constexpr float no_limit = 100000.0f;

// The four shader values that one emission type sets for temperature, fuel or smoke.
struct Component {
    float strength = 0, rate = 0, max = no_limit, tightness = 0;
};

// Add sets only a rate, Add_Clamped adds a cap, and Replace sets a strength with tightness 1 and a
// cap. For example, Add_Clamped fuel with rate 50, max 200 and k 0.01 gives rate 0.5 and max 2.
Component component(Component_Emission_Type type, double value, double rate, double maximum, double k) {
    switch (type) {
    case Component_Emission_Type::No_Emission: return {};
    case Component_Emission_Type::Add: return {0, float(rate * k), no_limit, 0};
    case Component_Emission_Type::Add_Clamped: return {0, float(rate * k), float(maximum * k), 0};
    case Component_Emission_Type::Replace: return {float(value * k), 0, float(maximum * k), 1};
    }
    // Reached only for a value outside the named cases; it falls back to no emission, with the
    // `no_limit` cap.
    return {};
}

// `k` scales all three channels alike; it is used to apply emissive intensity.
std::array<float, 3> color(const graph::Color_Rgb& c, double k = 1) {
    return {float(c.rgb[0] * k), float(c.rgb[1] * k), float(c.rgb[2] * k)};
}

// Bit positions in the `flags` word shared by emitter and collider records.
constexpr uint32_t show_flag = 1u << 0;
constexpr uint32_t shadow_caster_flag = 1u << 1;
constexpr uint32_t emit_light_flag = 1u << 2;
constexpr uint32_t do_collisions_flag = 1u << 3;
constexpr uint32_t volume_collider_flag = 1u << 4;
constexpr uint32_t particle_collider_flag = 1u << 5;

}  // namespace

Uniforms_Advect_Emitter emitter_uniforms(const nodes::Node_Emitter& n) {
    Uniforms_Advect_Emitter e{};
    e.emit_pulse_cycle = float(n.burst_duration + n.burst_interval);
    const Component t = component(n.temperature_emission_type, n.simple_temperature, n.simple_temperature_rate,
                                  n.temperature_max, 1.0);
    const Component f = component(n.fuel_emission_type, n.simple_fuel, n.simple_fuel_rate, n.fuel_max, 0.01);
    const Component s = component(n.smoke_emission_type, n.simple_smoke, n.simple_smoke_rate, n.smoke_max, 0.01);
    e.temperature_strength = t.strength, e.temperature_rate = t.rate, e.temperature_max = t.max;
    e.temperature_tightness = t.tightness;
    e.fuel_strength = f.strength, e.fuel_rate = f.rate, e.fuel_max = f.max, e.fuel_tightness = f.tightness;
    e.smoke_strength = s.strength, e.smoke_rate = s.rate, e.smoke_max = s.max, e.smoke_tightness = s.tightness;
    e.smoke_primary_color = color(n.smoke_primary_color);
    e.emit_active = n.active ? 1.0f : 0.0f;
    // Share of each cycle spent bursting; the 0.001 keeps the divisor nonzero when both times are
    // zero. For example, duration 1 and interval 3 give about 0.25.
    e.emit_pulse_active = float(n.burst_duration / (n.burst_duration + n.burst_interval + 0.001));
    e.divergence_rate = float(n.divergence_rate * 0.01);
    e.velocity_transfer = float(n.velocity_transfer * 0.05);
    e.divergence_rnd_scale = float(n.divergence_rnd_scale);
    e.divergence_rnd_intensity = float(n.divergence_rnd_intensity * 0.01);
    // Saturating first and then clamping makes NaN give 0 and any huge value give the nearest
    // int32 end.
    e.divergence_rnd_seed = int32_t(std::clamp<int64_t>(saturating_int64(n.divergence_rnd_seed), INT32_MIN, INT32_MAX));
    e.divergence_rnd_speed = float(n.divergence_rnd_speed);
    e.emitter_albedo = color(n.emitter_albedo);
    // The emissive colour stays black unless the emitter emits light.
    e.emitter_emissive = n.emitter_emit_light ? color(n.emitter_emissive, n.emitter_emissive_intensity)
                                              : std::array<float, 3>{};
    // Showing the emitter implies it casts shadows; emitters set only the first two bits.
    e.flags = (n.show_emitter ? show_flag : 0u) | (n.show_emitter || n.shadow_caster ? shadow_caster_flag : 0u);
    e.emission_smoothness = float(n.emission_smoothness);
    return e;
}

Uniforms_Advect_Collider collider_uniforms(const nodes::Node_Collider& n, bool linked) {
    using M = nodes::Volume_Particle_Mode;
    // A collider that is not linked acts on neither side; Volume_And_Particles enables both.
    const bool volume = linked && (n.mode == M::Volume_And_Particles || n.mode == M::Volume);
    const bool particle = linked && (n.mode == M::Volume_And_Particles || n.mode == M::Particles);
    // `ignore_collisions` overrides `collider_active`.
    const bool active = n.collider_active && !n.ignore_collisions;
    Uniforms_Advect_Collider c{};
    c.collider_albedo = color(n.collider_albedo);
    // The transfer is zeroed on any side the collider does not act on.
    c.velocity_transfer_volume = volume ? float(n.velocity_transfer * 0.01) : 0.0f;
    c.collider_emissive = color(n.collider_emissive, n.collider_emissive_intensity);
    c.velocity_transfer_particle = particle ? float(n.velocity_transfer * 0.01) : 0.0f;
    c.collider_active = active ? 1.0f : 0.0f;
    // The volume and particle collider bits also need the collider to be active, so an inactive
    // collider sets neither.
    c.flags = (n.show_collider ? show_flag : 0u) | (n.shadow_caster || n.show_collider ? shadow_caster_flag : 0u) |
              (n.collider_emit_light ? emit_light_flag : 0u) | (active ? do_collisions_flag : 0u) |
              (volume && active ? volume_collider_flag : 0u) | (particle && active ? particle_collider_flag : 0u);
    return c;
}

fumorant_simulator::Uniforms_Advect_Limited limited_emitter_uniforms(const fumorant_simulator::Uniforms_Advect& full) {
    fumorant_simulator::Uniforms_Advect_Limited limited{};
    // Slots are matched by index, so `limited.emitter` must hold at least as many slots as
    // `full.emitter`.
    for (size_t i = 0; i < full.emitter.size(); ++i) {
        const auto& from = full.emitter[i];
        auto& to = limited.emitter[i];
        to.emit_pulse_cycle = from.emit_pulse_cycle;
        to.start_shapes = from.start_shapes;
        to.num_shapes = from.num_shapes;
        to.emitter_albedo = from.emitter_albedo;
        to.emitter_emissive = from.emitter_emissive;
        to.flags = from.flags;
    }
    limited.emitterCount = full.emitterCount;
    return limited;
}

}  // namespace fumorant2
