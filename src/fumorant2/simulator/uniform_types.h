/*
 * Declares the records whose members become shader uniforms, and the single-bit enums whose values
 * fill their uint32_t flags words. Each struct is followed by a FUMO_RECORD_FIELDS table naming
 * its members in declaration order. set_uniform_fields walks that table and uploads each member as
 * prefix + member name. The member's C++ type picks the setter: float to f32, std::array<float, N>
 * to f32xN, int32_t to i32, uint32_t to u32, bool to bool, any enum to i32, and both 4 x 4 float
 * shapes to one f32x4x4 matrix. A member the table leaves out is never uploaded that way. Every
 * member is value-initialized by its `= {}`.
 */
#pragma once
// The uniform records of the simulator's passes. Every field is uploaded as the uniform
// of its own name (set_uniform_fields), so field names, order and types are the
// shaders' interface: keep them as the shaders spell them.

#include <array>
#include <cstdint>

#include "binser/names.h"
#include "fumorant2/simulator/gpu_records.h"
#include "fumorant2/simulator/types_enums.h"

namespace fumorant_simulator {

// Bits of the `flags` fields (bit sets stored as uint32_t).
enum class Advect_Simulation_Flags : uint32_t {
    // Each enumerator is a distinct single bit (bits 0 to 2), so several can be OR-ed into one
    // uint32_t after conversion to that underlying type. The `flags` member they fill goes through
    // set_uniform_u32.
    _ADVECT_BFECC_VELOCITY_DEPRECATED = 1u << 0,
    _SMOKE_DIFFUSION_BY_TEMP_DEPRECATED = 1u << 1,
    _DISABLE_STICKY_COLLIDERS_DEPRECATED = 1u << 2,
};
// These are bits 0 and 1. An emitter with both set carries flags = 1 | 2 = 3.
enum class Advect_Emitter_Flags : uint32_t { SHOW_EMITTER = 1u << 0, SHADOW_CASTER = 1u << 1 };
// There are six bits, 0 to 5, so every combination fits in the low byte of the uint32_t flags
// word. For example, DO_COLLISIONS with VOLUME_COLLIDER gives flags = 8 | 16 = 24.
enum class Advect_Collider_Flags : uint32_t {
    SHOW_COLLIDER = 1u << 0,
    SHADOW_CASTER = 1u << 1,
    COLLIDER_EMIT_LIGHT = 1u << 2,
    DO_COLLISIONS = 1u << 3,
    VOLUME_COLLIDER = 1u << 4,
    PARTICLE_COLLIDER = 1u << 5,
};
// These are bits 0 and 1 of Uniforms_Gradients::gradient_flags. Both set gives 3, neither gives 0.
enum class Uniforms_Gradients_Flags : uint32_t { SMOKE = 1u << 0, FIRE = 1u << 1 };

// The simulation constants of the advection and injection passes. The fields named
// with an underscore and a number keep the shaders' layout and are always 0.
struct Uniforms_Advect_Simulation {
    // This is a signed 3-vector, so it goes through set_uniform_i32x3. It is the first name in the
    // field table and is uploaded first.
    std::array<int32_t, 3> num_voxels = {};
    float dt = {};
    float buoyancy = {};
    float smoke_weight = {};
    float force_tightness = {};
    float fuel_weight = {};
    // This is a plain int32_t, uploaded with set_uniform_i32. An enum member here would also go
    // out as int32_t(v), so the shader sees the same number either way.
    int32_t simulation_mode = {};
    // This member is unsigned and goes through set_uniform_u32, unlike its int32_t neighbours. The
    // shader must declare it unsigned to match.
    uint32_t sim_frame = {};
    int32_t mask_shape = {};
    float mask_intensity = {};
    float extinction_smoke_temperature = {};
    float extinction_flames_loss = {};
    float extinction_smoke_gain = {};
    float combustion_flames_gain = {};
    float combustion_temperature_gain = {};
    float combustion_fuel_loss = {};
    // This placeholder is a float like its neighbours. Keeping its position keeps every later
    // member's upload order unchanged.
    float _0 = {};
    float combustion_ignition_temperature = {};
    float force_diffusion = {};
    float temperature_diffusion = {};
    float fuel_diffusion = {};
    float smoke_diffusion = {};
    float smoke_dissipation = {};
    float flames_dissipation = {};
    float combustion_gas_release = {};
    float flames_diffusion = {};
    float temperature_cooling = {};
    float fuel_OIF = {};
    float mask_distance = {};
    std::array<float, 3> advection_offset = {};
    float overall_gravity = {};
    float force_dissipation_rate = {};
    float fuel_dissipation_rate = {};
    float smoke_dissipation_rate = {};
    float flames_dissipation_rate = {};
    float fuel_dissipation = {};
    float shredding_threshold_width = {};
    // This member is an int32_t, not a bool, so it reaches the shader through set_uniform_i32
    // rather than set_uniform_bool.
    int32_t blocking_ground = {};
    std::array<float, 3> wind_direction = {};
    float wind_speed = {};
    float wind_chaos = {};
    float shredding_intensity = {};
    float shredding_temp_threshold = {};
    float _1 = {};
    std::array<float, 3> wind_randomization = {};
    float combustion_prog_combustion = {};
    float combustion_prog_extinction = {};
    int32_t start_forces = {};
    int32_t num_forces = {};
    float _2 = {};
    float _3 = {};
    float _4 = {};
    float _5 = {};
    float _6 = {};
    float _7 = {};
    // The placeholders do not all share one type: _8 and _9 go through set_uniform_u32, _10
    // through set_uniform_i32 and _11 through set_uniform_f32x4. Changing a placeholder's type
    // changes which setter runs for it, even though its value stays 0.
    uint32_t _8 = {};
    uint32_t _9 = {};
    int32_t _10 = {};
    std::array<float, 4> _11 = {};
    float flames_oxygen_weight = {};
    float color_diffusion = {};
    // This member holds Advect_Simulation_Flags bits OR-ed together. It is the last name in the
    // table.
    uint32_t flags = {};
};
// Upload order follows this list, not the struct. A member added to the struct but not named here
// is skipped by set_uniform_fields, and a name listed here must be a member of the record.
FUMO_RECORD_FIELDS(Uniforms_Advect_Simulation, num_voxels, dt, buoyancy, smoke_weight, force_tightness, fuel_weight, simulation_mode, sim_frame, mask_shape, mask_intensity, extinction_smoke_temperature, extinction_flames_loss, extinction_smoke_gain, combustion_flames_gain, combustion_temperature_gain, combustion_fuel_loss, _0, combustion_ignition_temperature, force_diffusion, temperature_diffusion, fuel_diffusion, smoke_diffusion, smoke_dissipation, flames_dissipation, combustion_gas_release, flames_diffusion, temperature_cooling, fuel_OIF, mask_distance, advection_offset, overall_gravity, force_dissipation_rate, fuel_dissipation_rate, smoke_dissipation_rate, flames_dissipation_rate, fuel_dissipation, shredding_threshold_width, blocking_ground, wind_direction, wind_speed, wind_chaos, shredding_intensity, shredding_temp_threshold, _1, wind_randomization, combustion_prog_combustion, combustion_prog_extinction, start_forces, num_forces, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, flames_oxygen_weight, color_diffusion, flags)

// One emitter as the injection shaders see it.
struct Uniforms_Advect_Emitter {
    float emit_pulse_cycle = {};
    float temperature_strength = {};
    float temperature_rate = {};
    float temperature_max = {};
    float temperature_tightness = {};
    float fuel_strength = {};
    float fuel_rate = {};
    float fuel_max = {};
    float fuel_tightness = {};
    float smoke_strength = {};
    float smoke_rate = {};
    float smoke_max = {};
    float smoke_tightness = {};
    std::array<float, 3> smoke_primary_color = {};
    // These are floats, not bools, so they go through set_uniform_f32. Turning them into bool
    // would switch them to set_uniform_bool and change the type the shader must declare.
    float emit_active = {};
    float emit_pulse_active = {};
    float divergence_rate = {};
    float velocity_transfer = {};
    // Here start and count are signed pairs, uploaded with set_uniform_i32 like every int32_t
    // member.
    int32_t start_shapes = {};
    int32_t num_shapes = {};
    int32_t start_forces = {};
    int32_t num_forces = {};
    float divergence_rnd_scale = {};
    float divergence_rnd_intensity = {};
    // The seed is the lone int32_t among the divergence floats and takes set_uniform_i32.
    int32_t divergence_rnd_seed = {};
    float divergence_rnd_speed = {};
    std::array<float, 3> emitter_albedo = {};
    std::array<float, 3> emitter_emissive = {};
    // This holds Advect_Emitter_Flags bits. For example, SHOW_EMITTER | SHADOW_CASTER gives 3.
    uint32_t flags = {};
    float emission_smoothness = {};
};
FUMO_RECORD_FIELDS(Uniforms_Advect_Emitter, emit_pulse_cycle, temperature_strength, temperature_rate, temperature_max, temperature_tightness, fuel_strength, fuel_rate, fuel_max, fuel_tightness, smoke_strength, smoke_rate, smoke_max, smoke_tightness, smoke_primary_color, emit_active, emit_pulse_active, divergence_rate, velocity_transfer, start_shapes, num_shapes, start_forces, num_forces, divergence_rnd_scale, divergence_rnd_intensity, divergence_rnd_seed, divergence_rnd_speed, emitter_albedo, emitter_emissive, flags, emission_smoothness)

// Everything the injection passes read; the emitter block has the layout of
// Uniforms_Advect_Limited.
struct Uniforms_Advect {
    // A nested record is not among the types uniform_field_type_v accepts, so set_uniform_value's
    // static_assert refuses it as a value.
    Uniforms_Advect_Simulation sim = {};
    // This array always has eight zero-initialized slots, whatever emitterCount holds. An array of
    // records is likewise outside uniform_field_type_v.
    std::array<Uniforms_Advect_Emitter, 8> emitter = {};
    int32_t emitterCount = {};
};
FUMO_RECORD_FIELDS(Uniforms_Advect, sim, emitter, emitterCount)

// The emitter block for the passes that need only shapes and colours.
struct Uniforms_Advect_Limited {
    // This is the same eight-slot emitter array and count as in Uniforms_Advect.
    std::array<Uniforms_Advect_Emitter, 8> emitter = {};
    int32_t emitterCount = {};
};
FUMO_RECORD_FIELDS(Uniforms_Advect_Limited, emitter, emitterCount)

// One collider as the collision shaders see it.
struct Uniforms_Advect_Collider {
    // A colour is a float 3-vector (set_uniform_f32x3), followed by a float transfer factor.
    std::array<float, 3> collider_albedo = {};
    float velocity_transfer_volume = {};
    std::array<float, 3> collider_emissive = {};
    float velocity_transfer_particle = {};
    int32_t start_shapes = {};
    int32_t num_shapes = {};
    // This is a float, not a bool, and is uploaded with set_uniform_f32.
    float collider_active = {};
    // This holds Advect_Collider_Flags bits. For example, SHOW_COLLIDER | DO_COLLISIONS gives 1 |
    // 8 = 9.
    uint32_t flags = {};
};
FUMO_RECORD_FIELDS(Uniforms_Advect_Collider, collider_albedo, velocity_transfer_volume, collider_emissive, velocity_transfer_particle, start_shapes, num_shapes, collider_active, flags)

struct Uniforms_Colliders {
    // The array holds eight zero-initialized slots regardless of colliderCount.
    std::array<Uniforms_Advect_Collider, 8> collider = {};
    int32_t colliderCount = {};
};
FUMO_RECORD_FIELDS(Uniforms_Colliders, collider, colliderCount)

// Which colour-ramp rows of the gradient texture hold data.
struct Uniforms_Gradients {
    // This holds Uniforms_Gradients_Flags bits. A value of 3 marks both rows, 1 only SMOKE and 0
    // none.
    uint32_t gradient_flags = {};
};
FUMO_RECORD_FIELDS(Uniforms_Gradients, gradient_flags)

struct Uniforms_Postprocess {
    int32_t frame_count = {};
    int32_t hdr_tonemapping_mode = {};
    float exposure = {};
    float real_gamma = {};
    float color_vibrance = {};
    // This bool goes through set_uniform_bool. Uniforms_Raymarch has its own member of the same
    // name, and render_viewport writes only that one.
    bool checkerboard_rendering = {};
    float bloom_intensity = {};
    float bloom_radius = {};
    float brightness = {};
    float contrast = {};
    float saturation = {};
    int32_t frame_oddness = {};
};
FUMO_RECORD_FIELDS(Uniforms_Postprocess, frame_count, hdr_tonemapping_mode, exposure, real_gamma, color_vibrance, checkerboard_rendering, bloom_intensity, bloom_radius, brightness, contrast, saturation, frame_oddness)

struct Uniforms_Postprocess_Secondary {
    float tonemap_dithering = {};
    // This name also appears in Uniforms_Raymarch. Each record uploads its own copy under its own
    // prefix.
    int32_t rendering_style = {};
    int32_t quantization_RGB = {};
    int32_t pixel_size = {};
    int32_t dither_type = {};
    float quantization_dithering = {};
    int32_t quantization_Hue = {};
    int32_t quantization_Value = {};
    int32_t quantization_Saturation = {};
    float kuwahara_intensity = {};
    float chromatic_abb_distort = {};
    int32_t chromatic_abb_iterations = {};
    // A colour is a float 3-vector, uploaded with set_uniform_f32x3.
    std::array<float, 3> edge_detect_color = {};
    float edge_detect_ramp = {};
    int32_t edge_detect_style = {};
    float edge_detect_base = {};
    int32_t vignette_width = {};
    int32_t vignette_offset = {};
    float vignette_roundness = {};
    float vignette_intensity = {};
    float post_proc_extra_AKF_radius = {};
    float post_proc_extra_AKF_anisotropy = {};
    float post_proc_extra_FDOG_sigma_m = {};
    float post_proc_extra_FDOG_phi = {};
    float post_proc_extra_FXDOG_sigma_m = {};
    float post_proc_extra_FXDOG_contrast = {};
    float post_proc_extra_FXDOG_luminosity = {};
    float post_proc_extra_GAU_sigma = {};
    float post_proc_extra_AKF_sharpness = {};
    float post_proc_extra_LIC_sigma = {};
    float post_proc_extra_P_FDOG_sigma_e = {};
    float post_proc_extra_P_FDOG_sigma_r = {};
    float post_proc_extra_P_FDOG_tau = {};
    float post_proc_extra_P_FXDOG_sigma = {};
    float post_proc_extra_P_FXDOG_k = {};
    float post_proc_extra_P_FXDOG_p = {};
    float remap_ramp = {};
    int32_t remap_style = {};
    // This is the only bool in the record. Its neighbours are floats and int32_t.
    bool remap_weight_channels = {};
    float remap_dither_intensity = {};
    int32_t remap_dither_type = {};
    int32_t remap_dither_size = {};
};
FUMO_RECORD_FIELDS(Uniforms_Postprocess_Secondary, tonemap_dithering, rendering_style, quantization_RGB, pixel_size, dither_type, quantization_dithering, quantization_Hue, quantization_Value, quantization_Saturation, kuwahara_intensity, chromatic_abb_distort, chromatic_abb_iterations, edge_detect_color, edge_detect_ramp, edge_detect_style, edge_detect_base, vignette_width, vignette_offset, vignette_roundness, vignette_intensity, post_proc_extra_AKF_radius, post_proc_extra_AKF_anisotropy, post_proc_extra_FDOG_sigma_m, post_proc_extra_FDOG_phi, post_proc_extra_FXDOG_sigma_m, post_proc_extra_FXDOG_contrast, post_proc_extra_FXDOG_luminosity, post_proc_extra_GAU_sigma, post_proc_extra_AKF_sharpness, post_proc_extra_LIC_sigma, post_proc_extra_P_FDOG_sigma_e, post_proc_extra_P_FDOG_sigma_r, post_proc_extra_P_FDOG_tau, post_proc_extra_P_FXDOG_sigma, post_proc_extra_P_FXDOG_k, post_proc_extra_P_FXDOG_p, remap_ramp, remap_style, remap_weight_channels, remap_dither_intensity, remap_dither_type, remap_dither_size)

struct Uniforms_Raymarch {
    float smoke_R_ramp = {};
    float smoke_G_ramp = {};
    float smoke_B_ramp = {};
    int32_t smoke_coloring_source = {};
    float smoke_remap_offset = {};
    float smoke_remap_scale = {};
    float smoke_remap_ramp = {};
    bool smoke_remap_by_temp = {};
    float smoke_remap_offset_temp = {};
    float smoke_remap_scale_temp = {};
    // These colours are 4-vectors, uploaded with set_uniform_f32x4, not 3-vectors like color_fuel.
    std::array<float, 4> color_thin_smoke = {};
    std::array<float, 4> color_dense_smoke = {};
    float smoke_density_scale = {};
    float flames_density_scale = {};
    float density_clamp = {};
    // The camera vectors alternate with int32_t, enum and bool members. The upload follows the
    // table order, so each keeps its own setter.
    std::array<float, 3> cam_f = {};
    int32_t rendering_style = {};
    std::array<float, 3> cam_r = {};
    int32_t simulation_mode = {};
    std::array<float, 3> cam_u = {};
    // An enum member goes through set_uniform_value's last branch as int32_t(v) with
    // set_uniform_i32. render_viewport sets it to Render_Combined before do_preraymarch_volume
    // uploads this record.
    Render_Layer render_layer = {};
    std::array<float, 3> cam_pos = {};
    // render_viewport rewrites this every frame as vp_checkerboard_rendering && !backplate. A
    // backplate therefore always turns it off.
    bool checkerboard_rendering = {};
    float translucency_limit = {};
    float translucency_sharpen = {};
    float element_smoke_level = {};
    float element_flames_level = {};
    bool raymarch_sharpening = {};
    bool raymarch_tricubic = {};
    bool raymarch_accelerator = {};
    float scattering_intensity = {};
    float scattering_intensity_shapes = {};
    // render_viewport forces this to false each viewport frame before the upload.
    bool show_bbox = {};
    float scaling = {};
    float raymarch_tricubic_intensity = {};
    float raymarch_sharpening_intensityS = {};
    float raymarch_sharpening_intensityF = {};
    float raymarch_sharpening_intensityT = {};
    float depth_min = {};
    float depth_max = {};
    float temperature_range_min = {};
    float temperature_range_max = {};
    float smoke_range_min = {};
    float smoke_range_max = {};
    int32_t channels_swizzling = {};
    bool raymarch_tricubic_smoke = {};
    std::array<float, 3> color_fuel = {};
    float fuel_density_scale = {};
    float fuel_density_min = {};
    float flames_density_min = {};
    float smoke_density_min = {};
    bool raymarch_tricubic_shadows = {};
    float raymarch_step_len = {};
    bool raymarch_dithering = {};
    float raymarch_dithering_intensity = {};
    float element_fuel_level = {};
    float smoke_density_clamp = {};
    float derivative_normal_low = {};
    float masking_intensity = {};
    bool show_shapes = {};
    bool raymarch_tricubic_ambient = {};
    bool raymarch_accelerator_mip = {};
    bool raymarch_HQgradients = {};
    float derivative_normal_med = {};
    float derivative_normal_high = {};
    // render_viewport chooses its program from sim.unlit_mode, a separate member. This field only
    // reaches shaders through the record upload.
    bool unlit_mode = {};
    int32_t frame_count = {};
    float scattering_intensity_ground = {};
    std::array<float, 3> precomputed_light_dir = {};
    // The direction is a float 3-vector paired with a bool that goes through set_uniform_bool.
    bool use_precomputed_light_dir = {};
    float flames_alpha = {};
    float flames_remap_offset = {};
    float flames_remap_scale = {};
    float flames_remap_ramp = {};
    bool flames_remap_clamp = {};
    std::array<float, 4> flames_Ramp_color = {};
    float flames_masking_by_flames = {};
    float flames_masking_by_density = {};
    float flames_R_ramp = {};
    float flames_G_ramp = {};
    float flames_B_ramp = {};
    float blackbody_scale = {};
    bool masking_active = {};
    float masking_ramp = {};
    float masking_reference = {};
    float masking_width = {};
    float translucency_min = {};
    float translucency_scale = {};
    float powder_intensity = {};
    int32_t flames_coloring_source = {};
    int32_t frame_oddness = {};
    std::array<float, 3> ao_intensity_em = {};
    float ao_max_attenuation_em = {};
    std::array<float, 3> ao_intensity_dl = {};
    bool ao_active = {};
    float ao_radius = {};
    float ao_max_attenuation_dl = {};
    float flames_range_min = {};
    float flames_range_max = {};
    bool use_orthographic = {};
    float orthographic_width = {};
};
FUMO_RECORD_FIELDS(Uniforms_Raymarch, smoke_R_ramp, smoke_G_ramp, smoke_B_ramp, smoke_coloring_source, smoke_remap_offset, smoke_remap_scale, smoke_remap_ramp, smoke_remap_by_temp, smoke_remap_offset_temp, smoke_remap_scale_temp, color_thin_smoke, color_dense_smoke, smoke_density_scale, flames_density_scale, density_clamp, cam_f, rendering_style, cam_r, simulation_mode, cam_u, render_layer, cam_pos, checkerboard_rendering, translucency_limit, translucency_sharpen, element_smoke_level, element_flames_level, raymarch_sharpening, raymarch_tricubic, raymarch_accelerator, scattering_intensity, scattering_intensity_shapes, show_bbox, scaling, raymarch_tricubic_intensity, raymarch_sharpening_intensityS, raymarch_sharpening_intensityF, raymarch_sharpening_intensityT, depth_min, depth_max, temperature_range_min, temperature_range_max, smoke_range_min, smoke_range_max, channels_swizzling, raymarch_tricubic_smoke, color_fuel, fuel_density_scale, fuel_density_min, flames_density_min, smoke_density_min, raymarch_tricubic_shadows, raymarch_step_len, raymarch_dithering, raymarch_dithering_intensity, element_fuel_level, smoke_density_clamp, derivative_normal_low, masking_intensity, show_shapes, raymarch_tricubic_ambient, raymarch_accelerator_mip, raymarch_HQgradients, derivative_normal_med, derivative_normal_high, unlit_mode, frame_count, scattering_intensity_ground, precomputed_light_dir, use_precomputed_light_dir, flames_alpha, flames_remap_offset, flames_remap_scale, flames_remap_ramp, flames_remap_clamp, flames_Ramp_color, flames_masking_by_flames, flames_masking_by_density, flames_R_ramp, flames_G_ramp, flames_B_ramp, blackbody_scale, masking_active, masking_ramp, masking_reference, masking_width, translucency_min, translucency_scale, powder_intensity, flames_coloring_source, frame_oddness, ao_intensity_em, ao_max_attenuation_em, ao_intensity_dl, ao_active, ao_radius, ao_max_attenuation_dl, flames_range_min, flames_range_max, use_orthographic, orthographic_width)

// `modulation_` arrays hold up to four entries, packed from entry 0.
struct Uniforms_Masking {
    // b32 is not one of the standard types in uniform_field_type_v. If this record goes through
    // set_uniform_fields, b32 must resolve to one of those types, or the static_assert stops the
    // build.
    b32 show_sim = {};
    int32_t start_shapes = {};
    int32_t num_shapes = {};
    float border_mask_ramp = {};
    b32 toggle_sharpening_technique = {};
    float x_minus_border = {};
    float x_plus_border = {};
    float y_minus_border = {};
    float y_plus_border = {};
    float z_minus_border = {};
    float z_plus_border = {};
    float x_minus_width = {};
    float x_plus_width = {};
    float y_minus_width = {};
    float y_plus_width = {};
    float z_minus_width = {};
    float z_plus_width = {};
    float motionblur_intensity = {};
    float motionblur_min_intensity = {};
    int32_t smoke_mb_style = {};
    int32_t temperature_mb_style = {};
    int32_t fuel_mb_style = {};
    int32_t flames_mb_style = {};
    int32_t colored_smoke_mb_style = {};
    float sharpen_smoke_intensity = {};
    float sharpen_fuel_intensity = {};
    float sharpen_flames_intensity = {};
    float sharpen_temperature_intensity = {};
    float sharpen_colored_smoke_intensity = {};
    float sharpen_smoke_min_intensity = {};
    float sharpen_fuel_min_intensity = {};
    float sharpen_flames_min_intensity = {};
    float sharpen_temperature_min_intensity = {};
    float sharpen_colored_smoke_min_intensity = {};
    float dilate_smoke = {};
    float dilate_temperature = {};
    float dilate_flames = {};
    float dilate_fuel = {};
    float dilate_colored_smoke = {};
    float dilate_min_smoke = {};
    float dilate_min_temperature = {};
    float dilate_min_flames = {};
    float dilate_min_fuel = {};
    float dilate_min_colored_smoke = {};
    float dilate_softness = {};
    // This member is four arrays of four floats. set_uniform_value bit_casts it to 16 floats and
    // uploads one f32x4x4, so entry i lands at floats 4i to 4i+3 of that matrix.
    std::array<std::array<float, 4>, 4> modulation_noise_position = {};
    std::array<float, 4> modulation_noise_adv = {};
    std::array<float, 4> modulation_noise_size = {};
    std::array<float, 4> modulation_noise_speed = {};
    // Octaves and seeds are signed 4-vectors, set with set_uniform_i32x4, one lane per modulation
    // entry.
    std::array<int32_t, 4> modulation_noise_octaves = {};
    std::array<int32_t, 4> modulation_noise_seed = {};
    std::array<float, 4> modulation_noise_lacunarity = {};
    std::array<float, 4> modulation_noise_gain = {};
    std::array<float, 4> modulation_constant_amplitude = {};
    // This is a single int32_t set between the per-entry arrays. It goes out with set_uniform_i32.
    int32_t modulation_count = {};
    std::array<int32_t, 4> modulation_source_combustion = {};
    std::array<int32_t, 4> modulation_mask_source = {};
    std::array<int32_t, 4> modulation_target_combustion = {};
    std::array<float, 4> modulation_bias = {};
    std::array<float, 4> modulation_gain = {};
    std::array<float, 4> modulation_source_min = {};
    std::array<float, 4> modulation_source_max = {};
    std::array<float, 4> modulation_mask_min = {};
    std::array<float, 4> modulation_mask_max = {};
    std::array<float, 4> modulation_target_mask_min = {};
    std::array<float, 4> modulation_target_mask_max = {};
    std::array<float, 4> modulation_min_intensity = {};
    std::array<float, 4> modulation_max_intensity = {};
    std::array<int32_t, 4> modulation_per_octave_ramp = {};
    std::array<int32_t, 4> modulation_source_ramp = {};
    std::array<int32_t, 4> modulation_mask_ramp = {};
    // This is the last member and the last name in the table.
    int32_t volume_post_process = {};
};
FUMO_RECORD_FIELDS(Uniforms_Masking, show_sim, start_shapes, num_shapes, border_mask_ramp, toggle_sharpening_technique, x_minus_border, x_plus_border, y_minus_border, y_plus_border, z_minus_border, z_plus_border, x_minus_width, x_plus_width, y_minus_width, y_plus_width, z_minus_width, z_plus_width, motionblur_intensity, motionblur_min_intensity, smoke_mb_style, temperature_mb_style, fuel_mb_style, flames_mb_style, colored_smoke_mb_style, sharpen_smoke_intensity, sharpen_fuel_intensity, sharpen_flames_intensity, sharpen_temperature_intensity, sharpen_colored_smoke_intensity, sharpen_smoke_min_intensity, sharpen_fuel_min_intensity, sharpen_flames_min_intensity, sharpen_temperature_min_intensity, sharpen_colored_smoke_min_intensity, dilate_smoke, dilate_temperature, dilate_flames, dilate_fuel, dilate_colored_smoke, dilate_min_smoke, dilate_min_temperature, dilate_min_flames, dilate_min_fuel, dilate_min_colored_smoke, dilate_softness, modulation_noise_position, modulation_noise_adv, modulation_noise_size, modulation_noise_speed, modulation_noise_octaves, modulation_noise_seed, modulation_noise_lacunarity, modulation_noise_gain, modulation_constant_amplitude, modulation_count, modulation_source_combustion, modulation_mask_source, modulation_target_combustion, modulation_bias, modulation_gain, modulation_source_min, modulation_source_max, modulation_mask_min, modulation_mask_max, modulation_target_mask_min, modulation_target_mask_max, modulation_min_intensity, modulation_max_intensity, modulation_per_octave_ramp, modulation_source_ramp, modulation_mask_ramp, volume_post_process)


}  // namespace fumorant_simulator
