#version 440 core
// The ambient light: a small dome of stripes, and the proxy cube on which the fragment
// program finds the dome's three discs.

#include "shaders/Overlay/overlay_lines.glinc"

flat out vec4 vertex_col;
flat out int is_proxy;
out vec2 vertex;
out vec4 vertex_pos;

const int MANIP_AMBIENT_LIGHT_SPHERE = 1 << 2;
const vec4 COL_SPHERE = vec4(0.1, 0.1, 0.1, 0.7);

void main() {
    const vec4 v = vertices[gl_VertexID];
    vertex = vec2(0.0);
    vertex_pos = vec4(0.0);
    is_proxy = (floatBitsToInt(v.w) & MANIP_AMBIENT_LIGHT_SPHERE) != 0 ? 1 : 0;
    if (is_proxy == 1) {
        vertex_col = COL_SPHERE;
        vertex_pos = M * vec4(v.xyz, 1.0);
        gl_Position = PV * vertex_pos;
        return;
    }
    line_stripe(gl_VertexID, M, gl_Position, vertex_col, vertex);
}
