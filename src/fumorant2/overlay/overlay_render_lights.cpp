/*
 * Draws the four light gizmos of the node-specific pass. Each one binds its program, sets the pass
 * uniforms and draws one mesh. The point and ambient lights also send an eye point, which
 * `ortho_eye_point` computes for orthographic views. The directional and spot lights share a
 * look-at helper that sends the light, its target and the selected part. Their model matrices come
 * from `placed`, which turns the light's rotation matrix into position and scale.
 */
#include "fumorant2/overlay/overlay_render_lights.h"

#include <epoxy/gl.h>

#include <cmath>

#include "fumorant2/overlay/gizmo_drawing.h"
#include "fumorant2/overlay/ortho_eye_point.h"

namespace overlay {

namespace {

// T(position) · R(rotation) · S(across, across, along).
Mat4 placed(const Manip& m, double across, double along) {
    // Scales the rotation matrix's first two axes by `across` and its third by `along`, then
    // writes the position into elements 12 to 14. Example: across 2 and along 5 make the x and y
    // axes 2 long and the z axis 5.
    Mat4 model = quaternion_matrix(m.rotation);
    for (size_t row = 0; row < 3; ++row) {
        model[row] *= across;
        model[4 + row] *= across;
        model[8 + row] *= along;
        model[12 + row] = m.position[row];
    }
    return model;
}

// The point and ambient lights split at the sphere's silhouette and cast view rays: with
// an orthographic camera both take the eye point at the light.
void set_light_eye(shader::Render_Program& program, const Context& overlay, const Manip& m, const Mat4& jittered) {
    shader::set_uniform_f32x3(program, "cam_pos", vec3_f32(ortho_eye_point(overlay, jittered, m.position)));
    shader::set_uniform_f32x3(program, "light_pos", vec3_f32(m.position));
    shader::set_uniform_f32x3(program, "ground_position", overlay.ground_offset);
}

void render_look_at_light(Context& overlay, const Manip& m, const Mat4& jittered, const renderer::Viewport_Rect& rect,
                          Overlay_Program slot, const Mat4& model, Gizmo_Mesh mesh) {
    shader::Render_Program& program = use_program(overlay, slot);
    set_pass_uniforms(program, overlay, jittered, rect);
    shader::set_uniform_mat44_matrix(program, "M", to_f32(model));
    shader::set_uniform_f32x3(program, "light_pos", vec3_f32(m.position));
    shader::set_uniform_f32x3(program, "target_pos", vec3_f32(m.point_b));
    // The manipulator's part goes in as an integer and picks the piece the shader highlights.
    shader::set_uniform_i32x1(program, "selected", int32_t(m.part));
    draw_mesh(overlay, mesh);
}

}  // namespace

Mat4 spot_light_matrix(const Manip& m) {
    const double half = m.values[0] / 2;
    // `values[0]` is the full cone angle. The mesh circle of radius 0.8 at depth 3 is scaled by
    // `radial * along`, so the radius ends at tan(half) × 3 × along. Example: 90° gives half =
    // 45°, radial = 3.75; a target 6 away gives along = 2, a radius of 6 at length 6.
    const double radial = std::sin(half) / std::cos(half) * 3 / 0.8;
    const double d = length(m.point_c - m.position);
    // `along` = d / 3 stretches the mesh's length of 3 to exactly the distance to the target.
    const double along = d < 0.001 ? 10.0 / 3 : d / 3;
    return placed(m, radial * along, along);
}

void render_point_light(Context& overlay, const Manip& m, const Mat4& jittered, const renderer::Viewport_Rect& rect) {
    shader::Render_Program& program = use_program(overlay, Overlay_Program::Point_Light);
    set_pass_uniforms(program, overlay, jittered, rect);
    set_light_eye(program, overlay, m, jittered);
    shader::set_uniform_f32x1(program, "light_r", float(m.size[0]));
    draw_mesh(overlay, Gizmo_Mesh::Point_Light);
}

void render_dir_light(Context& overlay, const Manip& m, const Mat4& jittered, const renderer::Viewport_Rect& rect) {
    // A uniform scale tied to the screen scale keeps the directional light's gizmo the same size
    // on screen.
    const double s = 0.333 * m.screen_scale;
    render_look_at_light(overlay, m, jittered, rect, Overlay_Program::Dir_Light, placed(m, s, s), Gizmo_Mesh::Dir_Light);
}

void render_ambient_light(Context& overlay, const Manip& m, const Mat4& jittered, const renderer::Viewport_Rect& rect) {
    // The dome keeps its size on the screen.
    const double radius = 0.333 * m.screen_scale;
    shader::Render_Program& program = use_program(overlay, Overlay_Program::Ambient_Light);
    set_pass_uniforms(program, overlay, jittered, rect);
    set_light_eye(program, overlay, m, jittered);
    shader::set_uniform_mat44_matrix(program, "M", to_f32(multiply(translation(m.position), uniform_scale(radius))));
    shader::set_uniform_f32x1(program, "light_r", float(radius));
    draw_mesh(overlay, Gizmo_Mesh::Ambient_Light);
}

void render_spot_light(Context& overlay, const Manip& m, const Mat4& jittered, const renderer::Viewport_Rect& rect) {
    render_look_at_light(overlay, m, jittered, rect, Overlay_Program::Spot_Light, spot_light_matrix(m),
                         Gizmo_Mesh::Spot_Light);
}

}  // namespace overlay
