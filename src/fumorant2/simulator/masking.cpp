/*
 * Sets up and runs masking over Advection and, with upscaling on, over Advection_Upscaled.
 * masking_program chooses one of four base programs from `full` and `upscaled`, and the
 * shape-stack variant for the mask depth. set_masking_uniforms sends the border, post-process
 * weight, density scale and modulation uniforms, first switching off modulation slots that would
 * read colour in coloured smoke. do_mask uploads mask shapes and particles, runs the base pass,
 * then either sets up the upscaled program or reruns the base program with only upscale and size
 * changed. When the depth gets no program, nothing is dispatched.
 */
#include "fumorant2/simulator/masking.h"

#include <algorithm>
#include <span>

#include "fumorant2/simulator/dispatch.h"
#include "fumorant2/simulator/fluid_step.h"
#include "fumorant2/simulator/profile_block.h"
#include "fumorant2/simulator/shape_stack_variant.h"
#include "fumorant2/simulator/storage_buffers.h"
#include "fumorant2/simulator/texture_access.h"
#include "runtime/log.h"

namespace fumorant_simulator {

namespace {

using N = Texture_Name;
using P = Program_Type;

// Written into modulation_target_combustion to disable a slot.
constexpr int32_t no_effect_target = 1000;
constexpr float max_temperature = 4400.0f;

std::array<int32_t, 3> signed_size(std::array<uint32_t, 3> s) { return {int32_t(s[0]), int32_t(s[1]), int32_t(s[2])}; }

// Mask codes and modulation codes of temperature, fuel and flames: plain, post-processed
// and pre-processed.
bool mask_source_reads_colour(int32_t code) {
    // True for the codes 2–4, 9–11 and 13–15.
    return (code >= 2 && code <= 4) || (code >= 9 && code <= 11) || (code >= 13 && code <= 15);
}
// Modulation codes sit one below the matching mask codes. Example: modulation code 8 is checked as
// mask code 9 and reads colour.
bool modulation_source_reads_colour(int32_t code) { return mask_source_reads_colour(code + 1); }

// 1.0 in the lane of a channel whose style is `style`.
float style_weight(int32_t channel_style, int32_t style) { return channel_style == style ? 1.0f : 0.0f; }

// Lane 0 is smoke; lanes 1–3 are temperature, fuel and flames, or the colour channels in coloured
// smoke.
struct Weights {
    std::array<float, 4> box = {}, gaussian = {}, maximum = {}, sharpen = {}, dilate = {};
};

// Only the active post-process's weights are filled and the rest stay zero. Lane 0's motion-blur
// styles are set from smoke_mb_style whatever the post-process.
Weights weights_of(const Simulation_Context& sim) {
    const Uniforms_Masking& m = sim.masking_uniforms;
    const bool coloured = sim.simulation_mode == Simulation_Mode::Colored_Smoke;
    Weights w;
    const auto set_styles = [&](int lane, int32_t style) {
        // Style 1 selects box, 2 gaussian, 3 maximum; any other style leaves all three at 0.
        w.box[lane] = style_weight(style, 1);
        w.gaussian[lane] = style_weight(style, 2);
        w.maximum[lane] = style_weight(style, 3);
    };
    set_styles(0, m.smoke_mb_style);
    switch (sim.volume_post_process) {
    case Volume_Post_Process_Type::Motion_Blur:
        if (coloured)
            for (int lane = 1; lane < 4; ++lane) set_styles(lane, m.colored_smoke_mb_style);
        else {
            set_styles(1, m.temperature_mb_style);
            set_styles(2, m.fuel_mb_style);
            set_styles(3, m.flames_mb_style);
        }
        break;
    case Volume_Post_Process_Type::Sharpen: {
        const float q = m.sharpen_colored_smoke_intensity;
        // Sharpen intensities are sent negated, while dilate amounts below keep their sign.
        w.sharpen = coloured ? std::array{-m.sharpen_smoke_intensity, -q, -q, -q}
                             : std::array{-m.sharpen_smoke_intensity, -m.sharpen_temperature_intensity,
                                          -m.sharpen_fuel_intensity, -m.sharpen_flames_intensity};
        break;
    }
    case Volume_Post_Process_Type::Dilate: {
        const float q = m.dilate_colored_smoke;
        w.dilate = coloured ? std::array{m.dilate_smoke, q, q, q}
                            : std::array{m.dilate_smoke, m.dilate_temperature, m.dilate_fuel, m.dilate_flames};
        break;
    }
    case Volume_Post_Process_Type::None:
        break;
    }
    return w;
}

// Reads `field` at offset 0 and writes `output` at offset 1. Other inputs go to fixed units:
// Velocity 1, curves 2, animation velocities 3..6 and masks 7..10.
void bind_inputs(Context& ctx, Texture_Name field, Texture_Name output) {
    texture_bind_texture(ctx, field, 0, 0);
    texture_bind_texture(ctx, N::Velocity, 1, 0);
    texture_bind_texture(ctx, N::Curve_Array_Texture, 2, 0);
    for (uint32_t i = 0; i < 4; ++i) {
        texture_bind_texture(ctx, Texture_Name(size_t(N::Animation_SDF_Velocity0) + i), 3 + i, 0);
        texture_bind_texture(ctx, Texture_Name(size_t(N::Animation_Mask0) + i), 7 + i, 0);
    }
    texture_bind_image(ctx, output, 0, 1);
}

// A mask list too deep to evaluate leaves the image as it was; say so once per change.
void report_unserved_depth(int64_t depth) {
    // Shared by every call; a change of depth is what triggers a check.
    static int64_t reported = 0;
    // A repeated depth stays silent. A change warns only when the new depth exceeds
    // deepest_shape_stack, so returning within bounds resets silently.
    if (depth == reported) return;
    reported = depth;
    if (depth > deepest_shape_stack)
        runtime::log_warn("Mask shapes nested {} deep: at most {} are rendered, masking skipped", depth,
                          deepest_shape_stack);
}

}  // namespace

std::optional<Program_Type> masking_program(bool full, bool upscaled, int64_t mask_depth) {
    const P first = upscaled ? (full ? P::Masking_Upscaled_2 : P::Masking_Upscaled_Minimal_2)
                             : (full ? P::Masking_2 : P::Masking_Minimal_2);
    // Empty when the depth has no variant; callers then skip the pass.
    return shape_stack_variant(first, mask_depth);
}

void switch_off_colour_reading_slots(Uniforms_Masking& masking) {
    // All four slots are checked regardless of modulation_count.
    for (size_t i = 0; i < 4; ++i)
        if (mask_source_reads_colour(masking.modulation_mask_source[i]) ||
            modulation_source_reads_colour(masking.modulation_source_combustion[i]))
            masking.modulation_target_combustion[i] = no_effect_target;
}

void set_masking_uniforms(Context& ctx, Program_Type program, float time, float density_offset) {
    Simulation_Context& sim = ctx.sim_ctx;
    const bool coloured = sim.simulation_mode == Simulation_Mode::Colored_Smoke;
    // The record is changed in place before `m` is read, so the targets sent below are already
    // switched off.
    if (coloured) switch_off_colour_reading_slots(sim.masking_uniforms);
    const Uniforms_Masking& m = sim.masking_uniforms;
    const Uniforms_Raymarch& r = sim.uniforms_raymarch;
    // With show_sim at 0, smoke and non-coloured fuel and flames scales are sent as 0.
    const bool shown = m.show_sim != 0;
    const auto f = [&](std::string_view name, float v) { set_uniform_f32(ctx, program, name, v); };
    const auto f4 = [&](std::string_view name, std::array<float, 4> v) { set_uniform_f32x4(ctx, program, name, v); };
    const auto i4 = [&](std::string_view name, std::array<int32_t, 4> v) { set_uniform_i32x4(ctx, program, name, v); };

    f("time_in_seconds", time);
    // Base-pass values for size and upscale; do_mask overrides both for the upscaled pass.
    set_uniform_i32x3(ctx, program, "size", signed_size(size_of(ctx, N::Advection)));
    set_uniform_i32(ctx, program, "start_shapes", m.start_shapes);
    set_uniform_i32(ctx, program, "num_shapes", m.num_shapes);
    f("border_mask_ramp", m.border_mask_ramp);
    f("x_minus_border", m.x_minus_border);
    f("x_plus_border", m.x_plus_border);
    f("y_minus_border", m.y_minus_border);
    f("y_plus_border", m.y_plus_border);
    f("z_minus_border", m.z_minus_border);
    f("z_plus_border", m.z_plus_border);
    f("x_minus_width", m.x_minus_width);
    f("x_plus_width", m.x_plus_width);
    f("y_minus_width", m.y_minus_width);
    f("y_plus_width", m.y_plus_width);
    f("z_minus_width", m.z_minus_width);
    f("z_plus_width", m.z_plus_width);
    f("upscale", 1.0f);
    // Receives the reciprocal of the timestep. Example: a timestep of 0.5 sends 2.
    f("dt", 1.0f / sim.timestep);
    f("motionblur_intensity", m.motionblur_intensity);
    set_uniform_i32(ctx, program, "volume_post_process", m.volume_post_process);
    const Weights w = weights_of(sim);
    f4("weight_box", w.box);
    f4("weight_gaussian", w.gaussian);
    f4("weight_max", w.maximum);
    f4("weight_sharpen", w.sharpen);
    f4("weight_dilate", w.dilate);
    f("dilate_softness", m.dilate_softness);
    // Percent settings become fractions. Example: offset 10 plus scale 90 gives 1.0.
    f("smoke_density_scale", shown ? (density_offset + sim.smoke_density_scale) * 0.01f : 0.0f);
    f("smoke_density_min", sim.smoke_density_min * 0.01f);
    f("smoke_density_clamp", sim.smoke_density_clamp * 0.01f);
    // Coloured smoke sends a fixed 1 scale and 0 minimum for fuel and flames. Otherwise fuel
    // scales only when fuel's element level is exactly 1.
    f("fuel_density_scale", coloured                                 ? 1.0f
                            : shown && r.element_fuel_level == 1.0f ? sim.fuel_density_scale * 0.01f
                                                                     : 0.0f);
    f("fuel_density_min", coloured ? 0.0f : sim.fuel_density_min * 0.01f);
    f("flames_density_scale", coloured ? 1.0f : shown ? sim.flames_density_scale * 0.01f : 0.0f);
    f("flames_density_min", coloured                            ? 0.0f
                            : r.element_flames_level == 1.0f ? sim.flames_density_min * 0.01f
                                                              : 0.0f);
    set_uniform_i32(ctx, program, "modulation_count", m.modulation_count);
    i4("modulation_mask_source", m.modulation_mask_source);
    i4("modulation_source_combustion", m.modulation_source_combustion);
    i4("modulation_target_combustion", m.modulation_target_combustion);
    f4("modulation_source_min", m.modulation_source_min);
    f4("modulation_source_max", m.modulation_source_max);
    f4("modulation_mask_min", m.modulation_mask_min);
    f4("modulation_mask_max", m.modulation_mask_max);
    f4("modulation_target_mask_min", m.modulation_target_mask_min);
    f4("modulation_target_mask_max", m.modulation_target_mask_max);
    f4("modulation_min_intensity", m.modulation_min_intensity);
    f4("modulation_max_intensity", m.modulation_max_intensity);
    f("max_temperature", max_temperature);
    i4("modulation_per_octave_ramp", m.modulation_per_octave_ramp);
    i4("modulation_source_ramp", m.modulation_source_ramp);
    i4("modulation_mask_ramp", m.modulation_mask_ramp);
    std::array<float, 16> position = {};
    // The four positions are packed slot by slot: slot c fills entries 4c..4c+3.
    for (size_t c = 0; c < 4; ++c) std::copy_n(m.modulation_noise_position[c].begin(), 4, position.begin() + 4 * c);
    set_uniform_f32x4x4(ctx, program, "modulation_noise_position", position);
    f4("modulation_noise_size", m.modulation_noise_size);
    f4("modulation_noise_adv", m.modulation_noise_adv);
    f4("modulation_noise_speed", m.modulation_noise_speed);
    f4("modulation_noise_lacunarity", m.modulation_noise_lacunarity);
    f4("modulation_noise_gain", m.modulation_noise_gain);
    f4("modulation_constant_amplitude", m.modulation_constant_amplitude);
    i4("modulation_noise_octaves", m.modulation_noise_octaves);
    i4("modulation_noise_seed", m.modulation_noise_seed);
    set_uniform_bool(ctx, program, "coloredSmokeMode", coloured);
}

void do_mask(Context& ctx, float time, float density_offset, bool full) {
    Simulation_Context& sim = ctx.sim_ctx;
    // The depth of the mask shape list chooses the program.
    const int64_t depth = sim.uniforms_distance_ops_masks_max_depth;
    std::optional<Program_Type> program;
    {
        Profile_Block block("Sim: Mask");
        // Mask shapes go to binding 0 and particles to binding 1.
        update_ssbo_offset(sim.ssbo_distance_fields_masks, std::span<const Distance_Op>(sim.uniforms_distance_ops_masks),
                           0);
        update_ssbo_offset(sim.ssbo_particles, std::span<const Particle_GPU>(sim.uniforms_particles), 1);
        bind_inputs(ctx, N::Advection, N::Advection);
        program = masking_program(full, false, depth);
        // The depth is reported before the early return, so an unserved depth is still logged.
        report_unserved_depth(depth);
        // With no program the upscaled pass is skipped as well.
        if (!program) return;
        set_masking_uniforms(ctx, *program, time, density_offset);
        execute_compute(ctx, *program, size_of(ctx, N::Advection), true);
    }
    if (sim.upscaling == Upscaler_Setting::None) return;
    Profile_Block block("Sim: Mask Upscaled");
    // The fast upscaler reads the base field and runs the upscaled program with freshly set
    // uniforms.
    if (sim.fast_upscaler) {
        bind_inputs(ctx, N::Advection, N::Advection_Upscaled);
        program = masking_program(full, true, depth);
        set_masking_uniforms(ctx, *program, time, density_offset);
    } else {
        // The base pass's program keeps every value it was given but the two below.
        bind_inputs(ctx, N::Advection_Upscaled, N::Advection_Upscaled);
    }
    // Set on both branches, replacing the base pass's upscale of 1 and its size.
    set_uniform_f32(ctx, *program, "upscale", float(upscale_factor(sim.upscaling)));
    set_uniform_i32x3(ctx, *program, "size", signed_size(size_of(ctx, N::Advection_Upscaled)));
    execute_compute(ctx, *program, size_of(ctx, N::Advection_Upscaled), true);
}

}  // namespace fumorant_simulator
