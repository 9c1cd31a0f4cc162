/*
 * Fills the masking uniform block from a Volume node and the Simulation node: borders, widths,
 * motion blur, sharpening and dilation, then the modulations. Most fractional values go through
 * percent, and the noise size goes through guarded_reciprocal. Active modulations are packed to
 * the front of the uniform arrays in slot order, and their curve rows are still looked up by their
 * own slot. modulation_count tells how many entries are valid.
 */
#include <algorithm>

#include "fumorant2/setup/render_uniforms.h"
#include "fumorant2/setup/shading_values.h"

namespace fumorant2 {

namespace fs = fumorant_simulator;

namespace {

// The curve-texture row of the node's curve `index`, or 0 when the node has no such curve.
int32_t curve_row(const nodes::Node_Volume& volume, size_t index) {
    return index < volume.curve_datas.size() ? int32_t(volume.curve_datas[index].unique_id) : 0;
}

void fill_modulation(fs::Uniforms_Masking& m, size_t k, size_t slot, const nodes::Node_Volume& volume,
                     double voxel_size) {
    const nodes::Node_Volume_Modulation& mod = volume.modulations[slot];
    // Converts the noise position from scene units to voxels: 0.5 with a voxel size of 0.1 gives
    // 5.
    for (size_t i = 0; i < 3; ++i) m.modulation_noise_position[k][i] = float(mod.noise_position[i] / voxel_size);
    m.modulation_noise_adv[k] = 0;
    m.modulation_noise_size[k] = guarded_reciprocal(mod.noise_size);
    m.modulation_noise_speed[k] = float(mod.noise_speed);
    // Octaves and seed are held as doubles on the node and become integers here through
    // round_half_away.
    m.modulation_noise_octaves[k] = round_half_away(mod.noise_octaves);
    m.modulation_noise_seed[k] = round_half_away(mod.noise_seed);
    m.modulation_noise_lacunarity[k] = float(mod.noise_lacunarity);
    m.modulation_noise_gain[k] = float(mod.noise_gain);
    m.modulation_constant_amplitude[k] = float(mod.constant_amplitude);
    m.modulation_source_combustion[k] = int32_t(mod.source_combustion);
    m.modulation_mask_source[k] = int32_t(mod.mask_source);
    // Packs two values into one integer, the target in the ones digit and the operator in the tens
    // digit: target 2 with operator 3 gives 32. The two can be told apart only while the target
    // stays below 10.
    m.modulation_target_combustion[k] = int32_t(mod.target_combustion) + 10 * int32_t(mod.operator_combustion);
    m.modulation_source_min[k] = percent(mod.source_range.min);
    m.modulation_source_max[k] = percent(mod.source_range.max);
    m.modulation_mask_min[k] = percent(mod.mask_source_range.min);
    m.modulation_mask_max[k] = percent(mod.mask_source_range.max);
    m.modulation_target_mask_min[k] = percent(mod.mask_target_range.min);
    m.modulation_target_mask_max[k] = percent(mod.mask_target_range.max);
    m.modulation_min_intensity[k] = percent(mod.target_range.min);
    m.modulation_max_intensity[k] = percent(mod.target_range.max);
    // Each slot owns three curves, whichever slots before it are active.
    m.modulation_per_octave_ramp[k] = curve_row(volume, 3 * slot);
    m.modulation_source_ramp[k] = curve_row(volume, 3 * slot + 1);
    m.modulation_mask_ramp[k] = curve_row(volume, 3 * slot + 2);
}

}  // namespace

void fill_masking_uniforms(fs::Uniforms_Masking& m, const nodes::Node_Volume& v, const nodes::Node_Simulation& sim,
                           bool show_simulation, double ground_distance) {
    m.show_sim = show_simulation;
    m.border_mask_ramp = float(v.border_mask_ramp);
    m.toggle_sharpening_technique = v.toggle_sharpening_technique;
    m.x_minus_border = percent(v.x_minus_border);
    m.x_plus_border = percent(v.x_plus_border);
    m.y_minus_border = percent(v.y_minus_border);
    m.y_plus_border = percent(v.y_plus_border);
    // A ground below the grid moves the lower border up by its depth in grid heights.
    const double below = ground_distance / sim.voxel_size / double(sim.num_voxels[2]);
    // Only a negative distance has an effect, because min(below, 0) is 0 otherwise. In the
    // example, a 10% border becomes 0.1 + 0.2 = 0.3.
    m.z_minus_border = float(v.z_minus_border * 0.01 - std::min(below, 0.0));
    m.z_plus_border = percent(v.z_plus_border);
    m.x_minus_width = percent(v.x_minus_width);
    m.x_plus_width = percent(v.x_plus_width);
    m.y_minus_width = percent(v.y_minus_width);
    m.y_plus_width = percent(v.y_plus_width);
    m.z_minus_width = percent(v.z_minus_width);
    m.z_plus_width = percent(v.z_plus_width);
    m.motionblur_intensity = percent(v.motionblur_intensity);
    m.motionblur_min_intensity = percent(v.motionblur_min_intensity);
    m.smoke_mb_style = int32_t(v.smoke_mb_style);
    m.temperature_mb_style = int32_t(v.temperature_mb_style);
    m.fuel_mb_style = int32_t(v.fuel_mb_style);
    m.flames_mb_style = int32_t(v.flames_mb_style);
    m.colored_smoke_mb_style = int32_t(v.colored_smoke_mb_style);
    m.sharpen_smoke_intensity = percent(v.sharpen_smoke_intensity);
    m.sharpen_fuel_intensity = percent(v.sharpen_fuel_intensity);
    m.sharpen_flames_intensity = percent(v.sharpen_flames_intensity);
    m.sharpen_temperature_intensity = percent(v.sharpen_temperature_intensity);
    m.sharpen_colored_smoke_intensity = percent(v.sharpen_colored_smoke_intensity);
    m.dilate_smoke = percent(v.dilate_smoke);
    m.dilate_temperature = percent(v.dilate_temperature);
    m.dilate_flames = percent(v.dilate_flames);
    m.dilate_fuel = percent(v.dilate_fuel);
    m.dilate_colored_smoke = percent(v.dilate_colored_smoke);
    m.dilate_softness = percent(v.dilate_softness);

    size_t k = 0;
    // k counts only active slots, so the active ones fill entries 0 to k-1 with no gaps. Entries
    // past the count keep whatever they held before.
    for (size_t slot = 0; slot < v.modulations.size(); ++slot)
        if (v.modulations[slot].active) fill_modulation(m, k++, slot, v, sim.voxel_size);
    m.modulation_count = int32_t(k);
    m.volume_post_process = int32_t(v.volume_post_process);
}

}  // namespace fumorant2
