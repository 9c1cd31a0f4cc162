#version 440 core
// The line force gizmo's colours: on the proxy box, view rays against the inner and outer
// capped cylinders give the light volume, the dark shell and the outline; rings are
// dashed where the inner cylinder hides them, the axis finely dashed.

#include "shaders/Overlay/overlay_intersect.glinc"
#include "shaders/Overlay/overlay_force_shading.glinc"
#include "shaders/Overlay/overlay_view_ray.glinc"

uniform vec3 light_pos;
uniform vec3 light_to;
uniform vec3 light_pos_outer;
uniform vec3 light_to_outer;
uniform float light_r;
uniform float light_r2;

flat in int part;
flat in vec4 vertex_col;
in vec4 vertex_pos;
in vec2 vertex;
in vec2 horizon_ground;
in vec3 model_pos;
layout(location = 0) out vec4 o_color;

bool hits(vec3 o, vec3 d, vec3 a, vec3 b, float radius) { return radius > 0.0 && cylIntersect(o, d, a, b, radius) > 0.0; }

void main() {
    vec4 c = vertex_col;
    const vec3 o = ray_origin();
    if (part == 2) {
        const vec3 p = vertex_pos.xyz / vertex_pos.w;
        const vec3 d = use_ortho == 1 ? cam_f : normalize(p - o);
        const bool outer = hits(o, d, light_pos_outer, light_to_outer, light_r2);
        const vec3 hx = 0.5 * dFdx(p), hy = 0.5 * dFdy(p);
        bool outline = false;
        for (int i = 0; i < 4; ++i) {
            const vec3 corner = p + hx * (i == 1 || i == 2 ? 1.0 : -1.0) + hy * (i >= 2 ? 1.0 : -1.0);
            outline = outline || hits(o, normalize(corner - o), light_pos_outer, light_to_outer, light_r2) != outer;
        }
        c = force_volume_colour(hits(o, d, light_pos, light_to, light_r) ? 1.0 : 0.0, outer ? 1.0 : 0.0, outline);
    } else if (part == 0) {
        c.a *= 1.0 - abs(vertex.y);
        if (horizon_ground.x > 0.0) c.a *= force_dash(model_pos, sqrt(distance(light_pos, o) / light_r));
        if (horizon_ground.y != 0.0 && (int((length(model_pos) + 1000.0) * 40.0) & 1) != 0) c.a = 0.0;
    }
    o_color = overlay_output(c);
}
