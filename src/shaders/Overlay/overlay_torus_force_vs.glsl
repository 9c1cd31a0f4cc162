#version 440 core
// The torus force gizmo: the proxy box of the force volume, and per quarter turn of the
// ring a twist arc with its head and a group of four repel spokes with theirs, then the
// push arc along the ring with its head and the ring itself. Parts stored once are turned
// to their quarter by the position bits of their mode word; a family whose strength is
// zero collapses.

#include "shaders/Overlay/overlay_lines.glinc"
#include "shaders/Overlay/overlay_force_shading.glinc"

uniform mat4 M_noscale;
uniform mat4 M_twist;
uniform mat4 M_repel;
uniform mat4 M_push;
uniform mat4 M_detransform;
uniform mat4 M_dedetransform;
uniform mat4 torus_M_ntr;
uniform float light_r3;
uniform float twist;
uniform float repel;
uniform float push;
uniform int hover_mask;

const int MANIP_TORUS_FORCE_SPHERE = 1 << 3;
const int MANIP_TORUS_FORCE_TWIST_ARROW = 1 << 4;
const int MANIP_TORUS_FORCE_TWIST_ARROW_HEAD = 1 << 5;
const int MANIP_TORUS_ARROW_POSITIONS = 3 << 6;
const int MANIP_TORUS_FORCE_REPEL_ARROW = 1 << 8;
const int MANIP_TORUS_FORCE_REPEL_ARROW_HEAD = 1 << 9;
const int MANIP_TORUS_FORCE_PUSH_ARROW = 1 << 10;
const int MANIP_TORUS_FORCE_PUSH_ARROW_HEAD = 1 << 11;
const int MANIP_TORUS_ARROW_POSITIONS2 = 3 << 12;

const int MANIP_TORUS_HOVER_TWIST = 1 << 0;
const int MANIP_TORUS_HOVER_REPEL = 1 << 1;
const int MANIP_TORUS_HOVER_PUSH = 1 << 4;

const vec4 COL_ARROW = vec4(FORCE_BLUE, 1.0);
const vec4 COL_WHITE = vec4(1.0);
const float HALF_PI = 1.5707963;

// 0 a stripe, 1 solid geometry, 2 the proxy box.
flat out int part;
flat out vec4 vertex_col;
out vec4 vertex_pos;
out vec2 vertex;
out vec2 horizon_ground;
out vec3 model_pos;

mat4 rotate_z(float angle) {
    const float c = cos(angle), s = sin(angle);
    return mat4(c, s, 0.0, 0.0, -s, c, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0);
}

// A world point turned by `quarters` quarter turns about the torus axis.
mat4 quarter_turn(int quarters) { return M_dedetransform * rotate_z(float(quarters) * HALF_PI) * M_detransform; }

vec3 placed(mat4 m, vec3 p) {
    const vec4 q = m * vec4(p, 1.0);
    return q.xyz / q.w;
}

vec4 arrow_colour(bool hovered) { return hovered ? COL_WHITE : COL_ARROW; }
bool twist_hovered(int pos) { return (hover_mask & MANIP_TORUS_HOVER_TWIST) != 0 && ((hover_mask >> 5) & 3) == pos; }
bool repel_hovered(int pos) { return (hover_mask & MANIP_TORUS_HOVER_REPEL) != 0 && ((hover_mask >> 2) & 3) == pos; }
bool push_hovered() { return (hover_mask & MANIP_TORUS_HOVER_PUSH) != 0; }

// The repel head on spoke `pos2` of its group, flipped towards the centre when the
// strength pulls, at the end of the spoke's kept part.
vec3 repel_head(vec3 v, int pos2) {
    vec3 b = v;
    const float g = repel < 0.0 ? repel * 0.5 : -1.0 + repel * 0.5;
    float m = 0.0;
    if (repel < 0.0) {
        b.y = -b.y;
        m = 1.0;
    }
    const float shift = g + 2.0 * m;
    if (pos2 == 0 || pos2 == 2) {
        b.y = b.y * float(1 - pos2) + shift * float(pos2 - 1);
    } else {
        b.xy = vec2(b.y * float(2 - pos2), -b.x);
        b.x += shift * float(pos2 - 2);
    }
    return b;
}

void main() {
    const vec4 v = vertices[gl_VertexID];
    const int mode = floatBitsToInt(v.w);
    const int pos = (mode & MANIP_TORUS_ARROW_POSITIONS) >> 6;
    const int pos2 = (mode & MANIP_TORUS_ARROW_POSITIONS2) >> 12;
    vertex = vec2(0.0);
    horizon_ground = vec2(0.0, -1.0);
    model_pos = vec3(0.0);
    vertex_pos = vec4(0.0);
    if ((mode & MANIP_TORUS_FORCE_SPHERE) != 0) {
        part = 2;
        vertex_col = COL_SPHERE;
        vertex_pos = M * vec4(v.xyz, 1.0);
        gl_Position = PV * vertex_pos;
        return;
    }
    if ((mode & MANIP_TORUS_FORCE_TWIST_ARROW_HEAD) != 0) {
        part = 1;
        vertex_col = arrow_colour(twist_hovered(pos));
        gl_Position = PV * quarter_turn(pos) * M_twist * vec4(v.xyz, 1.0);
        return;
    }
    if ((mode & MANIP_TORUS_FORCE_REPEL_ARROW_HEAD) != 0) {
        part = 1;
        vertex_col = arrow_colour(repel_hovered(pos));
        gl_Position = PV * quarter_turn(pos) * M_repel * vec4(repel_head(v.xyz, pos2), 1.0);
        return;
    }
    if ((mode & MANIP_TORUS_FORCE_PUSH_ARROW_HEAD) != 0) {
        part = 1;
        vertex_col = arrow_colour(push_hovered());
        gl_Position = PV * M_dedetransform * rotate_z(float(pos) * 2.0 * HALF_PI) * M_detransform * M_push * vec4(v.xyz, 1.0);
        return;
    }
    part = 0;
    const int id1 = line_index(gl_VertexID);
    const vec2 corner = stripe_corner(gl_VertexID);
    const vec3 a = line_vertices[id1].xyz, b = line_vertices[id1 + 1].xyz;
    vertex_col = line_colour(gl_VertexID);
    vertex = vec2(2.0 * corner.x - 1.0, corner.y);
    model_pos = mix(a, b, corner.x);
    vec3 start, end;
    if ((mode & MANIP_TORUS_FORCE_TWIST_ARROW) != 0) {
        const mat4 m = quarter_turn(pos) * M_noscale;
        start = twist == 0.0 ? vec3(0.0) : placed(m, a);
        end = twist == 0.0 ? vec3(0.0) : placed(m, b);
        vertex_col = arrow_colour(twist_hovered(pos));
        horizon_ground.y = 3.0;
    } else if ((mode & MANIP_TORUS_FORCE_REPEL_ARROW) != 0) {
        const mat4 m = quarter_turn(pos) * M_noscale;
        start = placed(m, a);
        end = placed(m, b);
        // Positive keeps the part next to the tube's centre, negative the part outside.
        const float f = repel / 2.0;
        if (f > 0.0) start = start * f + end * (1.0 - f);
        else end = start * (1.0 - abs(f)) + end * abs(f);
        if (repel == 0.0) start = end = vec3(0.0);
        vertex_col = arrow_colour(repel_hovered(pos));
    } else if ((mode & MANIP_TORUS_FORCE_PUSH_ARROW) != 0) {
        start = push == 0.0 ? vec3(0.0) : placed(torus_M_ntr, a * light_r3);
        end = push == 0.0 ? vec3(0.0) : placed(torus_M_ntr, b * light_r3);
        vertex_col = arrow_colour(push_hovered());
        horizon_ground.y = 2.0;
    } else {
        start = placed(torus_M_ntr, a * light_r3);
        end = placed(torus_M_ntr, b * light_r3);
        horizon_ground.y = 1.0;
    }
    vec3 world;
    float screen_length;
    segment_stripe(gl_VertexID, start, end, gl_Position, world, screen_length);
}
