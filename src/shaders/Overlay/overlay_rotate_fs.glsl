#version 440 core
// The rotate gizmo's colours: the sphere cut to its silhouette along each view ray, the
// swept disc filled by the turns it holds, stripes fading to their edges and hidden on
// the far side, guides fading across their width. Premultiplied output.

uniform int arc_mode;
uniform int cam_ortho;
uniform vec2 res;
uniform vec2 ortho_ndc_multiplier;
uniform vec3 cam_pos;
uniform vec3 cam_f;
uniform vec3 cam_r;
uniform vec3 cam_u;
uniform vec3 cam_pos_ortho;
uniform vec3 light_pos;
uniform float light_r;
uniform float angle_start;
uniform float angle_end;
uniform float orthographic_width;

flat in vec4 vertex_col;
flat in int is_plane;
flat in int is_axis_line;
flat in int is_sphere;
in vec2 vertex;
in float vertex_y;
in vec4 vertex_pos;
in float horizon;
layout(location = 0) out vec4 o_color;

const float TAU = 6.28318530718;

vec4 premultiplied(vec4 c) { return vec4(pow(c.rgb, vec3(2.2)) * c.a, c.a); }

// Whether `p` lies in the cone from the origin between the directions `a` and `b`.
bool in_sector(vec2 p, vec2 a, vec2 b) {
    const float det = a.x * b.y - a.y * b.x;
    const float u = (p.x * b.y - p.y * b.x) / det, v = (a.x * p.y - a.y * p.x) / det;
    return u >= 0.0 && v >= 0.0;
}

void main() {
    vec4 c = vertex_col;
    if (is_sphere != 0) {
        vec3 origin = cam_pos, direction;
        if (cam_ortho != 0) {
            const vec2 p = (2.0 * gl_FragCoord.xy / res - 1.0) * ortho_ndc_multiplier;
            origin = cam_pos_ortho + cam_r * p.x * orthographic_width + cam_u * p.y * orthographic_width;
            direction = cam_f;
        } else {
            direction = normalize(vertex_pos.xyz / vertex_pos.w - cam_pos);
        }
        const vec3 closest = origin + direction * dot(light_pos - origin, direction);
        const float e = (length(closest - light_pos) - light_r / 1.15) / light_r;
        c.a *= 1.0 - clamp(100.0 * e, 0.0, 1.0);
        o_color = premultiplied(c);
        return;
    }
    if (is_plane == 1) {
        const vec3 q = vertex_pos.xyz / vertex_pos.w;
        const float turns = floor(angle_start / TAU) * TAU;
        const float a0 = angle_start - turns, a1 = angle_end - turns;
        const vec2 s0 = vec2(cos(a0), sin(a0)), s1 = vec2(cos(a1), sin(a1));
        const float mid = (a0 + a1) / 2.0;
        const int windings = int(abs(angle_end - angle_start) / TAU);
        const bool larger_than_half = in_sector(vec2(cos(mid), sin(mid)), s0, s1) != (windings % 2 == 0);
        const bool inside = in_sector(q.xy, s0, s1);
        const bool outside = larger_than_half ? inside : !inside;
        if (arc_mode == 0) {
            if (outside && windings == 0) discard;
        } else {
            if (length(q.xy) > 1.0) discard;
            c.a = outside ? 1.0 - pow(0.5, float(windings)) : 1.0 - pow(0.5, float(windings + 1));
        }
        o_color = premultiplied(c);
        return;
    }
    if (is_plane == 2) {
        if (horizon > 0.0) discard;
        const float y2 = vertex.y * vertex.y;
        c.a *= 1.0 - y2 * y2;
        o_color = premultiplied(c);
        return;
    }
    if (is_axis_line != 0) c.a = 0.9 * smoothstep(1.0, 0.0, abs(vertex_y));
    o_color = premultiplied(c);
}
