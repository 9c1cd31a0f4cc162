#pragma once
// "Volume Processing": post-processes the simulated volume between the Simulation node and
// the Scene node: one post-process per channel, up to four modulations that remap one
// channel by another through curves, and a slicing mask at the sides of the domain. A
// graph holds at most one.
//
// The node owns twelve curves, three per modulation i: 3i the per-octave curve of its
// noise, 3i + 1 its remapping curve, 3i + 2 its masking curve.

#include <array>
#include <vector>

#include "fumorant2/simulator/types_enums.h"
#include "graph/node.h"

namespace nodes {

struct Node_Volume_Modulation {
    bool active = false;
    fumorant_simulator::Modulation_Source_Elements_Combustion source_combustion{};
    fumorant_simulator::Modulation_Target_Elements_Combustion target_combustion{};
    fumorant_simulator::Modulation_Operator_Combustion operator_combustion{};
    graph::Min_Max_Float source_range{};
    graph::Min_Max_Float target_range{};
    fumorant_simulator::Masking_Source_Elements_Combustion mask_source{};
    graph::Min_Max_Float mask_source_range{};
    graph::Min_Max_Float mask_target_range{};
    std::array<double, 3> noise_position{};
    double noise_adv = 0;  // %: 0 a static noise, 100 carried by the velocity field
    double noise_size = 0;
    double noise_speed = 0;
    graph::Integer noise_octaves = 0;
    graph::Integer noise_seed = 0;
    double noise_lacunarity = 0;
    double noise_gain = 0;
    double constant_amplitude = 0;  // the source value while the source is Constant
};
FUMO_RECORD_FIELDS(Node_Volume_Modulation, active, source_combustion, target_combustion, operator_combustion,
                   source_range, target_range, mask_source, mask_source_range, mask_target_range, noise_position,
                   noise_adv, noise_size, noise_speed, noise_octaves, noise_seed, noise_lacunarity, noise_gain,
                   constant_amplitude)

inline constexpr size_t volume_modulation_count = 4;

struct Node_Volume : graph::Node {
    // Slicing mask, % of the domain per wall.
    double x_minus_border = 0;
    double x_plus_border = 0;
    double y_minus_border = 0;
    double y_plus_border = 0;
    double z_minus_border = 0;
    double z_plus_border = 0;
    double x_minus_width = 0;
    double x_plus_width = 0;
    double y_minus_width = 0;
    double y_plus_width = 0;
    double z_minus_width = 0;
    double z_plus_width = 0;
    double border_mask_ramp = 0;  // 1 is linear
    bool toggle_sharpening_technique = false;
    double motionblur_intensity = 0;  // %
    double motionblur_min_intensity = 0;  // no parameter; nothing here touches it
    fumorant_simulator::MotionBlur_Style smoke_mb_style{};
    fumorant_simulator::MotionBlur_Style temperature_mb_style{};
    fumorant_simulator::MotionBlur_Style fuel_mb_style{};
    fumorant_simulator::MotionBlur_Style flames_mb_style{};
    fumorant_simulator::MotionBlur_Style colored_smoke_mb_style{};
    double sharpen_smoke_intensity = 0;  // %
    double sharpen_fuel_intensity = 0;
    double sharpen_flames_intensity = 0;
    double sharpen_temperature_intensity = 0;
    double sharpen_colored_smoke_intensity = 0;
    double dilate_smoke = 0;  // %
    double dilate_temperature = 0;
    double dilate_flames = 0;
    double dilate_fuel = 0;
    double dilate_colored_smoke = 0;
    fumorant_simulator::Volume_Post_Process_Type volume_post_process{};
    double dilate_softness = 0;  // %
    std::array<Node_Volume_Modulation, volume_modulation_count> modulations{};
};
FUMO_DERIVED_RECORD_FIELDS(Node_Volume, x_minus_border, x_plus_border, y_minus_border, y_plus_border, z_minus_border,
                           z_plus_border, x_minus_width, x_plus_width, y_minus_width, y_plus_width, z_minus_width,
                           z_plus_width, border_mask_ramp, toggle_sharpening_technique, motionblur_intensity,
                           motionblur_min_intensity, smoke_mb_style, temperature_mb_style, fuel_mb_style,
                           flames_mb_style, colored_smoke_mb_style, sharpen_smoke_intensity, sharpen_fuel_intensity,
                           sharpen_flames_intensity, sharpen_temperature_intensity, sharpen_colored_smoke_intensity,
                           dilate_smoke, dilate_temperature, dilate_flames, dilate_fuel, dilate_colored_smoke,
                           volume_post_process, dilate_softness, modulations)

// The parameter table, in parameter index order.
std::vector<graph::Parameter_Info> volume_parameters();

extern graph::Node_Info volume_node_info;
void init_volume_node_info();

}  // namespace nodes
