/*
 * Three sections of the node-specific gizmo pass, each binding its program, setting the shared
 * pass uniforms, then its own uniforms, and drawing its mesh once. The point force builds its
 * model matrix here. The line and torus forces take theirs from `line_force_uniforms` and
 * `torus_force_uniforms`, and name tables tie the uniform names to those results. All three draw
 * under the blending and culling that `render_manip_specific` sets before calling them.
 */
#include "fumorant2/overlay/overlay_render_forces.h"

#include <epoxy/gl.h>

#include "fumorant2/overlay/gizmo_drawing.h"
#include "fumorant2/overlay/line_force_placement.h"
#include "fumorant2/overlay/torus_force_placement.h"

namespace overlay {

void render_point_force(Context& overlay, const Manip& force, const Mat4& jittered, const renderer::Viewport_Rect& rect) {
    // `scale` holds the outer extents of the force volume; `size[0]` is the inner radius.
    const Vec3& outer = force.scale;
    // Mirrored through the centre: culling the back faces then keeps the cube's far faces,
    // so each pixel of its outline is shaded once, with the camera inside it too.
    const Mat4 model = multiply(translation(force.position),
                                Mat4{-outer[0], 0, 0, 0, 0, -outer[1], 0, 0, 0, 0, -outer[2], 0, 0, 0, 0, 1});
    shader::Render_Program& program = use_program(overlay, Overlay_Program::Point_Force);
    set_pass_uniforms(program, overlay, jittered, rect);
    shader::set_uniform_mat44_matrix(program, "M", to_f32(model));
    shader::set_uniform_f32x3(program, "light_pos", vec3_f32(force.position));
    shader::set_uniform_f32x1(program, "light_r", float(force.size[0]));
    // Only the x extent is sent as the outer radius. The other two extents reach the shader
    // through the model matrix alone.
    shader::set_uniform_f32x1(program, "light_r2", float(outer[0]));
    draw_mesh(overlay, Gizmo_Mesh::Point_Force);
}

void render_line_force(Context& overlay, const Manip& force, const Mat4& jittered, const renderer::Viewport_Rect& rect) {
    // Unlike the torus, the line force's uniforms also depend on the viewport's width and height.
    const Line_Force_Uniforms u = line_force_uniforms(force, overlay, jittered, rect.width, rect.height);
    shader::Render_Program& program = use_program(overlay, Overlay_Program::Line_Force);
    set_pass_uniforms(program, overlay, jittered, rect);
    const struct {
        const char* name;
        const Mat4& value;
    } matrices[] = {{"M", u.M}, {"M_inner", u.M_inner}, {"M_noscale", u.M_noscale}, {"M_twist", u.M_twist}};
    for (const auto& m : matrices) shader::set_uniform_mat44_matrix(program, m.name, to_f32(m.value));
    shader::set_uniform_f32x3(program, "cam_pos_ortho", vec3_f32(u.cam_pos_ortho));
    shader::set_uniform_f32x3(program, "cam_r", vec3_f32(overlay.camera_right));
    shader::set_uniform_f32x3(program, "cam_u", vec3_f32(overlay.camera_up));
    shader::set_uniform_f32x1(program, "orthographic_width", float(overlay.orthographic_width));
    // The orthographic extents are narrowed to a float pair for the shader.
    shader::set_uniform_f32x2(program, "ortho_ndc_multiplier", {float(overlay.ortho_extent[0]), float(overlay.ortho_extent[1])});
    const struct {
        const char* name;
        const Vec3& value;
    } points[] = {{"light_pos", u.light_pos}, {"light_axis_pos", u.light_axis_pos}, {"light_pos_outer", u.light_pos_outer},
                  {"light_to", u.light_to},   {"light_axis_to", u.light_axis_to},   {"light_to_outer", u.light_to_outer}};
    for (const auto& p : points) shader::set_uniform_f32x3(program, p.name, vec3_f32(p.value));
    shader::set_uniform_f32x1(program, "light_r", float(u.light_r));
    shader::set_uniform_f32x1(program, "light_r2", float(u.light_r2));
    shader::set_uniform_f32x1(program, "twist", float(u.twist));
    // The flag goes in as an integer uniform, 1 or 0.
    shader::set_uniform_i32x1(program, "infinite", u.infinite ? 1 : 0);
    shader::set_uniform_f32x1(program, "manip_scale", float(u.manip_scale));
    draw_mesh(overlay, Gizmo_Mesh::Line_Force);
}

void render_torus_force(Context& overlay, const Manip& force, const Mat4& jittered, const renderer::Viewport_Rect& rect) {
    // The torus uniforms come from the manipulator, the overlay record and the jittered view only.
    const Torus_Force_Uniforms u = torus_force_uniforms(force, overlay, jittered);
    shader::Render_Program& program = use_program(overlay, Overlay_Program::Torus_Force);
    set_pass_uniforms(program, overlay, jittered, rect);
    const struct {
        const char* name;
        const Mat4& value;
    } matrices[] = {{"M", u.M},
                    {"M_noscale", u.M_noscale},
                    {"M_twist", u.M_twist},
                    {"M_repel", u.M_repel},
                    {"M_push", u.M_push},
                    {"M_detransform", u.torus_M},
                    {"M_dedetransform", u.torus_M_ntr},
                    {"torus_M", u.torus_M},
                    {"torus_M_ntr", u.torus_M_ntr}};
    for (const auto& m : matrices) shader::set_uniform_mat44_matrix(program, m.name, to_f32(m.value));
    shader::set_uniform_f32x3(program, "cam_pos_ortho", vec3_f32(u.cam_pos_ortho));
    shader::set_uniform_f32x3(program, "cam_u", vec3_f32(overlay.camera_up));
    shader::set_uniform_f32x3(program, "cam_r", vec3_f32(overlay.camera_right));
    shader::set_uniform_f32x3(program, "light_pos", vec3_f32(force.position));
    shader::set_uniform_f32x1(program, "light_r", float(force.size[0]));
    shader::set_uniform_f32x1(program, "light_r2", float(force.scale[0]));
    // The three radii: the inner from `size[0]`, then the two from the x and y of `scale`.
    shader::set_uniform_f32x1(program, "light_r3", float(force.scale[1]));
    shader::set_uniform_f32x1(program, "orthographic_width", float(overlay.orthographic_width));
    shader::set_uniform_f32x2(program, "ortho_ndc_multiplier", {float(overlay.ortho_extent[0]), float(overlay.ortho_extent[1])});
    shader::set_uniform_f32x1(program, "twist", float(u.twist));
    shader::set_uniform_f32x1(program, "repel", float(u.repel));
    shader::set_uniform_f32x1(program, "push", float(u.push));
    // The integer mask from the placement step marks which arrow is hovered.
    shader::set_uniform_i32x1(program, "hover_mask", u.hover_mask);
    draw_mesh(overlay, Gizmo_Mesh::Torus_Force);
}

}  // namespace overlay
