#version 440 core
// The point force gizmo's colours: on the proxy cube, the view ray's closest approach to
// the centre gives the inner disc, the outer band and the outline; the circles fade
// across their stripes and are dashed behind the silhouette.

#include "shaders/Overlay/overlay_force_shading.glinc"

uniform vec3 cam_pos;
uniform vec3 cam_f;
uniform int use_ortho;
uniform vec3 light_pos;
uniform float light_r;
uniform float light_r2;

flat in vec4 vertex_col;
flat in int is_proxy;
in vec4 vertex_pos;
in vec2 vertex;
in float horizon;
in vec3 dash_pos;
layout(location = 0) out vec4 o_color;

// The distance from the centre to the view line through the world point p: from the
// camera, or along the view with an orthographic camera, whose rays are parallel.
float miss_distance(vec3 p) {
    const vec3 d = use_ortho == 1 ? cam_f : normalize(p - cam_pos);
    const vec3 o = use_ortho == 1 ? p : cam_pos;
    const float t = -dot(o - light_pos, d) / dot(d, d);
    return distance(o + t * d, light_pos);
}

// 1 inside the radius, falling to 0 over the next 1 %.
float coverage(float q, float radius) { return 1.0 - clamp((q - radius) / radius * 100.0, 0.0, 1.0); }

void main() {
    vec4 c = vertex_col;
    if (is_proxy == 1) {
        const vec3 p = vertex_pos.xyz / vertex_pos.w;
        const float q = miss_distance(p);
        const bool outer = coverage(q, light_r2) > 0.0;
        const vec3 hx = 0.5 * dFdx(p), hy = 0.5 * dFdy(p);
        bool outline = false;
        for (int i = 0; i < 4; ++i) {
            const vec3 corner = p + hx * (i == 1 || i == 2 ? 1.0 : -1.0) + hy * (i >= 2 ? 1.0 : -1.0);
            outline = outline || (coverage(miss_distance(corner), light_r2) > 0.0) != outer;
        }
        c = force_volume_colour(coverage(q, light_r), coverage(q, light_r2), outline);
    } else {
        c.a *= 1.0 - abs(vertex.y);
        if (horizon > 0.0) c.a *= force_dash(dash_pos, sqrt(distance(light_pos, cam_pos) / light_r));
    }
    o_color = overlay_output(c);
}
