/*
 * Draws the move, rotate and scale manipulators, one gizmo for each Manip in the overlay.
 * render_manip sets up blending, depth and culling and builds the view-projection jittered for the
 * sample. It then hands off to the draw function for the current mode. Each draw function binds
 * its program, sets per-manip uniforms plus the shared pass uniforms from set_pass_uniforms, and
 * issues the triangle range of one mesh through draw_mesh. The draw functions leave depth and cull
 * state changed, and the next call to render_manip sets it again at its start.
 */
#include "fumorant2/overlay/gizmo_drawing.h"

#include <epoxy/gl.h>

#include "fumorant2/overlay/gizmo_placement.h"
#include "fumorant2/overlay/gizmo_rotate_scale.h"
#include "fumorant2/overlay/quat_math.h"

namespace overlay {

namespace {

// While a manip is being dragged by an axis or by its centre, its dot is not drawn.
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
        // line_moving runs from the drag start to the current position, so it has zero length
        // before any movement.
        shader::set_uniform_f32x4(program, "line_moving", screen_line(overlay, pv, m.start_position, m.position, rect));
        set_pass_uniforms(program, overlay, pv, rect);
        draw_mesh(overlay, Gizmo_Mesh::Move);
    }
    // The dots are drawn after every gizmo, with depth testing off, so they sit on top.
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

// The whole rotate pass runs without depth testing.
void draw_rotate(Context& overlay, const Mat4& pv, const renderer::Viewport_Rect& rect) {
    shader::Render_Program& program = *overlay.programs[size_t(Overlay_Program::Rotate)];
    glUseProgram(program.handle);
    glDisable(GL_DEPTH_TEST);
    for (const Manip& m : overlay.manips) {
        const Mat4 model = multiply(translation(m.position), uniform_scale(m.screen_scale));
        shader::set_uniform_mat44_matrix(program, "PVM", to_f32(multiply(pv, model)));
        shader::set_uniform_mat44_matrix(program, "M", to_f32(model));
        shader::set_uniform_mat44_matrix(program, "PVM_foreground", to_f32(depth_offset_pvm(overlay, m, model)));
        const int32_t mask = rotate_hover_mask(m);
        shader::set_uniform_i32x1(program, "hover_mask", mask);
        std::array<float, 4> line{};
        if (m.dragging) {
            // If more than one axis is hot, z wins over y and y wins over x. With k = -1 the line
            // uniform stays all zeros.
            const int k = m.axis_hot[2] ? 2 : m.axis_hot[1] ? 1 : m.axis_hot[0] ? 0 : -1;
            if (k >= 0) {
                Vec3 a{};
                a[size_t(k)] = 1000 * m.screen_scale;
                line = screen_line(overlay, pv, m.position - a, m.position + a, rect);
            }
        }
        shader::set_uniform_f32x4(program, "line", line);
        shader::set_uniform_i32x1(program, "arc_mode", 1);
        // The arc runs from start_values[0] to start plus values[0]. A start of 30 with a value of
        // 45 gives 30 to 75.
        const double start = m.start_values[0], end = start + m.values[0];
        shader::set_uniform_f32x1(program, "angle_start", float(start));
        shader::set_uniform_f32x1(program, "angle_end", float(end));
        shader::set_uniform_mat44_matrix(program, "PVM_arc", to_f32(multiply(pv, arc_model(m))));
        shader::set_uniform_mat44_matrix(program, "PVM_arrow_start", to_f32(multiply(pv, arc_arrow_model(m, start))));
        shader::set_uniform_mat44_matrix(program, "PVM_arrow_end", to_f32(multiply(pv, arc_arrow_model(m, end))));
        const Mat4 dir = multiply(translation(m.position),
                                  multiply(rotation(m.angle, {0, 0, 1}), uniform_scale(m.screen_scale)));
        shader::set_uniform_mat44_matrix(program, "M_dir", to_f32(dir));
        const Vec3 eye = ring_eye(overlay, m, pv);
        shader::set_uniform_mat44_matrix(program, "M_whole", to_f32(whole_ring_model(m, eye)));
        set_pass_uniforms(program, overlay, pv, rect);
        // This must follow set_pass_uniforms, which sets cam_pos to the camera position; here it
        // is overwritten with the ring's eye.
        shader::set_uniform_f32x3(program, "cam_pos", vec3_f32(eye));
        shader::set_uniform_f32x3(program, "cam_pos_ortho", vec3_f32(overlay.camera_position));
        shader::set_uniform_f32x3(program, "cam_r", vec3_f32(overlay.camera_right));
        shader::set_uniform_f32x3(program, "cam_u", vec3_f32(overlay.camera_up));
        shader::set_uniform_i32x1(program, "cam_ortho", overlay.orthographic ? 1 : 0);
        shader::set_uniform_f32x2(program, "ortho_ndc_multiplier",
                                  {float(overlay.ortho_extent[0]), float(overlay.ortho_extent[1])});
        shader::set_uniform_f32x1(program, "orthographic_width", float(overlay.orthographic_width));
        shader::set_uniform_f32x3(program, "light_pos", vec3_f32(m.position));
        // The light radius is 1.15 × screen_scale, which is 0.023 when screen_scale is 0.02.
        shader::set_uniform_f32x1(program, "light_r", float(1.15 * m.screen_scale));
        draw_mesh(overlay, Gizmo_Mesh::Rotate);
    }
}

void draw_scale(Context& overlay, const Mat4& pv, const renderer::Viewport_Rect& rect) {
    // The dots go first, with depth and culling off. Culling and depth testing with GL_LESS are
    // then turned back on for the scale mesh.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glUseProgram(overlay.programs[size_t(Overlay_Program::Manipdot)]->handle);
    for (const Manip& m : overlay.manips) {
        if (held(m)) continue;
        draw_manipdot(overlay, m.position, rect.width, rect.height, true);
        draw_mesh(overlay, Gizmo_Mesh::Plane);
    }
    glEnable(GL_CULL_FACE);
    shader::Render_Program& program = *overlay.programs[size_t(Overlay_Program::Scale)];
    glUseProgram(program.handle);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    static constexpr std::array<Vec3, 3> axes = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    static constexpr std::array<const char*, 3> lines = {"line_x", "line_y", "line_z"};
    for (const Manip& m : overlay.manips) {
        // Unlike move and rotate, the scale gizmo's model includes the manip's rotation.
        const Mat4 model =
            multiply(translation(m.position), multiply(quat_matrix(m.rotation), uniform_scale(m.screen_scale)));
        shader::set_uniform_mat44_matrix(program, "PVM", to_f32(multiply(pv, model)));
        shader::set_uniform_mat44_matrix(program, "M", to_f32(model));
        shader::set_uniform_mat44_matrix(program, "PVM_head", to_f32(depth_offset_pvm(overlay, m, model)));
        shader::set_uniform_i32x1(program, "hover_mask", scale_hover_mask(m));
        shader::set_uniform_f32x3(program, "gizmo_scale", vec3_f32(m.scale));
        const double reach = 1000 * m.screen_scale;
        for (size_t k = 0; k < 3; ++k)
            shader::set_uniform_f32x4(program, lines[k],
                                      screen_line(overlay, pv, m.position - axes[k] * reach, m.position + axes[k] * reach, rect));
        set_pass_uniforms(program, overlay, pv, rect);
        draw_mesh(overlay, Gizmo_Mesh::Scale);
    }
}

}  // namespace

// Each double component is narrowed to float.
std::array<float, 3> vec3_f32(const Vec3& v) { return {float(v[0]), float(v[1]), float(v[2])}; }

// Elements are converted one by one in their existing order, so the column layout is kept.
std::array<float, 16> to_f32(const Mat4& m) {
    std::array<float, 16> out{};
    for (size_t i = 0; i < 16; ++i) out[i] = float(m[i]);
    return out;
}

shader::Render_Program& use_program(Context& overlay, Overlay_Program slot) {
    shader::Render_Program& program = *overlay.programs[size_t(slot)];
    glUseProgram(program.handle);
    return program;
}

void draw_mesh(const Context& overlay, Gizmo_Mesh mesh) {
    const Mesh_Range r = overlay.mesh_ranges[size_t(mesh)];
    // r.count vertices starting at r.first are drawn as separate triangles.
    glDrawArrays(GL_TRIANGLES, GLint(r.first), GLsizei(r.count));
}

// The jittered matrix is uploaded as PV. Each of the four side-plane normals is sent with a w of
// 1.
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
    // The blend adds the source colour unscaled and scales the destination by one minus the source
    // alpha.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    const Mat4 pv = jittered_view_projection(overlay.view_projection, sample, rect.width, rect.height);
    // Only one mode matches, so at most one gizmo kind is drawn per call.
    if (overlay.mode == Manip_Mode::Move) draw_move(overlay, pv, rect);
    if (overlay.mode == Manip_Mode::Rotate) draw_rotate(overlay, pv, rect);
    if (overlay.mode == Manip_Mode::Scale) draw_scale(overlay, pv, rect);
}

}  // namespace overlay
