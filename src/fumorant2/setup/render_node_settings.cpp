/*
 * Copies a Render node's capture settings into the context. The common, range and six-point
 * settings go to the capture record. The depth, temperature, smoke, flames and derivative-normal
 * ranges also go to the ray-march uniforms. The helpers write disjoint fields, so their order in
 * apply_render_node_settings does not change the result.
 */
#include "fumorant2/setup/render_node_settings.h"

#include "fumorant2/setup/shading_values.h"

namespace fumorant2 {

namespace {

// Flags and enum choices are copied unchanged. volume_rendered and particles_rendered take their
// values from render_volume and render_particles.
void copy_common(fumorant_simulator::Capture_Data& cd, const nodes::Render_Common_Settings& common) {
    cd.blend_mode = common.blend_mode;
    cd.emissive_alpha_mode = common.emissive_alpha_mode;
    cd.invert_render_alpha = common.invert_render_alpha;
    cd.shapes_rendering = common.shapes_rendering;
    cd.shapes_masking = common.shapes_masking;
    cd.volume_occludes_particles = common.volume_occludes_particles;
    cd.particles_occlude_volume = common.particles_occlude_volume;
    cd.volume_rendered = common.render_volume;
    cd.particles_rendered = common.render_particles;
}

// The six-point values go over as floats without rescaling, the per-direction switch as it stands.
void copy_six_point(fumorant_simulator::Capture_Data& cd, const nodes::Render_Six_Point_Settings& six) {
    cd.six_points_world_space = six.six_points_world_space;
    cd.six_points_black_background = six.six_points_black_background;
    cd.six_points_density_boost = float(six.six_points_density_boost);
    cd.six_points_exposure = float(six.six_points_exposure);
    cd.six_points_gamma = float(six.six_points_gamma);
    cd.six_points_blacks = float(six.six_points_blacks);
    cd.six_points_whites = float(six.six_points_whites);
    cd.six_points_per_direction_params = six.six_points_per_direction_params;
    cd.six_points_global_att_pc = float(six.six_points_global_att_pc);
    cd.six_points_global_att_pc_up = float(six.six_points_global_att_pc_up);
    cd.six_points_global_att_pc_dn = float(six.six_points_global_att_pc_dn);
    cd.six_points_global_att_pc_rg = float(six.six_points_global_att_pc_rg);
    cd.six_points_global_att_pc_lt = float(six.six_points_global_att_pc_lt);
    cd.six_points_global_att_pc_bk = float(six.six_points_global_att_pc_bk);
    cd.six_points_global_att_pc_fr = float(six.six_points_global_att_pc_fr);
}

// The capture record keeps the node's values as floats without rescaling, including the percentage
// ranges and the derivative-normal values. set_raymarch_ranges converts the ray-march copies of
// some of them.
void copy_ranges(fumorant_simulator::Capture_Data& cd, const nodes::Render_Settings& r) {
    cd.outer_blur_radius = float(r.motion_vector.outer_blur_radius);
    cd.inner_blur_radius = float(r.motion_vector.inner_blur_radius);
    cd.temperature_range_min = float(r.temperature.temperature_range_min);
    cd.temperature_range_max = float(r.temperature.temperature_range_max);
    cd.smoke_range_min_pc = float(r.smoke.smoke_range_min_pc);
    cd.smoke_range_max_pc = float(r.smoke.smoke_range_max_pc);
    cd.flames_range_min_pc = float(r.flames.flames_range_min_pc);
    cd.flames_range_max_pc = float(r.flames.flames_range_max_pc);
    cd.normal_global_att_pc = float(r.normal.normal_global_att_pc);
    cd.normal_density_boost = float(r.normal.normal_density_boost);
    cd.normal_intensity = float(r.normal.normal_intensity);
    cd.normal_normalize = r.normal.normal_normalize;
    cd.derivative_normal_low = float(r.derivative_normal.derivative_normal_low);
    cd.derivative_normal_med = float(r.derivative_normal.derivative_normal_med);
    cd.derivative_normal_high = float(r.derivative_normal.derivative_normal_high);
    cd.depth_min = float(r.depth.depth_min);
    cd.depth_max = float(r.depth.depth_max);
    cd.shapes_cast_shadows = r.shapes_shadow.shapes_cast_shadows;
    cd.ground_receives_shadows = r.shapes_shadow.ground_receives_shadows;
    cd.ground_receives_scattering = r.shapes_scattering.ground_receives_scattering;
}

void set_raymarch_ranges(fumorant_simulator::Uniforms_Raymarch& rm, const nodes::Render_Settings& r) {
    // Depth and temperature go over unscaled, matching the capture record.
    rm.depth_min = float(r.depth.depth_min);
    rm.depth_max = float(r.depth.depth_max);
    rm.temperature_range_min = float(r.temperature.temperature_range_min);
    rm.temperature_range_max = float(r.temperature.temperature_range_max);
    // The smoke and flames ranges pass through percent here, while the capture record holds them
    // unconverted.
    rm.smoke_range_min = percent(r.smoke.smoke_range_min_pc);
    rm.smoke_range_max = percent(r.smoke.smoke_range_max_pc);
    rm.flames_range_min = percent(r.flames.flames_range_min_pc);
    rm.flames_range_max = percent(r.flames.flames_range_max_pc);
    // Each derivative-normal value becomes the reciprocal of its hundredth, so 50 gives 1 / 0.5 =
    // 2.
    rm.derivative_normal_low = guarded_reciprocal(r.derivative_normal.derivative_normal_low * 0.01);
    rm.derivative_normal_med = guarded_reciprocal(r.derivative_normal.derivative_normal_med * 0.01);
    rm.derivative_normal_high = guarded_reciprocal(r.derivative_normal.derivative_normal_high * 0.01);
}

}  // namespace

void apply_render_node_settings(fumorant_simulator::Simulation_Context& ctx, const nodes::Node_Render& node) {
    auto& cd = ctx.capture_data;
    // The capture type is set from the node's preview choice before the other settings are copied.
    cd.capture_type = node.preview_capture_type;
    copy_common(cd, node.render.common);
    copy_ranges(cd, node.render);
    copy_six_point(cd, node.render.six_point);
    // The ray-march ranges are written into ctx.uniforms_raymarch, outside the capture record.
    set_raymarch_ranges(ctx.uniforms_raymarch, node.render);
}

}  // namespace fumorant2
