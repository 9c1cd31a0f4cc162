/*
 * Draws a force-field preview volume. It draws the box first, then either one slice of line glyphs
 * or the whole grid of solid or line arrows. Each of these is an instanced draw that reads the
 * grid storage buffer at binding 2 and the manipulator's grid texture on unit 0.
 * vector_preview_draw turns the manipulator and the buffer's current size into grid dimensions, an
 * instance count and a longest-vector index. It clamps these so no instance reads past the buffer.
 * render_vector_force measures the buffer in 16-byte entries and takes the slice path whenever
 * display_mode is non-zero. Each draw runs in its own debug group.
 */
#include "fumorant2/overlay/overlay_render_vector.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <string_view>

#include "fumorant2/overlay/gizmo_drawing.h"
#include "fumorant2/simulator/storage_buffers.h"
#include "fumorant2/simulator/vector_grid_sizing.h"

namespace overlay {

namespace {

// The arrow_type value that selects solid arrows; any other value draws line glyphs.
constexpr int64_t ARROW_TYPE_ARROW = 0;

// The label is passed with its explicit length, so it need not be null-terminated; every caller
// pops the group before returning.
void push_group(std::string_view label) {
    glPushDebugGroup(GL_DEBUG_SOURCE_APPLICATION, 0, GLsizei(label.size()), label.data());
}

// The volume's turn and place, without its size.
Mat4 volume_frame(const Manip& m) { return multiply(translation(m.position), m.matrix); }

// The slice offset of the record's axis; none for an axis it does not have.
double slice_offset(const Manip& m) { return m.axis >= 0 && m.axis <= 2 ? m.values[size_t(m.axis)] : 0.0; }

// The box's M is the volume frame times a diagonal of half the size, e.g. a size of (4, 2, 6)
// gives the diagonal (2, 1, 3).
void draw_box(Context& overlay, const Manip& m, const Mat4& jittered, const renderer::Viewport_Rect& rect) {
    push_group("UI: Render Manip Specific Vector Force Base");
    shader::Render_Program& program = use_program(overlay, Overlay_Program::Vector_Force);
    set_pass_uniforms(program, overlay, jittered, rect);
    const Mat4 half_size = {m.size[0] / 2, 0, 0, 0, 0, m.size[1] / 2, 0, 0, 0, 0, m.size[2] / 2, 0, 0, 0, 0, 1};
    shader::set_uniform_mat44_matrix(program, "M", to_f32(multiply(volume_frame(m), half_size)));
    shader::set_uniform_f32x1(program, "manip_scale", float(m.screen_scale));
    // Each hot slice-handle flag becomes 0 or 1 for the shader's highlight.
    shader::set_uniform_i32x3(program, "manip_hover", {m.axis_hot[0] ? 1 : 0, m.axis_hot[1] ? 1 : 0, m.axis_hot[2] ? 1 : 0});
    shader::set_uniform_f32x1(program, "offset", float(slice_offset(m)));
    shader::set_uniform_i32x1(program, "mode0", int32_t(m.display_mode));
    shader::set_uniform_i32x1(program, "axis", int32_t(m.axis));
    draw_mesh(overlay, Gizmo_Mesh::Vector_Force);
    glPopDebugGroup();
}

// What both previews upload about the grid and its glyphs.
void set_grid_uniforms(shader::Render_Program& program, const Context& overlay, const Manip& m,
                       const Vector_Preview_Draw& draw) {
    // scale[0] is cells per unit, so cell_size is its reciprocal: a density of 4 gives cells 0.25
    // wide.
    const double density = m.scale[0];
    shader::set_uniform_f32x1(program, "voxel_size", float(overlay.voxel_size));
    shader::set_uniform_i32x3(program, "grid_size", draw.grid);
    shader::set_uniform_f32x1(program, "cell_size", float(1 / density));
    shader::set_uniform_f32x1(program, "density", float(density));
    shader::set_uniform_f32x1(program, "max_magnitude", float(m.max_magnitude));
    shader::set_uniform_i32x1(program, "max_index", draw.max_index);
    shader::set_uniform_f32x1(program, "arrow_size", float(m.scale[2]));
    shader::set_uniform_f32x1(program, "arrow_min_size", float(m.scale[1]));
}

// Draws `instances` copies of a glyph's vertex range from the shared vertex array. With
// paired_entries only the first half of the range is drawn per instance, e.g. a range of 120
// vertices draws 60.
void draw_instances(const Context& overlay, Gizmo_Mesh glyph, int32_t instances, bool paired_entries) {
    const Mesh_Range r = overlay.mesh_ranges[size_t(glyph)];
    glDrawArraysInstanced(GL_TRIANGLES, GLint(r.first), GLsizei(paired_entries ? r.count / 2 : r.count), instances);
}

void draw_slice(Context& overlay, const Manip& m, const Mat4& jittered, const renderer::Viewport_Rect& rect,
                const Vector_Preview_Draw& draw) {
    push_group("UI: Render Manip Specific Vector Force 2D");
    shader::Render_Program& program = use_program(overlay, Overlay_Program::Vector_Force_2d);
    // The grid buffer goes to binding 2 here and in draw_arrows.
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 2, overlay.vector_grid_ssbo);
    set_pass_uniforms(program, overlay, jittered, rect);
    // M has no size scaling here, unlike the box; the grid's extent comes from grid_size and
    // cell_size.
    shader::set_uniform_mat44_matrix(program, "M", to_f32(volume_frame(m)));
    set_grid_uniforms(program, overlay, m, draw);
    shader::set_uniform_f32x1(program, "offset", float(slice_offset(m)));
    shader::set_uniform_bool(program, "heatmap", m.heatmap);
    shader::set_uniform_i32x1(program, "axis", int32_t(m.axis));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m.grid_texture);
    draw_instances(overlay, Gizmo_Mesh::Vector_Force_Line, draw.instances, false);
    glPopDebugGroup();
}

// Solid arrows use the Arrow_Normals mesh with half its range per instance; line glyphs use the
// whole Vector_Force_Line range. Depth testing is enabled only around this draw and disabled
// before the group pops.
void draw_arrows(Context& overlay, const Manip& m, const Mat4& jittered, const renderer::Viewport_Rect& rect,
                 const Vector_Preview_Draw& draw) {
    push_group("UI: Render Manip Specific Vector Force Arrows");
    const bool solid = m.arrow_type == ARROW_TYPE_ARROW;
    const Gizmo_Mesh glyph = solid ? Gizmo_Mesh::Arrow_Normals : Gizmo_Mesh::Vector_Force_Line;
    glEnable(GL_DEPTH_TEST);
    shader::Render_Program& program =
        use_program(overlay, solid ? Overlay_Program::Vector_Force_Arrow : Overlay_Program::Vector_Force_3d);
    const Mat4 model = volume_frame(m);
    // PVM is the jittered projection times the volume frame, computed on the CPU.
    shader::set_uniform_mat44_matrix(program, "PVM", to_f32(multiply(jittered, model)));
    set_pass_uniforms(program, overlay, jittered, rect);
    shader::set_uniform_mat44_matrix(program, "M", to_f32(model));
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 2, overlay.vector_grid_ssbo);
    set_grid_uniforms(program, overlay, m, draw);
    shader::set_uniform_f32x3(program, "volume_size", vec3_f32(m.size));
    // The manipulator's angle field is reused as the arrow shaft thickness.
    shader::set_uniform_f32x1(program, "arrow_shaft_thiccness", float(m.angle));
    // The glyph's first vertex in the shared array, matching the first index draw_instances
    // passes.
    shader::set_uniform_i32x1(program, "vertex_offset", int32_t(overlay.mesh_ranges[size_t(glyph)].first));
    shader::set_uniform_f32x3(program, "cam_r", vec3_f32(overlay.camera_right));
    shader::set_uniform_f32x3(program, "cam_u", vec3_f32(overlay.camera_up));
    shader::set_uniform_i32x1(program, "color_mode", int32_t(m.color_mode));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m.grid_texture);
    draw_instances(overlay, glyph, draw.instances, solid);
    glDisable(GL_DEPTH_TEST);
    glPopDebugGroup();
}

}  // namespace

// display_mode 0 shows the whole grid; otherwise one slice along m.axis. A slice whose axis lies
// outside 0..2 shows nothing. The instance count is the shown cells capped by buffer_entries and
// clamped to [0, INT32_MAX]; e.g. 1000 cells over a 512-entry buffer draw 512. max_index stays -1
// unless it names an entry inside the buffer.
Vector_Preview_Draw vector_preview_draw(const Manip& m, int64_t buffer_entries) {
    const bool whole_grid = m.display_mode == 0;
    const fumorant_simulator::Vector_Grid_Cells cells =
        fumorant_simulator::vector_grid_cells(m.size, m.scale[0], whole_grid, m.axis);
    Vector_Preview_Draw draw;
    draw.grid = cells.size;
    const bool has_axis = m.axis >= 0 && m.axis <= 2;
    const int64_t shown = whole_grid || has_axis ? cells.count : 0;
    draw.instances = int32_t(std::clamp<int64_t>(std::min(shown, buffer_entries), 0, INT32_MAX));
    if (m.max_index >= 0 && m.max_index < buffer_entries) draw.max_index = int32_t(m.max_index);
    return draw;
}

void render_vector_force(Context& overlay, const Manip& m, const Mat4& jittered, const renderer::Viewport_Rect& rect) {
    draw_box(overlay, m, jittered, rect);
    // ssbo_size is in bytes; integer division by the 16-byte entry size drops a trailing partial
    // entry.
    const Vector_Preview_Draw draw = vector_preview_draw(m, int64_t(fumorant_simulator::ssbo_size(overlay.vector_grid_ssbo) / 16));
    // Any non-zero display_mode takes the slice path.
    if (m.display_mode != 0) draw_slice(overlay, m, jittered, rect, draw);
    else draw_arrows(overlay, m, jittered, rect, draw);
}

}  // namespace overlay
