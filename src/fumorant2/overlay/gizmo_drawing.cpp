#include "fumorant2/overlay/gizmo_drawing.h"

#include <epoxy/gl.h>

#include "fumorant2/overlay/gizmo_placement.h"

namespace overlay {

namespace {

bool held(const Manip& m) { return m.dragging && (m.axis_hot[0] || m.axis_hot[1] || m.axis_hot[2] || m.center_hot); }

// A world segment cut to the screen, as (start.x, start.y, end.x, end.y); zero when none
// of it shows.
std::array<float, 4> screen_line(const Context& overlay, const Mat4& pv, const Vec3& a, const Vec3& b,
                                 const renderer::Viewport_Rect& rect) {
    const Screen_Segment s = clip_segment_to_screen(a, b, pv, overlay, rect.width, rect.height);
    return {float(s.screen[0][0]), float(s.screen[0][1]), float(s.screen[1][0]), float(s.screen[1][1])};
}

void draw_move(Context& overlay, const Mat4& pv, const renderer::Viewport_Rect& rect) {
    shader::Render_Program& program = *overlay.programs[size_t(Overlay_Program::Move)];
    glUseProgram(program.handle);
    static constexpr std::array<Vec3, 3> axes = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    static constexpr std::array<const char*, 3> heads = {"PVM_head_x", "PVM_head_y", "PVM_head_z"};
    static constexpr std::array<const char*, 3> lines = {"line_x", "line_y", "line_z"};
    for (const Manip& m : overlay.manips) {
        const Mat4 model = multiply(translation(m.position), uniform_scale(m.screen_scale));
        shader::set_uniform_mat44_matrix(program, "PVM", to_f32(multiply(pv, model)));
        shader::set_uniform_mat44_matrix(program, "M", to_f32(model));
        for (size_t k = 0; k < 3; ++k)
            shader::set_uniform_mat44_matrix(program, heads[k],
                                             to_f32(depth_offset_pvm(overlay, m, arrow_head_matrix(overlay, m, axes[k]))));
        shader::set_uniform_i32x1(program, "hover_mask", move_hover_mask(m));
        const double reach = 1000 * m.screen_scale;
        for (size_t k = 0; k < 3; ++k)
            shader::set_uniform_f32x4(program, lines[k],
                                      screen_line(overlay, pv, m.position - axes[k] * reach, m.position + axes[k] * reach, rect));
        shader::set_uniform_f32x4(program, "line_moving", screen_line(overlay, pv, m.start_position, m.position, rect));
        set_pass_uniforms(program, overlay, pv, rect);
        draw_mesh(overlay, Gizmo_Mesh::Move);
    }
    glDisable(GL_DEPTH_TEST);
    // The dot's square faces away from +z: its corners come out clockwise on the screen.
    glDisable(GL_CULL_FACE);
    glUseProgram(overlay.programs[size_t(Overlay_Program::Manipdot)]->handle);
    for (const Manip& m : overlay.manips) {
        if (held(m)) continue;
        draw_manipdot(overlay, m.position, rect.width, rect.height, false);
        draw_mesh(overlay, Gizmo_Mesh::Plane);
    }
}

}  // namespace

std::array<float, 3> vec3_f32(const Vec3& v) { return {float(v[0]), float(v[1]), float(v[2])}; }

std::array<float, 16> to_f32(const Mat4& m) {
    std::array<float, 16> out{};
    for (size_t i = 0; i < 16; ++i) out[i] = float(m[i]);
    return out;
}

void draw_mesh(const Context& overlay, Gizmo_Mesh mesh) {
    const Mesh_Range r = overlay.mesh_ranges[size_t(mesh)];
    glDrawArrays(GL_TRIANGLES, GLint(r.first), GLsizei(r.count));
}

void set_pass_uniforms(shader::Render_Program& program, const Context& overlay, const Mat4& jittered,
                       const renderer::Viewport_Rect& rect) {
    shader::set_uniform_mat44_matrix(program, "PV", to_f32(jittered));
    shader::set_uniform_f32x2(program, "res", {float(rect.width), float(rect.height)});
    static constexpr std::array<const char*, 4> names = {"normals[0]", "normals[1]", "normals[2]", "normals[3]"};
    const std::array<Vec3, 4> normals = side_plane_normals(overlay, rect.width, rect.height);
    for (size_t i = 0; i < 4; ++i)
        shader::set_uniform_f32x4(program, names[i],
                                  {float(normals[i][0]), float(normals[i][1]), float(normals[i][2]), 1});
    shader::set_uniform_f32x3(program, "cam_pos", vec3_f32(overlay.camera_position));
    shader::set_uniform_f32x3(program, "cam_f", vec3_f32(overlay.camera_forward));
    shader::set_uniform_i32x1(program, "use_ortho", overlay.orthographic ? 1 : 0);
}

void render_manip(Context& overlay, const renderer::Viewport_Rect& rect, int64_t sample) {
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glEnable(GL_DEPTH_TEST);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    const Mat4 pv = jittered_view_projection(overlay.view_projection, sample, rect.width, rect.height);
    if (overlay.mode == Manip_Mode::Move) draw_move(overlay, pv, rect);
}

}  // namespace overlay
