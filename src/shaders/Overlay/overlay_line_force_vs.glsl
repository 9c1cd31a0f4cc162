#version 440 core
// The line force gizmo: the proxy box of the force volume, the push and twist heads, the
// rings at both ends of the (near-clipped) segment, the push shaft, the axis cut to the
// view and the twist arc. `light_pos` and `light_to` run along the push direction.

#include "shaders/Overlay/overlay_lines.glinc"
#include "shaders/Overlay/overlay_intersect.glinc"
#include "shaders/Overlay/overlay_force_shading.glinc"

uniform mat4 M_inner;
uniform mat4 M_noscale;
uniform mat4 M_twist;
uniform vec3 cam_pos_ortho;
uniform vec3 light_pos;
uniform vec3 light_to;
uniform vec3 light_axis_pos;
uniform vec3 light_axis_to;
uniform float light_r;
uniform float twist;
uniform int infinite;
uniform float manip_scale;

const int MANIP_LINE_FORCE_SPHERE = 1 << 3;
const int MANIP_LINE_FORCE_CIRCLE_FROM = 1 << 4;
const int MANIP_LINE_FORCE_CIRCLE_TO = 1 << 5;
const int MANIP_LINE_FORCE_PUSH_ARROW = 1 << 6;
const int MANIP_LINE_FORCE_PUSH_ARROW_HEAD = 1 << 7;
const int MANIP_LINE_FORCE_TWIST_ARROW = 1 << 8;
const int MANIP_LINE_FORCE_TWIST_ARROW_HEAD = 1 << 9;
const int MANIP_LINE_FORCE_AXIS = 1 << 10;

const vec4 COL_ARROW = vec4(FORCE_BLUE, 1.0);

// 0 a stripe, 1 solid geometry, 2 the proxy box.
flat out int part;
flat out vec4 vertex_col;
out vec4 vertex_pos;
out vec2 vertex;
out vec2 horizon_ground;
out vec3 model_pos;

vec3 placed(mat4 m, vec3 p) {
    const vec4 q = m * vec4(p, 1.0);
    return q.xyz / q.w;
}

void main() {
    const vec4 v = vertices[gl_VertexID];
    const int mode = floatBitsToInt(v.w);
    vertex = vec2(0.0);
    horizon_ground = vec2(0.0);
    model_pos = vec3(0.0);
    vertex_pos = vec4(0.0);
    const vec3 along = normalize(light_to - light_pos);
    if ((mode & MANIP_LINE_FORCE_SPHERE) != 0) {
        part = 2;
        vertex_col = COL_SPHERE;
        vertex_pos = M * vec4(v.xyz, 1.0);
        gl_Position = PV * vertex_pos;
        return;
    }
    if ((mode & MANIP_LINE_FORCE_PUSH_ARROW_HEAD) != 0) {
        part = 1;
        vertex_col = COL_ARROW;
        vec4 p = M_noscale * vec4(v.xyz, 1.0);
        p.xyz += (infinite != 0 ? along * manip_scale * 1.2 : (light_to - light_pos) * 0.5) + along * manip_scale * 2.0;
        gl_Position = PV * p;
        return;
    }
    if ((mode & MANIP_LINE_FORCE_TWIST_ARROW_HEAD) != 0) {
        part = 1;
        vertex_col = COL_ARROW;
        gl_Position = PV * M_twist * vec4(v.xyz, 1.0);
        return;
    }
    part = 0;
    const int id1 = line_index(gl_VertexID);
    const vec2 corner = stripe_corner(gl_VertexID);
    const vec3 a = line_vertices[id1].xyz, b = line_vertices[id1 + 1].xyz;
    vertex_col = line_colour(gl_VertexID);
    vertex = vec2(2.0 * corner.x - 1.0, corner.y);
    model_pos = mix(a, b, corner.x);
    vec3 start = a, end = b;
    if ((mode & (MANIP_LINE_FORCE_CIRCLE_FROM | MANIP_LINE_FORCE_CIRCLE_TO)) != 0) {
        if (infinite != 0) {
            gl_Position = vec4(0.0);
            return;
        }
        const vec3 shift = ((mode & MANIP_LINE_FORCE_CIRCLE_FROM) != 0 ? 0.5 : -0.5) * (light_pos - light_to);
        start = placed(M_inner, a) + shift;
        end = placed(M_inner, b) + shift;
        // Hidden by the inner cylinder when the view ray meets it well before the ring.
        const vec3 mid = (start + end) * 0.5, u = normalize(mid - cam_pos_ortho);
        const float t = cylIntersect(cam_pos_ortho, u, light_pos, light_to, light_r);
        if (t > 0.0 && distance(cam_pos_ortho + u * t, mid) > 1.0) horizon_ground.x = 1.0;
    } else if ((mode & MANIP_LINE_FORCE_PUSH_ARROW) != 0) {
        start = infinite != 0 ? (light_pos + light_to) * 0.5 + along * manip_scale * 1.2 : light_to;
        end = start + along * manip_scale * 2.0;
    } else if ((mode & MANIP_LINE_FORCE_AXIS) != 0) {
        start = light_axis_pos;
        end = light_axis_to;
    } else if ((mode & MANIP_LINE_FORCE_TWIST_ARROW) != 0) {
        start = twist == 0.0 ? vec3(0.0) : placed(M_noscale, a);
        end = twist == 0.0 ? vec3(0.0) : placed(M_noscale, b);
    }
    // The axis comes already cut to the view, so cutting it again leaves it whole.
    vec3 world;
    float screen_length;
    if (!segment_stripe(gl_VertexID, start, end, gl_Position, world, screen_length)) return;
    // The axis's dashes: its world z, scaled by how long it looks on the screen.
    if ((mode & MANIP_LINE_FORCE_AXIS) != 0) horizon_ground.y = world.z * screen_length / distance(start, end);
}
