#version 440 core
// The box of a force-field preview volume: its twelve edges (white across a hovered slice
// handle's axis), the dashed axis line of each hovered handle, and in the slice view the
// dark slice plane at its offset along the slice axis.

#include "shaders/Overlay/overlay_lines.glinc"

uniform float manip_scale;
uniform ivec3 manip_hover;
uniform float offset;
uniform int mode0;
uniform int axis;

const int MANIP_VECTOR_FORCE_PLANE = 1 << 4;
const int MANIP_VECTOR_FORCE_AXIS_X = 1 << 5;
const int MANIP_VECTOR_FORCE_HOVER_HIGHLIGHT_X = 1 << 8;

const vec4 COL_PLANE = vec4(0.0, 0.0, 0.0, 0.7);

flat out vec4 vertex_col;
flat out int is_plane;
out vec3 model_pos;
out vec2 vertex;
out float horizon_ground;

void main() {
    const vec4 v = vertices[gl_VertexID];
    const int mode = floatBitsToInt(v.w);
    model_pos = vec3(0.0);
    vertex = vec2(0.0);
    horizon_ground = 0.0;
    vertex_col = COL_PLANE;
    gl_Position = vec4(0.0);
    if ((mode & MANIP_VECTOR_FORCE_PLANE) != 0) {
        is_plane = 1;
        if (mode0 == 0) return;
        // The mesh's square lies on the lower z face; the offset lifts it across the box
        // and the swizzle lays it across the slice axis.
        vec3 p = v.xyz + vec3(0.0, 0.0, 2.0 * offset);
        if (axis == 0) p = p.zyx;
        else if (axis == 1) p = p.xzy;
        gl_Position = PV * M * vec4(p, 1.0);
        return;
    }
    is_plane = 0;
    const bvec3 hovered = notEqual(manip_hover, ivec3(0));
    const int axis_flags = (mode / MANIP_VECTOR_FORCE_AXIS_X) & 7;
    const int highlight_flags = (mode / MANIP_VECTOR_FORCE_HOVER_HIGHLIGHT_X) & 7;
    const bvec3 on_axis = bvec3((axis_flags & 1) != 0, (axis_flags & 2) != 0, (axis_flags & 4) != 0);
    const bvec3 highlight = bvec3((highlight_flags & 1) != 0, (highlight_flags & 2) != 0, (highlight_flags & 4) != 0);
    const bool is_axis = any(on_axis);
    if (is_axis && !any(bvec3(on_axis.x && hovered.x, on_axis.y && hovered.y, on_axis.z && hovered.z))) return;

    const int id1 = line_index(gl_VertexID);
    const vec2 corner = stripe_corner(gl_VertexID);
    vec3 a = line_vertices[id1].xyz, b = line_vertices[id1 + 1].xyz;
    if (is_axis) {
        a *= 2.0 * manip_scale;
        b *= 2.0 * manip_scale;
    }
    model_pos = mix(a, b, corner.x);
    vertex = vec2(2.0 * corner.x - 1.0, corner.y);
    horizon_ground = is_axis ? 1.0 : 0.0;
    vertex_col = line_colour(gl_VertexID);
    const bool white = any(bvec3(highlight.x && hovered.x, highlight.y && hovered.y, highlight.z && hovered.z));
    if (is_axis || white) vertex_col = vec4(1.0);
    const vec4 wa = M * vec4(a, 1.0), wb = M * vec4(b, 1.0);
    vec3 world;
    float screen_length;
    if (segment_stripe(gl_VertexID, wa.xyz / wa.w, wb.xyz / wb.w, gl_Position, world, screen_length))
        gl_Position.z = 0.5;
}
