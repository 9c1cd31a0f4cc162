#version 440 core
// The emission shape gizmo's colours. On the proxy cube every fragment casts its view ray
// and the rays through its four corners at the exact primitive: where they disagree about
// hitting it the pixel is on the silhouette. Wireframe fragments are dashed where the
// primitive lies in front of them.

#include "shaders/Overlay/overlay_intersect.glinc"
#include "shaders/Overlay/overlay_shape_trace.glinc"
#include "shaders/Overlay/overlay_torus.glinc"
#include "shaders/Overlay/overlay_force_shading.glinc"
#include "shaders/Overlay/overlay_view_ray.glinc"

uniform mat4 M_inv;
uniform vec3 scale;
uniform int shape_mode;
uniform vec3 manip_pos;
uniform float box_bevel;
uniform vec2 torus_radius;

const vec4 COL_SHAPE = vec4(89.0 / 255.0, 255.0 / 255.0, 200.0 / 255.0, 1.0);
const vec4 CLEAR = vec4(0.0);
// How far behind the primitive's surface a line point must lie to count as hidden.
const float HIDDEN_MARGIN = 0.5;

flat in int part;
in vec2 vertex;
in vec3 world_pos;
in vec3 mesh_pos;
flat in vec3 line_info;
layout(location = 0) out vec4 o_color;

// The distance along the unit local ray to the primitive, not above 0 for a miss. The
// tube's inner cube meets the inner wall.
float shape_hit(vec3 o, vec3 l, bool inner_wall) {
    const vec3 s = scale;
    const float b = box_bevel;
    const vec3 bottom = vec3(0.0, 0.0, -s.z), top = vec3(0.0, 0.0, s.z);
    ivec3 octant;
    switch (shape_mode) {
        case 0: return sphIntersect(o, l, s.x);
        case 1: return boxIntersection(o, l, s);
        case 2: return roundedboxIntersect(o, l, s, b, octant);
        case 3: return capIntersect(o, l, bottom, top, s.x);
        case 4: return torIntersect(o, l, torus_radius);
        case 5: return cylIntersect(o, l, bottom, top, s.x);
        case 6: return roundedcylinderIntersect(o, l, s, b);
        case 7: return cylIntersect(o, l, bottom, top, inner_wall ? s.x - b : s.x);
        case 8: return cappedConeIntersect(o, l, s, b);
        case 9: return roundedConeIntersect(o, l, s, b);
        case 10: return eliIntersect(o, l, s);
        case 11: return hemisphIntersect(o, l, s.x);
    }
    return -1.0;
}

vec3 local_direction(vec3 d) { return (M_inv * vec4(d, 0.0)).xyz; }

// Half a pixel's step of the world point across and up the screen, taken before any
// branch so the derivatives are defined.
vec3 half_dx, half_dy;

// The world directions from the eye through the pixel's four corners.
vec3 corner_direction(int i, vec3 e) {
    return normalize(world_pos + half_dx * (i == 1 || i == 2 ? 1.0 : -1.0) + half_dy * (i >= 2 ? 1.0 : -1.0) - e);
}

// Where any corner ray disagrees with the centre ray about meeting the primitive.
bool on_silhouette(vec3 o, vec3 l, vec3 e, bool inner_wall) {
    const bool centre = shape_hit(o, l, inner_wall) > 0.0;
    bool edge = false;
    for (int i = 0; i < 4; ++i) edge = edge || (shape_hit(o, local_direction(corner_direction(i, e)), inner_wall) > 0.0) != centre;
    return edge;
}

float mean_size() { return (scale.x + scale.y + scale.z) * 0.33333; }

// Dash length by the gizmo's distance from the camera against its size.
float dash_k(float size) { return sqrt(distance(manip_pos, cam_pos) / size); }

// The rounded box outlines where corner rays reach another octant of its surface too: its
// edges and the lines where it crosses the local axis planes. The hidden ones are found
// by tracing back from beyond the box and drawn dashed.
vec4 rounded_box_cube(vec3 o, vec3 l, vec3 e) {
    const vec3 s = scale;
    ivec3 centre_octant, octant;
    const bool centre = roundedboxIntersect(o, l, s, box_bevel, centre_octant) > 0.0;
    vec3 corners[4];
    for (int i = 0; i < 4; ++i) {
        corners[i] = local_direction(corner_direction(i, e));
        const bool hit = roundedboxIntersect(o, corners[i], s, box_bevel, octant) > 0.0;
        if (hit != centre || octant != centre_octant) return COL_SHAPE;
    }
    const vec3 ob = o + l * length(o) * 2.0;
    const float tb = roundedboxIntersect(ob, -l, s, box_bevel, centre_octant);
    for (int i = 0; i < 4; ++i) {
        roundedboxIntersect(ob, -corners[i], s, box_bevel, octant);
        if (octant != centre_octant) {
            vec4 c = COL_SHAPE;
            c.a *= angle_dash(three_angle(ob - tb * l), dash_k(mean_size()));
            return c;
        }
    }
    return CLEAR;
}

vec4 cube_colour(vec3 o, vec3 l, vec3 e) {
    if (shape_mode < 0 || shape_mode > 11 || shape_mode == 1) return CLEAR;
    if (shape_mode == 2) return rounded_box_cube(o, l, e);
    return on_silhouette(o, l, e, part == 2) ? COL_SHAPE : CLEAR;
}

// The alpha factor of a wireframe fragment.
float line_alpha(vec3 o, vec3 l, vec3 e) {
    const vec3 m = mesh_pos;
    const float f = line_info.x;
    const float t = shape_hit(o, l, false);
    const bool hidden = t > 0.0 && distance(world_pos, e) - t > HIDDEN_MARGIN;
    switch (shape_mode) {
        case 0:
        case 11:
            if (f == 1.0 || !hidden) return 1.0;
            return angle_dash(three_angle(m), dash_k(scale.x));
        case 1:
            if (!hidden) return 1.0;
            // Bands a quarter wide in the sum of the scaled coordinates.
            return (int(dot(1.0 + m, scale) * 4.0) & 1) == 0 ? 0.5 : 0.0;
        case 3: {
            if (!hidden) return 1.0;
            // The caps' points measured from their own centres.
            const float shift = f == 1.0 ? 1.0 : scale.z / scale.x;
            const vec3 q = vec3(m.xy, m.z > 0.0 ? m.z - shift : m.z + shift);
            return angle_dash(three_angle(q), dash_k(mean_size()));
        }
        case 4:
            // The ring is dashed all round; the small circles only where hidden, in longer
            // dashes about their own centres.
            if (f == 1.0) return angle_dash(atan(m.y, m.x), dash_k(mean_size()));
            if (!hidden) return 1.0;
            return angle_dash(three_angle(m - vec3(line_info.yz, 0.0)), 2.0 * dash_k(scale.x));
        case 5:
        case 7:
        case 8:
            if (f == 1.0 || !hidden) return 1.0;
            return angle_dash(atan(m.y, m.x), dash_k(mean_size()));
        case 10: return angle_dash(three_angle(m), dash_k((scale.x + scale.y + scale.z) * 0.333333));
        case 2:
        case 6:
        case 12: return 1.0;
    }
    return 0.0;
}

void main() {
    half_dx = 0.5 * dFdx(world_pos);
    half_dy = 0.5 * dFdy(world_pos);
    const vec3 e = ray_origin();
    const vec3 d = use_ortho == 1 ? cam_f : normalize(world_pos - e);
    const vec4 eye = M_inv * vec4(e, 1.0);
    const vec3 o = eye.xyz / eye.w, l = local_direction(d);
    vec4 c;
    if (part != 0) c = cube_colour(o, l, e);
    else {
        c = COL_SHAPE;
        c.a *= line_alpha(o, l, e);
    }
    c.a *= 1.0 - abs(vertex.y);
    o_color = overlay_output(c);
}
