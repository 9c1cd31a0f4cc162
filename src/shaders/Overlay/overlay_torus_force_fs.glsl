#version 440 core
// The torus force gizmo's colours: on the proxy box, view rays against the inner and outer
// tori give the light volume, the dark shell and the outline; the ring is dashed, and the
// twist and push arcs are cut to the angle their strength spans.

#include "shaders/Overlay/overlay_torus.glinc"
#include "shaders/Overlay/overlay_force_shading.glinc"

uniform vec2 res;
uniform vec3 cam_pos;
uniform vec3 cam_f;
uniform vec3 cam_r;
uniform vec3 cam_u;
uniform int use_ortho;
uniform float orthographic_width;
uniform vec2 ortho_ndc_multiplier;
uniform mat4 torus_M;
uniform vec3 light_pos;
uniform float light_r;
uniform float light_r2;
uniform float light_r3;
uniform float twist;
uniform float push;

flat in int part;
flat in vec4 vertex_col;
in vec4 vertex_pos;
in vec2 vertex;
in vec2 horizon_ground;
in vec3 model_pos;
layout(location = 0) out vec4 o_color;

const float PI = 3.14159;

// Where this pixel's view ray starts: the camera, or its own point of the camera plane.
vec3 ray_origin() {
    const vec2 n = ((gl_FragCoord.xy / res) * 2.0 - 1.0) * ortho_ndc_multiplier;
    return use_ortho == 0 ? cam_pos : cam_pos + cam_r * n.x * orthographic_width + cam_u * n.y * orthographic_width;
}

// The world ray from o along d against the torus of tube radius r, in torus space.
bool hits(vec3 o, vec3 d, float r) {
    const vec4 local = torus_M * vec4(o, 1.0);
    return torIntersect(local.xyz / local.w, normalize((torus_M * vec4(d, 0.0)).xyz), vec2(light_r3, r)) > 0.0;
}

// Whether the angle phi lies within the arc from `start` to `end`, taken either way round.
bool within_arc(float phi, float start, float end) {
    if (end < start) {
        const float t = start;
        start = end;
        end = t;
    }
    while (start < -PI) {
        start += 2.0 * PI;
        end += 2.0 * PI;
    }
    if (phi >= start && phi <= end) return true;
    return end > PI && phi >= -PI && phi <= -PI + (end - PI);
}

void main() {
    vec4 c = vertex_col;
    if (part == 2) {
        const vec3 o = ray_origin();
        const vec3 p = vertex_pos.xyz / vertex_pos.w;
        const vec3 d = use_ortho == 1 ? cam_f : normalize(p - o);
        const bool outer = hits(o, d, light_r2);
        const vec3 hx = 0.5 * dFdx(p), hy = 0.5 * dFdy(p);
        bool outline = false;
        for (int i = 0; i < 4; ++i) {
            const vec3 corner = p + hx * (i == 1 || i == 2 ? 1.0 : -1.0) + hy * (i >= 2 ? 1.0 : -1.0);
            outline = outline || hits(o, corner - o, light_r2) != outer;
        }
        c = force_volume_colour(hits(o, d, light_r) ? 1.0 : 0.0, outer ? 1.0 : 0.0, outline);
    } else if (part == 0) {
        c.a *= 1.0 - abs(vertex.y);
        if (horizon_ground.y == 1.0) {
            c.a *= force_dash(model_pos, sqrt(distance(light_pos, cam_pos) / light_r3));
        } else if (horizon_ground.y >= 2.0) {
            const float phi = atan(model_pos.y, model_pos.x);
            const bool kept = horizon_ground.y == 2.0 ? within_arc(phi, 0.0, -push * PI / 2.0)
                                                      : within_arc(phi, PI / 2.0, PI / 2.0 - twist * PI / 2.0);
            if (!kept) {
                o_color = vec4(0.0);
                return;
            }
        }
    }
    o_color = overlay_output(c);
}
