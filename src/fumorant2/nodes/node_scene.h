/*
 * Holds the Scene node's stored values and declares how its node type is built. Node_Scene keeps
 * one value per parameter, and the field list after it names each of them. scene_parameters
 * supplies the parameter table, and init_scene_node_info puts that table, the tabs and the pins
 * into scene_node_info. The Style tab in node_scene.cpp reads rendering_style and remap_style from
 * this record to decide which other entries it lists, so these two fields shape what the user
 * sees.
 */
#pragma once
// The Scene node: what one rendered picture consists of. It gathers the shading, skybox,
// ground, volume and particles inputs and holds the picture-wide post-processing:
// tonemapping and colour correction, bloom and channel order, vignetting, the rendering
// styles, quantisation and colour remapping. A graph holds at most one; its output feeds
// Render nodes.

#include <vector>

#include "fumorant2/simulator/types_enums.h"
#include "graph/node.h"

namespace nodes {

namespace fs = fumorant_simulator;

struct Node_Scene : graph::Node {
    double real_gamma = 0;
    double exposure = 0;
    double color_vibrance = 0;
    fs::Swizzle_Components channels_swizzling{};
    fs::Tonemapping_Mode hdr_tonemapping_mode{};
    double tonemap_dithering = 0;
    double contrast = 0;
    double brightness = 0;
    double saturation = 0;
    graph::Integer quantization_RGB = 0;
    graph::Integer quantization_Hue = 0;
    graph::Integer quantization_Value = 0;
    graph::Integer quantization_Saturation = 0;
    double quantization_dithering = 0;
    fs::Dither_Mode dither_type{};
    double bloom_intensity = 0;
    double bloom_radius = 0;
    fs::Rendering_Style rendering_style{};
    double translucency_limit = 0;
    double translucency_sharpen = 0;
    graph::Integer pixel_size = 0;
    graph::Color_Rgb edge_detect_color{};
    double edge_detect_ramp = 0;
    fs::Edge_Detect_Style edge_detect_style{};
    double edge_detect_base = 0;
    double kuwahara_intensity = 0;
    double post_proc_extra_AKF_sharpness = 0;
    double post_proc_extra_AKF_radius = 0;
    double post_proc_extra_AKF_aniso = 0;
    double post_proc_extra_FDOG_sigma_m = 0;
    double post_proc_extra_FDOG_phi = 0;
    double post_proc_extra_FXDOG_sigma_m = 0;
    double post_proc_extra_FXDOG_contrast = 0;
    double post_proc_extra_FXDOG_luminosity = 0;
    double post_proc_extra_GAU_sigma = 0;
    double post_proc_extra_LIC_sigma = 0;
    double post_proc_extra_P_FDOG_sigma_e = 0;
    double post_proc_extra_P_FDOG_sigma_r = 0;
    double post_proc_extra_P_FDOG_tau = 0;
    double post_proc_extra_P_FXDOG_sigma = 0;
    double post_proc_extra_P_FXDOG_k = 0;
    double post_proc_extra_P_FXDOG_p = 0;
    fs::Color_Remap_Style remap_style{};
    graph::Color_Rgba_Gradient remap_color{};
    double remap_ramp = 0;
    bool remap_weight_channels = false;
    fs::Color_Remap_Dither_type remap_dither_type{};
    double remap_dither_intensity = 0;
    graph::Integer remap_dither_size = 0;
    double chromatic_abb_distort = 0;
    graph::Integer chromatic_abb_iterations = 0;
    graph::Integer vignette_width = 0;
    graph::Integer vignette_offset = 0;
    double vignette_roundness = 0;
    double vignette_intensity = 0;
};
FUMO_DERIVED_RECORD_FIELDS(Node_Scene, real_gamma, exposure, color_vibrance, channels_swizzling, hdr_tonemapping_mode,
                           tonemap_dithering, contrast, brightness, saturation, quantization_RGB, quantization_Hue,
                           quantization_Value, quantization_Saturation, quantization_dithering, dither_type,
                           bloom_intensity, bloom_radius, rendering_style, translucency_limit, translucency_sharpen,
                           pixel_size, edge_detect_color, edge_detect_ramp, edge_detect_style, edge_detect_base,
                           kuwahara_intensity, post_proc_extra_AKF_sharpness, post_proc_extra_AKF_radius,
                           post_proc_extra_AKF_aniso, post_proc_extra_FDOG_sigma_m, post_proc_extra_FDOG_phi,
                           post_proc_extra_FXDOG_sigma_m, post_proc_extra_FXDOG_contrast,
                           post_proc_extra_FXDOG_luminosity, post_proc_extra_GAU_sigma, post_proc_extra_LIC_sigma,
                           post_proc_extra_P_FDOG_sigma_e, post_proc_extra_P_FDOG_sigma_r, post_proc_extra_P_FDOG_tau,
                           post_proc_extra_P_FXDOG_sigma, post_proc_extra_P_FXDOG_k, post_proc_extra_P_FXDOG_p,
                           remap_style, remap_color, remap_ramp, remap_weight_channels, remap_dither_type,
                           remap_dither_intensity, remap_dither_size, chromatic_abb_distort, chromatic_abb_iterations,
                           vignette_width, vignette_offset, vignette_roundness, vignette_intensity)

// The parameter table, in parameter index order.
std::vector<graph::Parameter_Info> scene_parameters();

// The Scene node type's description, complete once `init_scene_node_info` has run (the
// start-up initialiser calls it, after the node type lists).
extern graph::Node_Info scene_node_info;
void init_scene_node_info();

}  // namespace nodes
