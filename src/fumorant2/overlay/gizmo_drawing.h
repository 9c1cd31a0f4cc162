#pragma once
// The transform gizmos of one overlay pass: every manipulator of `manips` drawn with the
// program of the overlay's mode, one draw each, and the centre dots over them.

#include <cstdint>

#include "fumorant2/overlay/overlay_context.h"
#include "fumorant2/renderer/overlay_passes.h"
#include "fumorant2/shader/render_program.h"

namespace overlay {

// Leaves blending (premultiplied), back-face culling and the mode's depth test set.
void render_manip(Context& overlay, const renderer::Viewport_Rect& rect, int64_t sample);

// The uniforms every overlay program shares for one pass: the jittered `PV`, `res`, the
// side planes in `normals`, `cam_pos`, `cam_f` and `use_ortho`.
void set_pass_uniforms(shader::Render_Program& program, const Context& overlay, const Mat4& jittered,
                       const renderer::Viewport_Rect& rect);

std::array<float, 16> to_f32(const Mat4& m);
std::array<float, 3> vec3_f32(const Vec3& v);

// Puts the program of `slot` in use.
shader::Render_Program& use_program(Context& overlay, Overlay_Program slot);

// The triangles of one mesh of the gizmo buffers, with the program in use.
void draw_mesh(const Context& overlay, Gizmo_Mesh mesh);

}  // namespace overlay
