#version 440 core
// The point force gizmo: the proxy cube of the outer sphere, placed (and mirrored) by `M`,
// and the great circles of the inner sphere as stripes, each corner told whether it lies
// beyond the sphere's silhouette plane.

#include "shaders/Overlay/overlay_lines.glinc"
#include "shaders/Overlay/overlay_force_shading.glinc"

uniform vec3 light_pos;
uniform float light_r;

const int MANIP_POINT_FORCE_SPHERE = 8;

flat out vec4 vertex_col;
flat out int is_proxy;
out vec4 vertex_pos;
out vec2 vertex;
out float horizon;
out vec3 dash_pos;

void main() {
    const vec4 v = vertices[gl_VertexID];
    vertex = vec2(0.0);
    horizon = -1.0;
    dash_pos = vec3(0.0);
    if ((floatBitsToInt(v.w) & MANIP_POINT_FORCE_SPHERE) != 0) {
        is_proxy = 1;
        vertex_col = COL_SPHERE;
        vertex_pos = M * vec4(v.xyz, 1.0);
        gl_Position = PV * vertex_pos;
        return;
    }
    is_proxy = 0;
    vertex_pos = vec4(0.0);
    const int id1 = line_index(gl_VertexID);
    const vec2 corner = stripe_corner(gl_VertexID);
    const vec3 a = line_vertices[id1].xyz, b = line_vertices[id1 + 1].xyz;
    vertex_col = line_colour(gl_VertexID);
    vertex = vec2(2.0 * corner.x - 1.0, corner.y);
    dash_pos = mix(a, b, corner.x);
    vec3 x;
    float screen_length;
    segment_stripe(gl_VertexID, a * light_r + light_pos, b * light_r + light_pos, gl_Position, x, screen_length);
    // Positive beyond the plane of the silhouette circle seen from the camera. From inside
    // the sphere there is no silhouette: the circles stay solid.
    const float d = distance(cam_pos, light_pos);
    if (d <= light_r) return;
    const vec3 hu = normalize(light_pos - cam_pos) * ((d * d - light_r * light_r) / d);
    horizon = dot(x - cam_pos, hu) - dot(hu, hu);
    if (dot(hu, cam_f) < 0.0) horizon = -horizon;
}
