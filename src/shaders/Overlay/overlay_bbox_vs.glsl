#version 440 core
// The simulation domain's box: corner brackets whose arms keep one world unit whatever the
// box's size, joined by faint lines. The bracket segments are drawn wider, hard-edged and
// half a pixel longer at each end, so their ends meet the corners without a gap.

#include "shaders/Overlay/overlay_lines.glinc"

uniform vec3 bbox_size;

flat out vec4 vertex_col;
flat out int hard_edge;
out float across;

// Mesh coordinates other than a corner's ±1 are the arms' inner ends. Scaled so that,
// after M's half-size scale, they lie one world unit from their corner on every axis; a
// box under 2 units turns the factor negative and the arm reaches past the middle.
vec3 arm_corrected(vec3 v) {
    const vec3 k = 2.0 * (1.0 - 2.0 / bbox_size);
    return mix(v * k, v, equal(abs(v), vec3(1.0)));
}

vec3 placed(vec3 v) {
    const vec4 p = M * vec4(arm_corrected(v), 1.0);
    return p.xyz / p.w;
}

void main() {
    const int id1 = line_index(gl_VertexID);
    const vec2 corner = stripe_corner(gl_VertexID);
    vertex_col = line_colour(gl_VertexID);
    hard_edge = vertex_col.a == 1.0 ? 1 : 0;
    across = corner.y;
    gl_Position = vec4(0.0);
    vec3 start3 = placed(line_vertices[id1].xyz), end3 = placed(line_vertices[id1 + 1].xyz);
    if (!get_clipped_line(start3, end3)) return;
    const vec4 s = PV * vec4(start3, 1.0), e = PV * vec4(end3, 1.0);
    vec2 start = s.xy / s.w, end = e.xy / e.w;
    if (end == start) return;
    const vec2 along = normalize(end - start);
    float width = 1.0;
    if (hard_edge == 1) {
        start -= along / res;
        end += along / res;
        width = 1.5;
    }
    const vec2 nrm = vec2(-along.y, along.x);
    const vec2 offset = width * nrm * corner.y * (2.0 / res.y) * vec2(res.y / res.x, 1.0);
    gl_Position = vec4(mix(start, end, corner.x) + offset, 0.5, 1.0);
}
