#version 440 core
// The move gizmo: every part of the mesh, each shown or collapsed by its mode word and
// the manipulator's hover mask; axis lines as stripes, heads with their own matrices.

#include "shaders/Overlay/overlay_lines.glinc"

uniform mat4 PVM;
uniform mat4 PVM_head_x;
uniform mat4 PVM_head_y;
uniform mat4 PVM_head_z;
uniform int hover_mask;
uniform int use_ortho;
uniform vec4 line_x;
uniform vec4 line_y;
uniform vec4 line_z;
uniform vec4 line_moving;

flat out vec4 vertex_col;
flat out int is_axis;
out vec2 vertex;

const int MANIP_MASK_HOVER_X = 1 << 3;
const int MANIP_MASK_HOVER_Y = 1 << 4;
const int MANIP_MASK_HOVER_FOREGROUND = 1 << 12;
const int MANIP_MASK_ALPHA = 1 << 13;
const int MANIP_MASK_MOVING_XYZ = 0xf << 14;
const int MANIP_MASK_ALPHA_AXIS = 1 << 18;
const int MANIP_MASK_MOVING_LINE = 1 << 19;
const int MANIP_MASK_LINE = 1 << 20;

const vec4 COLOURS[4] = vec4[4](vec4(255.0, 45.0, 70.0, 255.0) / 255.0, vec4(28.0, 170.0, 2.0, 255.0) / 255.0,
                                vec4(0.0, 137.0, 255.0, 255.0) / 255.0, vec4(1.0));

void main() {
    const vec4 v = vertices[gl_VertexID];
    const int mode = floatBitsToInt(v.w);
    const int axis = mode & 3;
    vertex_col = COLOURS[axis];
    if ((mode & (MANIP_MASK_ALPHA | MANIP_MASK_ALPHA_AXIS)) != 0) vertex_col.a = 0.4;
    is_axis = (mode & (MANIP_MASK_ALPHA_AXIS | MANIP_MASK_MOVING_LINE)) != 0 ? 1 : 0;
    vertex = vec2(0.0);
    gl_Position = vec4(0.0);
    if ((mode & MANIP_MASK_LINE) != 0) {
        // A stripe entry holds no position: it is drawn as a stripe or not at all.
        if ((hover_mask & mode) == 0 || (hover_mask & MANIP_MASK_MOVING_XYZ) != 0) return;
        vec4 colour;
        if (line_stripe(gl_VertexID, M, gl_Position, colour, vertex)) vertex_col = colour;
        is_axis = 2;
        return;
    }
    if ((hover_mask & mode & 0xfffffc) == 0) return;
    const vec4 p = vec4(v.xyz, 1.0);
    if ((mode & MANIP_MASK_HOVER_FOREGROUND) != 0) {
        gl_Position = ((mode & MANIP_MASK_HOVER_X) != 0   ? PVM_head_x
                       : (mode & MANIP_MASK_HOVER_Y) != 0 ? PVM_head_y
                                                          : PVM_head_z) * p;
    } else if ((mode & (MANIP_MASK_ALPHA_AXIS | MANIP_MASK_MOVING_LINE)) != 0) {
        const bool drag = (mode & MANIP_MASK_MOVING_LINE) != 0;
        const vec4 line = axis == 0 ? line_x : axis == 1 ? line_y : axis == 2 ? line_z : line_moving;
        gl_Position = screen_guide(drag ? line_moving : line, v.xy, drag ? 4.444 : 6.666, drag ? 0.999 : 0.99);
        vertex_col.a = drag ? 1.0 : 0.85;
        vertex = v.xy;
    } else {
        gl_Position = PVM * p;
    }
}
