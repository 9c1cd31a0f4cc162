/*
 * Draws the simulation domain box: builds an axis-aligned translate-and-scale matrix, binds the
 * Bbox program, sets the pass uniforms, the model matrix and the box size, and draws the box mesh
 * once.
 */
#include "fumorant2/overlay/overlay_render_bbox.h"

#include <epoxy/gl.h>

#include "fumorant2/overlay/gizmo_drawing.h"

namespace overlay {

namespace {

// T(position) · S(size / 2), with no rotation: the mesh's [-1, 1] cube onto the box.
Mat4 bbox_matrix(const Manip& box) {
    const Vec3& b = box.size;
    // Example: size (4, 2, 2) at position (1, 0, 0) halves to (2, 1, 1), so the cube corner (1, 1,
    // 1) lands at (3, 1, 1).
    return multiply(translation(box.position), Mat4{b[0] / 2, 0, 0, 0, 0, b[1] / 2, 0, 0, 0, 0, b[2] / 2, 0, 0, 0, 0, 1});
}

}  // namespace

void render_bbox(Context& overlay, const Manip& box, const Mat4& jittered, const renderer::Viewport_Rect& rect) {
    // Dereferences the slot unchecked, so the Bbox program must have been built by
    // `create_overlay_programs`.
    shader::Render_Program& program = *overlay.programs[size_t(Overlay_Program::Bbox)];
    glUseProgram(program.handle);
    set_pass_uniforms(program, overlay, jittered, rect);
    shader::set_uniform_mat44_matrix(program, "M", to_f32(bbox_matrix(box)));
    shader::set_uniform_f32x3(program, "bbox_size", vec3_f32(box.size));
    draw_mesh(overlay, Gizmo_Mesh::Bbox);
}

}  // namespace overlay
