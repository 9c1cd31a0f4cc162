#version 440 core
// The scale gizmo: every part of the mesh, each shown or collapsed by its mode word and
// the manipulator's hover mask; the axis bars stretched by the drag's factors, axis lines
// as stripes and the screen-space axis guides while a drag runs.

#include "shaders/Overlay/overlay_lines.glinc"

uniform mat4 PVM;
uniform mat4 PVM_head;
uniform int hover_mask;
uniform int use_ortho;
uniform vec3 gizmo_scale;
uniform vec4 line_x;
uniform vec4 line_y;
uniform vec4 line_z;

flat out vec4 vertex_col;
flat out int is_axis;
out vec2 vertex;
out float vertex_y;

const int MANIP_SCALE_MASK_HOVER_FOREGROUND = 1 << 6;
const int MANIP_SCALE_MASK_GIZMO = 1 << 13;
const int MANIP_SCALE_MASK_ALPHA_CORNER = 1 << 14;
const int MANIP_SCALE_MASK_ALPHA_AXIS_LINE = 1 << 21;
const int MANIP_SCALE_MASK_LINE = 1 << 22;
const int MANIP_SCALE_MASK_CENTER_BOX = 1 << 24;

const vec4 COLOURS[4] = vec4[4](vec4(255.0, 45.0, 70.0, 255.0) / 255.0, vec4(28.0, 170.0, 2.0, 255.0) / 255.0,
                                vec4(0.0, 137.0, 255.0, 255.0) / 255.0, vec4(1.0));
const vec4 CENTER_BOX_COLOUR = vec4(0.88, 0.88, 0.88, 0.7);

void main() {
    const vec4 v = vertices[gl_VertexID];
    const int mode = floatBitsToInt(v.w);
    const int axis = mode & 3;
    vertex_col = (mode & MANIP_SCALE_MASK_CENTER_BOX) != 0 ? CENTER_BOX_COLOUR : COLOURS[axis];
    if ((mode & MANIP_SCALE_MASK_ALPHA_AXIS_LINE) != 0) vertex_col.a = 0.6;
    if ((mode & MANIP_SCALE_MASK_ALPHA_CORNER) != 0) vertex_col.a = 0.7;
    is_axis = (mode & MANIP_SCALE_MASK_ALPHA_AXIS_LINE) != 0 ? 1 : 0;
    vertex = vec2(0.0);
    vertex_y = 0.0;
    gl_Position = vec4(0.0);
    if ((hover_mask & mode) == 0) return;
    if ((mode & MANIP_SCALE_MASK_LINE) != 0) {
        vec4 colour;
        if (line_stripe(gl_VertexID, M, gl_Position, colour, vertex)) vertex_col = colour;
        is_axis = 2;
        return;
    }
    vec4 p = vec4(v.xyz, 1.0);
    if ((mode & MANIP_SCALE_MASK_HOVER_FOREGROUND) != 0) {
        gl_Position = PVM_head * p;
    } else if ((mode & MANIP_SCALE_MASK_GIZMO) != 0) {
        if (axis < 3) p[axis] *= gizmo_scale[axis];
        gl_Position = PVM * p;
    } else if ((mode & MANIP_SCALE_MASK_ALPHA_AXIS_LINE) != 0) {
        const vec4 line = axis == 0 ? line_x : axis == 1 ? line_y : line_z;
        gl_Position = screen_guide(line, v.xy, 6.666, 0.999);
        vertex_y = v.y;
    } else {
        gl_Position = PVM * p;
    }
}
