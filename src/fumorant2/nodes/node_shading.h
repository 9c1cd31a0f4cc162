/*
 * Holds the Shading node's values and declares how its node type is built. Node_Shading keeps two
 * blocks of the same type, Node_Shading_adv_parameters. The first, remap_parameters, is rewritten
 * from the master_* fields on each update while adv_mode is off. The second, adv_parameters, is
 * copied from remap_parameters on the update that turns adv_mode on, and is edited directly after
 * that. previous_mode records adv_mode as of the last update so that this copy happens once per
 * switch. shading_parameters supplies the table that init_shading_node_info places in
 * shading_node_info.
 */
#pragma once
// The Shading node: the lighting and shading controls of the volume renderer (shadows
// and extinction, multiple scattering, ambient occlusion, emissive masking, and how
// flames, smoke and fuel are coloured). A graph holds at most one; it feeds the Scene
// node, and the lights feed it.
//
// Lighting is edited either through a few master values, from which `update` derives
// `remap_parameters`, or directly in `adv_parameters` (`adv_mode`). Which flame and smoke
// entries it lists depends on the Simulation node behind the same Scene.

#include <vector>

#include "fumorant2/simulator/types_enums.h"
#include "graph/node.h"

namespace nodes {

namespace fs = fumorant_simulator;

// One full lighting block. In simple mode, update sets every field of it from the master values.
struct Node_Shading_adv_parameters {
    double shadowing_intensity = 0;
    double shapes_shadowing_intensity = 0;
    double shadowing_scattering = 0;
    double shadow_softness = 0;
    double max_shadow_density = 0;
    graph::Color_Rgb extinction_color{};
    double mopf_attenuation = 0;
    double mopf_contribution = 0;
    double mopf_phase_attenuation = 0;
    // Set to 15 by the simple-mode derivation.
    graph::Integer mopf_octaves = 0;
    double mopf_phase_excentricity = 0;
    double scattering_intensity = 0;
    double scattering_intensity_shapes = 0;
    double scattering_intensity_ground = 0;
    double scattering_attenuation = 0;
    graph::Color_Rgb scattering_tinting{};
    double powder_intensity = 0;
    // The simple-mode derivation sets this to true only when master_ao is positive.
    bool ao_active = false;
    double ao_intensity = 0;
    double ao_intensity_dl = 0;
    double ao_intensity_em = 0;
    double ao_max_attenuation_em = 0;
    double ao_max_attenuation_dl = 0;
    double ao_radius = 0;
    graph::Color_Rgb ao_extinction{};
};
FUMO_RECORD_FIELDS(Node_Shading_adv_parameters, shadowing_intensity, shapes_shadowing_intensity, shadowing_scattering,
                   shadow_softness, max_shadow_density, extinction_color, mopf_attenuation, mopf_contribution,
                   mopf_phase_attenuation, mopf_octaves, mopf_phase_excentricity, scattering_intensity,
                   scattering_intensity_shapes, scattering_intensity_ground, scattering_attenuation,
                   scattering_tinting, powder_intensity, ao_active, ao_intensity, ao_intensity_dl, ao_intensity_em,
                   ao_max_attenuation_em, ao_max_attenuation_dl, ao_radius, ao_extinction)

struct Node_Shading : graph::Node {
    // Listed in the Lighting, Scattering and AO tabs, under the "adv_parameters." prefix, only
    // while adv_mode is on.
    Node_Shading_adv_parameters adv_parameters{};
    // Keeps its last derived values while advanced mode is on, and seeds adv_parameters when that
    // mode is switched on.
    Node_Shading_adv_parameters remap_parameters{};  // derived from the master values
    bool adv_mode = false;
    // A value of false here while adv_mode is true marks the update that seeds adv_parameters.
    bool previous_mode = false;
    double particles_scattering_contribution = 0;
    double direct_scattering_contribution = 0;
    double flames_scattering_contribution_intensity = 0;
    double scattering_radius = 0;
    double scattering_occlusion = 0;
    graph::Color_Rgb master_extinction_color{};
    double master_shadowing_intensity = 0;
    // A percentage; at 100 or above, both shadowing_scattering and shadow_softness are derived as
    // zero.
    double master_shadowing_sharpness = 0;
    // A percentage; max_shadow_density is derived as half of it, scaled to 0..1, plus 0.01.
    double master_smoke_thickness = 0;
    // A percentage; mopf_phase_excentricity takes the same number.
    double master_lighting_anisotropy = 0;
    // A percentage; any positive value switches AO on, and it also sets ao_intensity and the two
    // max attenuations.
    double master_ao = 0;
    bool raymarch_sharpening = false;
    double raymarch_sharpening_intensityS = 0;
    double raymarch_sharpening_intensityF = 0;
    double raymarch_sharpening_intensityT = 0;
    bool masking_active = false;
    double masking_reference = 0;
    double masking_width = 0;
    double masking_low_freq = 0;
    double masking_med_freq = 0;
    double masking_hi_freq = 0;
    double masking_ramp = 0;
    double masking_intensity = 0;
    double color_temp_mix = 0;
    // While this is off, flames_scattering_contribution is offered in the Flames tab.
    bool element_flames_level = false;
    // Exposed_Color_Gradient makes update give flames_Ramp_color a pin of its own.
    fs::Flames_Coloring_Type flames_coloring_source{};
    graph::Min_Max_Float flames_remap_range{};
    double flames_remap_ramp = 0;
    bool flames_remap_clamp = false;
    double flames_masking_by_flames = 0;
    double flames_masking_by_density = 0;
    // Listed under combustion for the Color_Ramp and exposed-gradient sources, and hidden
    // otherwise.
    graph::Color_Rgba_Gradient flames_Ramp_color{};
    double flames_R_ramp = 0;
    double flames_G_ramp = 0;
    double flames_B_ramp = 0;
    bool flames_translucency_active = false;
    double flames_translucency_level = 0;
    double flames_translucency_width = 0;
    double blackbody_scale = 0;
    // Listed only while element_flames_level is off. Either switch, or a link on Fire color, shows
    // the colouring block.
    bool flames_scattering_contribution = false;
    double flames_density_scale = 0;
    double flames_density_min = 0;
    double blackbody_intensity = 0;
    double flames_alpha = 0;
    bool element_smoke_level = false;
    // The Single_Color and exposed-gradient sources list it, and update gives it a pin for the
    // latter.
    graph::Color_Rgba_Gradient color_single_smoke{};
    graph::Color_Rgba color_dense_smoke{};
    graph::Color_Rgba color_thin_smoke{};
    double smoke_R_ramp = 0;
    double smoke_G_ramp = 0;
    double smoke_B_ramp = 0;
    double smoke_density_scale = 0;
    double smoke_density_min = 0;
    double smoke_density_clamp = 0;
    fs::Smoke_Coloring_Type smoke_coloring_source{};
    graph::Min_Max_Float smoke_remap_range{};
    graph::Min_Max_Float smoke_remap_range_temp{};
    double smoke_remap_ramp = 0;
    // Chooses smoke_remap_range_temp over smoke_remap_range. It is listed only under combustion.
    bool smoke_remap_by_temp = false;
    double smoke_blackbody_intensity = 0;
    // The fuel controls show only when this is on and a Simulation node is in combustion mode.
    bool element_fuel_level = false;
    graph::Color_Rgb color_fuel{};
    double fuel_density_scale = 0;
    double fuel_density_min = 0;
};
FUMO_DERIVED_RECORD_FIELDS(Node_Shading, adv_parameters, remap_parameters, adv_mode, previous_mode,
                           particles_scattering_contribution, direct_scattering_contribution,
                           flames_scattering_contribution_intensity, scattering_radius, scattering_occlusion,
                           master_extinction_color, master_shadowing_intensity, master_shadowing_sharpness,
                           master_smoke_thickness, master_lighting_anisotropy, master_ao, raymarch_sharpening,
                           raymarch_sharpening_intensityS, raymarch_sharpening_intensityF,
                           raymarch_sharpening_intensityT, masking_active, masking_reference, masking_width,
                           masking_low_freq, masking_med_freq, masking_hi_freq, masking_ramp, masking_intensity,
                           color_temp_mix, element_flames_level, flames_coloring_source, flames_remap_range,
                           flames_remap_ramp, flames_remap_clamp, flames_masking_by_flames, flames_masking_by_density,
                           flames_Ramp_color, flames_R_ramp, flames_G_ramp, flames_B_ramp, flames_translucency_active,
                           flames_translucency_level, flames_translucency_width, blackbody_scale,
                           flames_scattering_contribution, flames_density_scale, flames_density_min,
                           blackbody_intensity, flames_alpha, element_smoke_level, color_single_smoke,
                           color_dense_smoke, color_thin_smoke, smoke_R_ramp, smoke_G_ramp, smoke_B_ramp,
                           smoke_density_scale, smoke_density_min, smoke_density_clamp, smoke_coloring_source,
                           smoke_remap_range, smoke_remap_range_temp, smoke_remap_ramp, smoke_remap_by_temp,
                           smoke_blackbody_intensity, element_fuel_level, color_fuel, fuel_density_scale,
                           fuel_density_min)

// The parameter table, in parameter index order.
std::vector<graph::Parameter_Info> shading_parameters();

// The Shading node type's description, complete once `init_shading_node_info` has run
// (the start-up initialiser calls it, after the node type lists).
extern graph::Node_Info shading_node_info;
void init_shading_node_info();

}  // namespace nodes
