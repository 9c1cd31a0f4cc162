/*
 * Uploads one emission shape's placement and primitive numbers to the shape program and issues the
 * single mesh draw that yields both its silhouette and its wireframe. shape_uniforms supplies the
 * matrices and parameters; set_pass_uniforms must follow use_program, since uniforms go to the
 * program just selected. The whole draw sits inside one labelled debug group.
 */
#include "fumorant2/overlay/overlay_render_shape.h"

#include <epoxy/gl.h>

#include <string_view>

#include "fumorant2/overlay/gizmo_drawing.h"
#include "fumorant2/overlay/shape_placement.h"

namespace overlay {

void render_shape(Context& overlay, const Manip& shape, const Mat4& jittered, const renderer::Viewport_Rect& rect) {
    const std::optional<Shape_Uniforms> u = shape_uniforms(shape);
    // A zero extent gives no uniforms; returning before the push keeps each glPushDebugGroup
    // paired with its pop.
    if (!u) return;
    constexpr std::string_view group = "UI: Shape";
    glPushDebugGroup(GL_DEBUG_SOURCE_APPLICATION, 0, GLsizei(group.size()), group.data());
    shader::Render_Program& program = use_program(overlay, Overlay_Program::Shape);
    set_pass_uniforms(program, overlay, jittered, rect);
    // Name and matrix pairs uploaded in one loop; the references point into *u, which lives until
    // the function returns.
    const struct {
        const char* name;
        const Mat4& value;
    } matrices[] = {{"M", u->M}, {"M_overprovision", u->M_overprovision}, {"M_inv", u->M_inv}, {"M_no_z_scale", u->M_no_z_scale}};
    for (const auto& m : matrices) shader::set_uniform_mat44_matrix(program, m.name, to_f32(m.value));
    shader::set_uniform_f32x3(program, "scale", vec3_f32(u->scale));
    shader::set_uniform_f32x3(program, "cam_r", vec3_f32(overlay.camera_right));
    shader::set_uniform_f32x3(program, "cam_u", vec3_f32(overlay.camera_up));
    // The centre comes straight from the manipulator, not from the derived matrices.
    shader::set_uniform_f32x3(program, "manip_pos", vec3_f32(shape.position));
    shader::set_uniform_f32x1(program, "box_bevel", float(u->box_bevel));
    shader::set_uniform_f32x2(program, "torus_radius", {float(u->torus_radius[0]), float(u->torus_radius[1])});
    shader::set_uniform_f32x3(program, "spiral_vals", vec3_f32(u->spiral_vals));
    shader::set_uniform_i32x1(program, "shape_mode", u->shape_mode);
    shader::set_uniform_f32x2(program, "ortho_ndc_multiplier", {float(overlay.ortho_extent[0]), float(overlay.ortho_extent[1])});
    shader::set_uniform_f32x1(program, "orthographic_width", float(overlay.orthographic_width));
    draw_mesh(overlay, Gizmo_Mesh::Shape);
    glPopDebugGroup();
}

}  // namespace overlay
