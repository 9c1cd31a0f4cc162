/*
 * Builds one GPU particle emitter record from an emitter node for one linked shape, or for none.
 * fill_particles_emitter_data sets the current, previous and penultimate poses and the emission
 * shape, then the share of rate and burst. It then copies the node's limits, emission, injection,
 * physics and display settings, then curve references, and finally the gated switches. A primitive
 * shape affects both the poses, which place the primitive inside the emitter's frame, and whether
 * the record emits at all. Most values are narrowed from double to float, and percentage values go
 * through percent.
 */
#include "fumorant2/setup/particles_emitter_data.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "fumorant2/nodes/node_scene.h"
#include "fumorant2/nodes/node_shape_primitive.h"
#include "fumorant2/setup/float_convert.h"
#include "fumorant2/setup/graph_queries.h"
#include "fumorant2/setup/particles_emission_shape.h"
#include "fumorant2/setup/shading_values.h"

namespace fumorant2 {

namespace {

namespace fs = fumorant_simulator;

// Degrees-to-radians factor, used for Euler angles and the cone spread.
constexpr double degrees = std::numbers::pi / 180.0;

// Double-precision quaternion, so emitter and primitive rotations are composed before narrowing to
// float. It defaults to the identity.
struct Quat_D {
    double x = 0, y = 0, z = 0, w = 1;
};

// Hamilton product a ⊗ b. Rotating by the result applies b first, then a.
Quat_D multiply(const Quat_D& a, const Quat_D& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// qz ⊗ qy ⊗ qx of Euler degrees: the turn about x applies first.
Quat_D euler_quaternion(const std::array<double, 3>& angles) {
    // Half angles in radians. For example, 90° about x gives hx = π/4, so qx ≈ (0.707, 0, 0,
    // 0.707).
    const double hx = angles[0] * degrees * 0.5, hy = angles[1] * degrees * 0.5, hz = angles[2] * degrees * 0.5;
    const Quat_D qx{std::sin(hx), 0, 0, std::cos(hx)};
    const Quat_D qy{0, std::sin(hy), 0, std::cos(hy)};
    const Quat_D qz{0, 0, std::sin(hz), std::cos(hz)};
    return multiply(multiply(qz, qy), qx);
}

nodes::Quat narrowed(const Quat_D& q) { return {float(q.x), float(q.y), float(q.z), float(q.w)}; }

// Points at the three fields of one pose in the record, so set_pose can fill the current, previous
// or penultimate pose alike.
struct Pose {
    std::array<float, 3>* position;
    std::array<float, 3>* rotation;
    std::array<float, 4>* rotation_q;
};

// The emitter's own pose; with a primitive, the primitive carried by the emitter.
void set_pose(const Pose& pose, const nodes::Node_Transform& emitter, const nodes::Node_Transform* primitive) {
    *pose.position = as_float(emitter.position);
    *pose.rotation = as_float(emitter.rotation);
    // Without a primitive, rotation_q is not written and keeps what out already held.
    if (!primitive) return;
    const Quat_D qe = euler_quaternion(emitter.rotation);
    // qe ⊗ qp applies the primitive's own rotation first, then the emitter's. The Euler rotation
    // field keeps the emitter's rotation alone.
    const nodes::Quat q = narrowed(multiply(qe, euler_quaternion(primitive->rotation)));
    *pose.rotation_q = {q.x, q.y, q.z, q.w};
    // The primitive's position is an offset in the emitter's frame: it is rotated by the emitter's
    // rotation only, then added. For example, an emitter at (1,0,0) turned 90° about z, with a
    // primitive at (1,0,0), lands at (1,1,0).
    const auto offset = nodes::rotate(narrowed(qe), as_float(primitive->position));
    for (int i = 0; i < 3; ++i) (*pose.position)[i] += offset[i];
}

// Each pose pairs the emitter's transform with the primitive's transform from the same step, so
// all three poses combine the same way.
void set_transforms(fs::Particles_Emitter_Data& out, const nodes::Node_Particles_Emitter& node,
                    const nodes::Node_Shape_Primitive* p) {
    set_pose({&out.position, &out.rotation, &out.rotation_q}, node.transform, p ? &p->transform : nullptr);
    set_pose({&out.previous_position, &out.previous_rotation, &out.previous_rotation_q}, node.previous_transform,
             p ? &p->previous_transform : nullptr);
    set_pose({&out.penultimate_position, &out.penultimate_rotation, &out.penultimate_rotation_q},
             node.penultimate_transform, p ? &p->penultimate_transform : nullptr);
}

// True when any output labelled "Particles" on the Simulation node links to a Scene node; other
// outputs are not checked.
bool particles_reach_scene(const nodes::Node_Simulation& sim) {
    for (const graph::Output_Pin* output : sim.outputs) {
        if (output->info->label != "Particles") continue;
        for (const graph::Pin* pin : graph::linked_real_pins(output))
            if (pin->parent->info->type == graph::type_id_of<nodes::Node_Scene>) return true;
    }
    return false;
}

// Sorts the pair, then swaps it when flip is set. For example, min 5 and max 2 give (2, 5), or (5,
// 2) when flipped.
std::array<float, 2> ordered(const graph::Min_Max_Float& range, bool flip) {
    const auto [lo, hi] = std::minmax(range.min, range.max);
    return flip ? std::array<float, 2>{float(hi), float(lo)} : std::array<float, 2>{float(lo), float(hi)};
}

// These min and max pairs are copied as the node holds them, without sorting; only the colour
// filter range is ordered.
void set_limits(fs::Particles_Emitter_Data& out, const nodes::Node_Particles_Emitter& node) {
    out.particles_min_size = float(node.particles_size_limits.min);
    out.particles_max_size = float(node.particles_size_limits.max);
    out.particles_min_mass = float(node.particles_mass_limits.min);
    out.particles_max_mass = float(node.particles_mass_limits.max);
    out.particles_min_lifetime = float(node.particles_lifetime_limits.min);
    out.particles_max_lifetime = float(node.particles_lifetime_limits.max);
    out.part_emit_min = float(node.part_emit_limits.min);
    out.part_emit_max = float(node.part_emit_limits.max);
    // Uniform temperature writes the same value to both ends, so the range collapses to a single
    // temperature.
    const bool uniform =
        node.particles_initial_temperature_type == fs::Particle_Initial_Temperature_Type::Uniform_Temperature;
    out.part_inject_temperature_min = float(uniform ? node.part_uniform_temperature : node.part_inject_temperature.min);
    out.part_inject_temperature_max = float(uniform ? node.part_uniform_temperature : node.part_inject_temperature.max);
    out.particles_bounciness_min = percent(node.particles_bounciness_limits.min);
    out.particles_bounciness_max = percent(node.particles_bounciness_limits.max);
    out.particles_friction_min = percent(node.particles_friction_limits.min);
    out.particles_friction_max = percent(node.particles_friction_limits.max);
    // Physics limits are inverted percentages, so min and max swap. Limits of 20..80 give min 1 -
    // 0.8 = 0.2 and max 1 - 0.2 = 0.8.
    out.particles_min_physics = float(1 - node.particles_physics_limits.max * 0.01);
    out.particles_max_physics = float(1 - node.particles_physics_limits.min * 0.01);

    // Uniform modulation has no range, so the filter min and max keep what out already held.
    const graph::Min_Max_Float* filter = nullptr;
    switch (node.particles_color_filter_type) {
        case fs::Particle_Color_Filter_Type::Modulation_Over_Life: filter = &node.particles_filter_life_limits; break;
        case fs::Particle_Color_Filter_Type::Modulation_Over_Size: filter = &node.particles_filter_size_limits; break;
        case fs::Particle_Color_Filter_Type::Modulation_Over_Speed: filter = &node.particles_filter_speed_limits; break;
        case fs::Particle_Color_Filter_Type::Uniform_Color_Modulation: break;
    }
    if (filter) {
        const auto range = ordered(*filter, node.particles_color_filter_flip);
        out.particles_filter_min = range[0];
        out.particles_filter_max = range[1];
    }
}

void copy_emission(fs::Particles_Emitter_Data& out, const nodes::Node_Particles_Emitter& n) {
    out.part_emitter_active = n.part_emitter_active;
    out.part_emitter_burst = n.part_emitter_burst;
    out.part_blend_type = n.part_blend_type;
    out.part_type = n.part_type;
    out.part_emission_style = n.part_emission_style;
    out.part_emission_cond = n.part_emission_cond;
    out.part_emission_density = float(n.part_emission_density);
    // Counts round to the nearest integer, with halves going away from zero, e.g. 2.5 gives 3.
    out.part_style_entangled_count = int32_t(std::lround(n.part_style_entangled_count));
    out.part_style_clumped_count = int32_t(std::lround(n.part_style_clumped_count));
    out.part_style_clumped_size = float(n.part_style_clumped_size);
    out.part_emission_cluster_size = float(n.part_emission_cluster_size);
    out.particles_initial_color_type = n.particles_initial_color_type;
    out.particles_initial_temperature_type = n.particles_initial_temperature_type;
    out.particles_color_filter_type = n.particles_color_filter_type;
    out.part_emission_velocity_ref = n.part_emission_velocity_ref;
    out.part_emission_surface = n.part_emission_surface;
    out.part_emission_jitter = float(n.part_emission_jitter);
    out.part_emission_frozen = n.part_emission_frozen;
    out.part_initial_velocity_type = n.part_initial_velocity_type;
    out.part_cone_direction = as_float(n.part_cone_direction);
    out.pos_force_offset = as_float(n.pos_force_offset);
    out.part_min_speed = as_float(n.part_min_speed);
    out.part_max_speed = as_float(n.part_max_speed);
    out.part_extreme_speed = n.part_extreme_speed;
    out.part_cone_inherited = n.part_cone_inherited;
    // Spread is converted from degrees to radians, e.g. 30° gives about 0.524.
    out.part_cone_spread = float(n.part_cone_spread * degrees);
    out.part_cone_filled = percent(n.part_cone_filled);
    out.part_cone_rounding = percent(n.part_cone_rounding);
    out.part_speed_scale = float(n.part_speed_scale);
    out.part_unfreeze_min_simulation_force = float(n.part_unfreeze_min_simulation_force);
    out.part_unfreeze_min_particles_force = float(n.part_unfreeze_min_particles_force);
    out.part_unfreeze_with_collision = n.part_unfreeze_with_collision;
    out.part_unfreeze_with_mask = n.part_unfreeze_with_mask;
    out.part_pause_until_unfreeze = n.part_pause_until_unfreeze;
    out.seed = int32_t(saturating_int64(n.seed));
}

void copy_injection_and_physics(fs::Particles_Emitter_Data& out, const nodes::Node_Particles_Emitter& n) {
    out.part_inject_smoke = percent(n.part_inject_smoke);
    out.part_inject_flames = percent(n.part_inject_flames);
    out.part_inject_fuel = percent(n.part_inject_fuel);
    out.part_inject_velocity = percent(n.part_inject_velocity);
    out.particles_velocity_transfer = percent(n.particles_velocity_transfer);
    out.part_colliders_repulsion_distance = float(n.part_colliders_repulsion_distance);
    out.part_colliders_repulsion_intensity = percent(n.part_colliders_repulsion_intensity);
    out.particles_force_rnd_coherent = percent(n.particles_force_rnd_coherent);
    out.part_smoke_fading_rate = float(n.part_smoke_fading_rate);
    out.part_flames_fading_rate = float(n.part_flames_fading_rate);
    out.part_temperature_fading_rate = float(n.part_temperature_fading_rate);
    out.part_fuel_fading_rate = float(n.part_fuel_fading_rate);
    out.part_velocity_fading_rate = float(n.part_velocity_fading_rate);
    out.part_bounce_randomization = float(n.part_bounce_randomization);
    out.part_tightness = float(n.part_tightness);
    out.part_gravity_intensity = float(n.part_gravity_intensity);
    out.part_velocity_damping = float(n.part_velocity_damping);
    out.part_bound_type = n.part_bound_type;
    out.part_ground_type = n.part_ground_type;
}

void copy_display(fs::Particles_Emitter_Data& out, const nodes::Node_Particles_Emitter& n) {
    out.particles_initial_color = as_float(n.particles_initial_color.rgba);
    out.particles_modulation_color = as_float(n.particles_modulation_color.rgba);
    out.particles_color_filter_flip = n.particles_color_filter_flip;
    out.part_display_scale = percent(n.part_display_scale);
    out.particles_color_boost = float(n.particles_color_boost);
    out.particles_alpha = float(n.particles_alpha);
    out.particles_alpha_att = float(n.particles_alpha_att);
    out.particles_color_att = float(n.particles_color_att);
    out.particles_time_rnd = float(n.particles_time_rnd);
    out.particles_cycle_duration = float(n.particles_cycle_duration);
    out.particles_max_speed = float(n.particles_max_speed);
    out.particles_noise_frequency = float(n.particles_noise_frequency);
    out.particles_noise_speed = float(n.particles_noise_speed);
    out.particles_fading_rate = float(n.particles_fading_rate);
    out.particles_fading_probability = float(n.particles_fading_probability);
    out.particles_velocity_scale = float(n.particles_velocity_scale);
    out.particles_render_type = n.particles_render_type;
    out.particles_blur_type = n.particles_blur_type;
    out.particles_velocity_limit = float(n.particles_velocity_limit);
    out.particles_sharpness = float(n.particles_sharpness);
    out.particles_roundness = float(n.particles_roundness);
    out.particles_occlusion = float(n.particles_occlusion);
}

// The low 32 bits of the curve's table row; 0 for a curve the node lacks.
int32_t curve_reference(const graph::Node& node, size_t index) {
    return index < node.curve_datas.size() ? int32_t(uint32_t(node.curve_datas[index].unique_id)) : 0;
}

void set_switches(fs::Particles_Emitter_Data& out, const nodes::Node_Particles_Emitter& n,
                  const nodes::Node_Simulation& sim) {
    // Each switch is gated: injection needs a link between the simulation and this emitter,
    // rendering needs the Particles output to reach a Scene, light is kept only for emissive
    // particles and occlusion only for lit ones.
    const bool lit = n.part_type == fs::Particle_Type::Lit;
    const bool emissive = n.part_type == fs::Particle_Type::Emissive;
    out.part_injection = n.part_injection && nodes_are_linked(&sim, &n);
    out.part_render = n.part_render && particles_reach_scene(sim);
    out.part_inject_light = n.part_inject_light && emissive;
    out.part_inject_occlusion = n.part_inject_occlusion && lit;
    // Bit 8 takes the node's raw part_injection, not the gated value. This function never sets
    // bits 16 and 128. For example, a rendered, lit, injecting emitter gives 1 | 8 | 32 = 41.
    out.flags = (out.part_render ? 1 : 0) | (out.part_inject_light ? 2 : 0) | (out.part_inject_occlusion ? 4 : 0) |
                (n.part_injection ? 8 : 0) | (lit ? 32 : 0) | (emissive ? 64 : 0) |
                (n.part_pause_until_unfreeze ? 256 : 0) | (n.part_unfreeze_with_collision ? 512 : 0) |
                (n.part_unfreeze_with_mask ? 1024 : 0);
}

}  // namespace

void fill_particles_emitter_data(const nodes::Node_Particles_Emitter& node, fs::Particles_Emitter_Data& out,
                                 const nodes::Node_Simulation& sim, const graph::Pin* shape, int64_t shape_links) {
    // With no shape pin, primitive is null and the poses are the emitter's own.
    const auto* primitive = shape ? typed_node<nodes::Node_Shape_Primitive>(shape->parent) : nullptr;
    set_transforms(out, node, primitive);
    set_emission_shape(out, shape);

    // A switched-off emitter, or one whose primitive shape is inactive, still gets a full record,
    // but with zero rate and burst.
    const bool emits = node.on && (!primitive || primitive->shape_active);
    // Rate and burst are split over all linked shapes, with at least one share. Rate 100 with
    // three links gives about 33.33 per record, and zero links count as one.
    const double shares = double(std::max<int64_t>(shape_links, 1));
    out.part_emission_rate = emits ? float(node.part_emission_rate / shares) : 0.0f;
    out.part_emission_burst_size = emits ? float(node.part_emission_burst_size / shares) : 0.0f;

    set_limits(out, node);
    copy_emission(out, node);
    copy_injection_and_physics(out, node);
    copy_display(out, node);
    // The node's curve slots 0, 1 and 2 feed size, temperature ramp and fade; a missing slot gives
    // 0.
    out.particles_size_curve = curve_reference(node, 0);
    out.part_inject_temperature_ramp = curve_reference(node, 1);
    out.part_curve_fade = curve_reference(node, 2);
    set_switches(out, node, sim);
}

}  // namespace fumorant2
